// The tables a field description turns into: one record per field (the value-exchange structure
// between a generated dialog and its host) and one per group (tab). Free of any window code: the
// control references are only carried, never used here.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "base/DateTimeUtils.h"
#include "dialogs/StVariant.h"

class QCheckBox;
class QGroupBox;
class QWidget;

// Field kinds: the position of the element name in the kind table.
enum TFieldKind : std::uint8_t {
    fkNone,
    fkString,
    fkInteger,
    fkFloat,
    fkDate,
    fkTime,
    fkCombo,
    fkBoolean,
    fkImage,
    fkFile,
    fkFolder,
    fkPassword,
    fkProgress,
    fkLabel,
    fkMemo,
    fkFont,
    fkHotKey,
};
constexpr int FieldKindCount = 17;

// The kind of an element name (lower-cased and trimmed first); fkNone for any other name.
TFieldKind FieldKindOf(std::string_view ElementName);
bool IsTextKind(int Kind);
bool IsNumericKind(int Kind);

class EStFieldIdError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct TEditItem {
    std::string Id;
    std::int32_t Index = 0;
    std::string Title;
    TVariant Value;
    TVariant OldValue;
    std::uint8_t Kind = fkNone;
    std::int32_t ItemIndex = -1;
    bool Required = false;
    bool Disabled = false;
    std::string SubType;
    std::string Format;
    std::string Filter;
    std::string DefaultExt;
    bool Valid = true;
    bool Apply = true;
    std::string Group;
    bool Wrap = true;
    std::int32_t Width = 300;
    std::string Mask;
    bool SetCaption = false;
    bool Sorted = false;
    QGroupBox* Box = nullptr;
    QWidget* Control = nullptr;
    QCheckBox* Check = nullptr;
    TDateTime StartTime = 0;
    TDateTime LastTime = 0;
    std::int32_t StartPos = 0;
    bool Started = false;
    bool Focus = false;

    bool IsListCombo() const { return Kind == fkCombo && SubType == "list"; }
    // The emptiness test of the field's kind (a required field must not be empty).
    bool IsEmpty() const;
};

// A fixed number of records, allocated once; indices outside it raise std::out_of_range.
template <class T, int N> class TFixedTable {
public:
    static constexpr int Capacity = N;
    TFixedTable()
        : Rows(N)
    {
    }
    T& operator[](int I) { return Rows.at(static_cast<std::size_t>(I)); }
    const T& operator[](int I) const { return Rows.at(static_cast<std::size_t>(I)); }

private:
    std::vector<T> Rows;
};

constexpr int MaxEditItems = 4096;
using TEditItems = TFixedTable<TEditItem, MaxEditItems>;

class TEditParams {
public:
    TEditItems Items;
    // Records at and above Count are stale.
    std::int32_t Count = 0;

    // The first of the Count records whose Id equals Id ignoring case; raises EStFieldIdError
    // ("Field id \"<id>\" not exists!") when there is none.
    TEditItem& FieldById(std::string_view Id);
    const TEditItem& FieldById(std::string_view Id) const;
    // -1 when no record has that id.
    int IndexOfId(std::string_view Id) const;
};

struct TEditGroup {
    std::string Id;
    std::string Title;
    std::string Image;
    QWidget* Sheet = nullptr;
    // The scroll area's content on Sheet, which holds the group's fields.
    QWidget* Container = nullptr;
    std::int32_t NextTop = 0;
};

constexpr int MaxEditGroups = 4096;
using TEditGroups = TFixedTable<TEditGroup, MaxEditGroups>;

// Every lookup compares ids ignoring case and finds nothing for an empty id.
class TGroupsParams {
public:
    TEditGroups Items;
    std::int32_t Count = 0;

    // -1 when not found.
    int IndexOf(std::string_view Id) const;
    bool GroupExists(std::string_view Id) const { return IndexOf(Id) >= 0; }
    std::int32_t GetNextTop(std::string_view Id) const;
    void SetNextTop(std::string_view Id, std::int32_t Top);
    // The group's container, or Default when the group does not exist or has no sheet.
    QWidget* GetContainer(std::string_view Id, QWidget* Default) const;
};
