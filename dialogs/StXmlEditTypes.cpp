/*
 * Classifies fields by kind and searches the field and group tables. An element name becomes a
 * kind through its position in a name table, and the kind then decides which emptiness test a
 * value gets. Lookups are linear, ignore case and stop at the first match, so a duplicate id hides
 * the later record. A missing field raises an exception, while a missing group yields -1, 0 or the
 * caller's default.
 */
#include "dialogs/StXmlEditTypes.h"

#include <array>

#include "base/CodePage.h"
#include "base/SysUtils.h"

namespace {

// The index is cast straight to TFieldKind, so the order must match the enum: "hotkey" at 16 is
// fkHotKey.
constexpr std::array<std::string_view, FieldKindCount> KindNames
    = { "", "string", "integer", "float", "date", "time", "combo", "boolean", "image", "file", "folder",
          "password", "progress", "label", "memo", "font", "hotkey" };

} // namespace

TFieldKind FieldKindOf(std::string_view ElementName)
{
    const std::string Name = AnsiLowerCase(Trim(ElementName));
    if (Name.empty())
        return fkNone;
    for (int K = 1; K < FieldKindCount; ++K)
        if (KindNames[static_cast<std::size_t>(K)] == Name)
            return static_cast<TFieldKind>(K);
    return fkNone;
}

bool IsTextKind(int Kind)
{
    switch (Kind) {
    case fkString:
    case fkCombo:
    case fkImage:
    case fkFile:
    case fkFolder:
    case fkPassword:
    case fkLabel:
    case fkMemo:
    case fkFont:
        return true;
    default:
        return false;
    }
}

bool IsNumericKind(int Kind)
{
    switch (Kind) {
    case fkInteger:
    case fkFloat:
    case fkDate:
    case fkTime:
    case fkProgress:
    case fkHotKey:
        return true;
    default:
        return false;
    }
}

bool TEditItem::IsEmpty() const
{
    // Must come before the text test, because fkCombo is a text kind too. A list combo at
    // ItemIndex 0 counts as filled, whatever its Value holds.
    if (IsListCombo())
        return ItemIndex < 0;
    if (IsTextKind(Kind))
        return Trim(VarToStr(Value)).empty();
    // Zero counts as empty, so a required integer field refuses 0.
    if (IsNumericKind(Kind))
        return VarToDouble(Value) == 0;
    // A required check box must therefore be ticked.
    if (Kind == fkBoolean)
        return !VarToBool(Value);
    return true;
}

int TEditParams::IndexOfId(std::string_view Id) const
{
    for (int I = 0; I < Count; ++I)
        if (AnsiSameText(Items[I].Id, Id))
            return I;
    return -1;
}

TEditItem& TEditParams::FieldById(std::string_view Id)
{
    const int I = IndexOfId(Id);
    if (I < 0)
        throw EStFieldIdError("Field id \"" + std::string(Id) + "\" not exists!");
    return Items[I];
}

const TEditItem& TEditParams::FieldById(std::string_view Id) const
{
    return const_cast<TEditParams&>(*this).FieldById(Id);
}

int TGroupsParams::IndexOf(std::string_view Id) const
{
    if (Id.empty())
        return -1;
    for (int I = 0; I < Count; ++I)
        if (AnsiSameText(Items[I].Id, Id))
            return I;
    return -1;
}

std::int32_t TGroupsParams::GetNextTop(std::string_view Id) const
{
    const int I = IndexOf(Id);
    return I < 0 ? 0 : Items[I].NextTop;
}

void TGroupsParams::SetNextTop(std::string_view Id, std::int32_t Top)
{
    const int I = IndexOf(Id);
    if (I >= 0)
        Items[I].NextTop = Top;
}

QWidget* TGroupsParams::GetContainer(std::string_view Id, QWidget* Default) const
{
    const int I = IndexOf(Id);
    // A group whose window is gone has null pointers here and falls back to Default.
    if (I < 0 || Items[I].Sheet == nullptr || Items[I].Container == nullptr)
        return Default;
    return Items[I].Container;
}
