// The string list every layer passes text around in: lines, case-insensitive search and sort,
// name=value access, text joined with CR LF.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

enum class TDuplicates { dupIgnore, dupAccept, dupError };

class TStringList {
public:
    TStringList() = default;
    explicit TStringList(std::string_view text) { SetText(text); }

    int Count() const { return static_cast<int>(Items.size()); }
    bool Empty() const { return Items.empty(); }
    const std::string& operator[](int index) const { return Items.at(static_cast<std::size_t>(index)); }
    std::string& operator[](int index) { return Items.at(static_cast<std::size_t>(index)); }
    const std::string& Strings(int index) const { return (*this)[index]; }
    const std::vector<std::string>& Lines() const { return Items; }

    auto begin() const { return Items.begin(); }
    auto end() const { return Items.end(); }

    // Appends, or inserts at the sorted position when Sorted; returns the line's index. A
    // duplicate in a sorted list is handled as Duplicates says (dupError throws).
    int Add(std::string_view line);
    void Insert(int index, std::string_view line);
    void Delete(int index);
    void Clear() { Items.clear(); }
    void Assign(const TStringList& other) { Items = other.Items; }

    // Case-insensitive (Windows-1250 aware) position of a whole line, or -1.
    int IndexOf(std::string_view line) const;

    // Sorts case-insensitively; equal lines keep their order.
    void Sort();
    bool Sorted() const { return IsSorted; }
    void SetSorted(bool sorted);
    TDuplicates Duplicates = TDuplicates::dupIgnore;

    // Each line followed by CR LF.
    std::string Text() const;
    // Splits at CR LF, CR or LF; a final line break adds no empty line.
    void SetText(std::string_view text);

    // name=value lines: the name is the text before the first "=".
    std::string Names(int index) const;
    std::string ValueFromIndex(int index) const;
    int IndexOfName(std::string_view name) const;
    std::string Values(std::string_view name) const;
    // Replaces the value of the first line of that name, or appends one; an empty value removes
    // the line.
    void SetValue(std::string_view name, std::string_view value);

    // The whole file's bytes; false when it cannot be read (the list is left unchanged).
    bool LoadFromFile(const std::string& path);

    bool operator==(const TStringList& other) const { return Items == other.Items; }

private:
    int FindSorted(std::string_view line, bool& found) const;

    std::vector<std::string> Items;
    bool IsSorted = false;
};
