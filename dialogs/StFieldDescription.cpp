/*
 * Runs the markup parser over the lines and lets its tag handler append to two fixed-size tables,
 * one for groups and one for fields. A "subtable" tag switches the parser to text mode, and the
 * text handler switches it back at the closing tag. Attributes go through IntAttribute and
 * ConvertFieldValue, so malformed numbers fall back to defaults and do not stop the parsing.
 */
#include "dialogs/StFieldDescription.h"

#include <limits>

#include "base/CodePage.h"
#include "base/SysUtils.h"
#include "engine/StXmlParser.h"

namespace {

// Gives 0 to 15, or -1 for a character that is no hexadecimal digit.
int HexDigit(char C)
{
    if (C >= '0' && C <= '9')
        return C - '0';
    if (C >= 'a' && C <= 'f')
        return C - 'a' + 10;
    if (C >= 'A' && C <= 'F')
        return C - 'A' + 10;
    return -1;
}

bool Present(const TStringList& Params, std::string_view Name) { return Params.IndexOf(Name) >= 0; }

} // namespace

// "$1F" and "0x1F" both give 31, and "xFFFFFFFF" gives -1 through the final cast.
std::int32_t IntAttribute(std::string_view Text, std::int32_t Default)
{
    while (!Text.empty() && Text.front() == ' ')
        Text.remove_prefix(1);
    std::string_view Hex;
    if (!Text.empty() && (Text.front() == '$' || Text.front() == 'x' || Text.front() == 'X'))
        Hex = Text.substr(1);
    else if (Text.size() >= 2 && Text[0] == '0' && (Text[1] == 'x' || Text[1] == 'X'))
        Hex = Text.substr(2);
    else
        return StrToIntDef(Text, Default);
    // Eight digits fill 32 bits exactly, so with this limit the sum below cannot overflow. A
    // prefix without digits gives Default.
    if (Hex.empty() || Hex.size() > 8)
        return Default;
    std::uint32_t Value = 0;
    for (char C : Hex) {
        const int D = HexDigit(C);
        if (D < 0)
            return Default;
        Value = Value * 16 + static_cast<std::uint32_t>(D);
    }
    return static_cast<std::int32_t>(Value);
}

TVariant ConvertFieldValue(int Kind, std::string_view Text)
{
    if (IsNumericKind(Kind))
        return IntAttribute(Text, 0);
    if (Kind == fkBoolean)
        return Text == "1";
    return std::string(Text);
}

void ParseFieldDescription(const TStringList& Fields, TEditParams& Params, TGroupsParams& Groups)
{
    Params.Count = 0;
    Groups.Count = 0;
    TStXmlParser Parser;
    Parser.Text.Assign(Fields);
    Parser.OnText = [](TStSgmlParser& Sender, const std::string& Text, bool) {
        if (Sender.TextMode && AnsiLowerCase(Text) == "</subtable>")
            Sender.TextMode = false;
    };
    Parser.OnTag = [&](TStSgmlParser& Sender, const std::string&, const std::string& TagName,
                       const TStringList& Names, const TStringList& Values, bool) {
        const std::string Name = Trim(TagName);
        auto Attr = [&](std::string_view Key) { return GetTagParam(Names, Values, Key); };
        if (Name == "subtable") {
            Sender.TextMode = true;
            return;
        }
        if (Name == "group") {
            // Fields name their group by its id, so a group without one could not be referred to
            // and takes no slot.
            const std::string Id = Attr("id");
            if (Id.empty() || Groups.Count >= MaxEditGroups)
                return;
            TEditGroup& G = Groups.Items[Groups.Count];
            // The tables are reused from run to run; the reset keeps data of an earlier
            // description out of the slot.
            G = TEditGroup {};
            G.Id = Id;
            G.Title = Attr("title");
            G.Image = Attr("image");
            ++Groups.Count;
            return;
        }
        const TFieldKind Kind = FieldKindOf(Name);
        if (Kind == fkNone || Params.Count >= MaxEditItems)
            return;
        TEditItem& F = Params.Items[Params.Count];
        F = TEditItem {};
        F.Kind = Kind;
        F.Id = Attr("id");
        // The index is the field's position in the table, counted from 0, as NotifyChange expects
        // it.
        F.Index = Params.Count;
        F.Title = Attr("title");
        F.Value = ConvertFieldValue(Kind, Attr("value"));
        F.OldValue = F.Value;
        // Without an index attribute this is -1, which preselects no row in a list combo.
        F.ItemIndex = IntAttribute(Attr("index"), -1);
        F.SubType = AnsiLowerCase(Attr("subtype"));
        F.Format = AnsiLowerCase(Attr("format"));
        F.Filter = Attr("filter");
        F.DefaultExt = Attr("defaultext");
        // The flags go by the presence of the attribute and not its value: required="0" still
        // makes the field required.
        F.Required = Present(Names, "required");
        F.Disabled = Present(Names, "disabled");
        F.Group = Attr("group");
        F.Wrap = !Present(Names, "nowrap");
        F.Width = IntAttribute(Attr("width"), 300);
        F.Mask = Attr("mask");
        F.SetCaption = Present(Names, "setcaption");
        F.Sorted = Present(Names, "sorted");
        F.Focus = Present(Names, "focus");
        ++Params.Count;
    };
    Parser.Execute();
}
