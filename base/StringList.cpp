/*
 * Keeps the lines in one vector and offers it as a plain list, a sorted list, name=value pairs and
 * a block of text. While the list is marked sorted, Add and IndexOf rely on FindSorted's binary
 * search, so the lines must already be in AnsiCompareText order. SetSorted and SetText sort for
 * that reason. Name lookups scan from the front whether or not the list is sorted.
 */
#include "base/StringList.h"

#include <algorithm>
#include <stdexcept>

#include "base/CodePage.h"
#include "base/FileUtils.h"

int TStringList::Add(std::string_view line)
{
    if (!IsSorted) {
        Items.emplace_back(line);
        return Count() - 1;
    }
    bool found = false;
    const int at = FindSorted(line, found);
    if (found) {
        // With dupAccept neither test applies, and the line goes in before its equals.
        if (Duplicates == TDuplicates::dupIgnore)
            return at;
        if (Duplicates == TDuplicates::dupError)
            throw std::invalid_argument("String list does not allow duplicates");
    }
    Items.insert(Items.begin() + at, std::string(line));
    return at;
}

void TStringList::Insert(int index, std::string_view line)
{
    // An index equal to Count() is valid here and appends; Delete needs an existing line.
    if (index < 0 || index > Count())
        throw std::out_of_range("List index out of bounds");
    Items.insert(Items.begin() + index, std::string(line));
}

void TStringList::Delete(int index)
{
    if (index < 0 || index >= Count())
        throw std::out_of_range("List index out of bounds");
    Items.erase(Items.begin() + index);
}

int TStringList::IndexOf(std::string_view line) const
{
    if (IsSorted) {
        bool found = false;
        const int at = FindSorted(line, found);
        return found ? at : -1;
    }
    for (int i = 0; i < Count(); ++i)
        if (AnsiSameText(Items[static_cast<std::size_t>(i)], line))
            return i;
    return -1;
}

int TStringList::FindSorted(std::string_view line, bool& found) const
{
    // Lower bound, so the first of equal lines is found and new duplicates go before them.
    const auto it = std::lower_bound(Items.begin(), Items.end(), line,
        [](const std::string& a, std::string_view b) { return AnsiCompareText(a, b) < 0; });
    // The lower bound is only the first line not less than the one sought, so equality needs its
    // own test. In a, c, e the search for "d" gives 2 and not found, for "C" 1 and found.
    found = it != Items.end() && AnsiCompareText(*it, line) == 0;
    return static_cast<int>(it - Items.begin());
}

void TStringList::Sort()
{
    const auto less = [](const std::string& a, const std::string& b) { return AnsiCompareText(a, b) < 0; };
    // Lists read from files that were saved sorted are sorted already: one pass tells.
    if (!std::is_sorted(Items.begin(), Items.end(), less))
        std::stable_sort(Items.begin(), Items.end(), less);
}

void TStringList::SetSorted(bool sorted)
{
    // The lines are put in order before the flag is set, because searches trust the flag. Clearing
    // it leaves the order as it is.
    if (sorted && !IsSorted)
        Sort();
    IsSorted = sorted;
}

std::string TStringList::Text() const
{
    std::size_t size = 0;
    for (const auto& line : Items)
        size += line.size() + 2;
    std::string out;
    out.reserve(size);
    for (const auto& line : Items) {
        out += line;
        out += "\r\n";
    }
    return out;
}

void TStringList::SetText(std::string_view text)
{
    Items.clear();
    // A file of many lines would otherwise move its lines at every growth of the list.
    Items.reserve(static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')) + 1);
    std::size_t start = 0;
    const std::size_t n = text.size();
    std::size_t i = 0;
    while (i < n) {
        const char c = text[i];
        if (c != '\r' && c != '\n') {
            ++i;
            continue;
        }
        Items.emplace_back(text.substr(start, i - start));
        // CR LF counts as one break: in "a\r\nb" the break at 1 moves start to 3. Two breaks in a
        // row, as in "a\n\nb", give an empty line between.
        i += (c == '\r' && i + 1 < n && text[i + 1] == '\n') ? 2 : 1;
        start = i;
    }
    if (start < n)
        Items.emplace_back(text.substr(start));
    // Lines were appended in text order, so a sorted list is sorted again; equal lines all stay,
    // whatever Duplicates says.
    if (IsSorted)
        Sort();
}

std::string TStringList::Names(int index) const
{
    const std::string& line = (*this)[index];
    const auto eq = line.find('=');
    return eq == std::string::npos ? std::string() : line.substr(0, eq);
}

std::string TStringList::ValueFromIndex(int index) const
{
    const std::string& line = (*this)[index];
    const auto eq = line.find('=');
    // Only the first "=" separates, so "a=b=c" gives "b=c". A line without one gives the same
    // empty text as "a=".
    return eq == std::string::npos ? std::string() : line.substr(eq + 1);
}

int TStringList::IndexOfName(std::string_view name) const
{
    for (int i = 0; i < Count(); ++i) {
        const std::string& line = Items[static_cast<std::size_t>(i)];
        const auto eq = line.find('=');
        if (eq != std::string::npos && AnsiSameText(std::string_view(line).substr(0, eq), name))
            return i;
    }
    return -1;
}

std::string TStringList::Values(std::string_view name) const
{
    const int i = IndexOfName(name);
    return i < 0 ? std::string() : ValueFromIndex(i);
}

void TStringList::SetValue(std::string_view name, std::string_view value)
{
    const int i = IndexOfName(name);
    if (value.empty()) {
        if (i >= 0)
            Delete(i);
        return;
    }
    std::string line(name);
    line += '=';
    line += value;
    if (i >= 0)
        Items[static_cast<std::size_t>(i)] = std::move(line);
    else
        Add(line);
}

bool TStringList::LoadFromFile(const std::string& path)
{
    std::string content;
    if (!ReadFileBytes(path, content))
        return false;
    SetText(content);
    return true;
}
