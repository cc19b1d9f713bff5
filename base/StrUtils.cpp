/*
 * Splits, replaces and translates byte strings and makes small conversions, keeping nothing
 * between calls except the per-thread generator of RandomText. StripDiacritics works through
 * TranslateChars, which takes capitals from AnsiUpperCase and handles letters as single bytes.
 * SplitList fills a list given by the caller, while the others return a new value.
 */
#include "base/StrUtils.h"

#include <random>
#include <stdexcept>

#include "base/CodePage.h"
#include "base/StringList.h"

std::pair<std::string, std::string> SplitAt(std::string_view text, char ch, bool fromEnd)
{
    // Only one separator counts: "a=b=c" gives "a" and "b=c" from the front, "a=b" and "c" from
    // the end.
    const auto at = fromEnd ? text.rfind(ch) : text.find(ch);
    if (at == std::string_view::npos)
        return { std::string(text), std::string() };
    return { std::string(text.substr(0, at)), std::string(text.substr(at + 1)) };
}

void SplitList(std::string_view text, char delimiter, TStringList& list, char quote, char quoteEnd)
{
    // text must not point into list, whose lines go away here. An empty text leaves the list
    // empty.
    list.Clear();
    const bool quoting = quote != '\0';
    if (quoteEnd == '\0')
        quoteEnd = quote;
    bool inside = false;
    std::size_t start = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (quoting) {
            if (!inside && c == quote)
                inside = true;
            else if (inside && c == quoteEnd)
                inside = false;
        }
        const bool atDelimiter = c == delimiter && !inside;
        const bool last = i + 1 == text.size();
        if (!atDelimiter && !last)
            continue;
        // The last character belongs to the piece unless it is a delimiter: "a,b," gives two
        // pieces, with no empty one at the end, while "a,,b" gives three.
        const std::size_t end = c == delimiter ? i : i + 1;
        std::string_view piece = text.substr(start, end - start);
        if (quoting) {
            if (!piece.empty() && piece.back() == quoteEnd)
                piece.remove_suffix(1);
            // Emptiness is tested again, as a lone quote character may be used up by the first
            // removal.
            if (!piece.empty() && piece.front() == quote)
                piece.remove_prefix(1);
        }
        list.Add(piece);
        start = i + 1;
    }
}

std::string ReplaceAll(std::string_view text, std::string_view find, std::string_view replaceWith)
{
    // An empty find would match without moving pos, and the loop would never end.
    if (find.empty())
        return std::string(text);
    std::string result;
    result.reserve(text.size());
    std::size_t pos = 0;
    while (pos < text.size()) {
        if (text.compare(pos, find.size(), find) == 0) {
            // Inserted text is not searched again: replacing "aa" by "b" in "aaa" gives "ba".
            result += replaceWith;
            pos += find.size();
        } else {
            result += text[pos++];
        }
    }
    return result;
}

std::string TranslateChars(std::string_view text, std::string_view fromChars, std::string_view toChars)
{
    if (fromChars.size() != toChars.size())
        throw std::invalid_argument("TranslateChars needs character sets of equal length");
    // Capitals are matched by position, so upperFrom must stay as long as fromChars. With "a" to
    // "x", "A" becomes "X"; an exact match in fromChars goes first.
    const std::string upperFrom = AnsiUpperCase(fromChars);
    std::string result;
    result.reserve(text.size());
    for (const char c : text) {
        if (const auto at = fromChars.find(c); at != std::string_view::npos) {
            result += toChars[at];
        } else if (const auto upperAt = upperFrom.find(c); upperAt != std::string::npos) {
            const char to = toChars[upperAt];
            result += (to >= 'a' && to <= 'z') ? static_cast<char>(to - 'a' + 'A') : to;
        } else {
            result += c;
        }
    }
    return result;
}

std::string StripDiacritics(std::string_view text)
{
    // Windows-1250 small letters; their capitals are found through the upper-case table.
    static constexpr std::string_view accented = "\x9A\x9C\x9D\x9E\x9F"
                                                 "\xE0\xE1\xE2\xE3\xE4\xE5\xE6\xE7\xE8\xE9\xEA\xEB\xEC"
                                                 "\xED\xEE\xEF\xF0\xF1\xF2\xF3\xF4\xF5\xF6"
                                                 "\xF8\xF9\xFA\xFB\xFC\xFD\xFE";
    static constexpr std::string_view plain = "sstzz"
                                              "raaaalccceeee"
                                              "iiddnnoooo"
                                              "ruuuuyt";
    // Letters pair up by position; unequal lengths stop the build here instead of throwing in
    // TranslateChars.
    static_assert(accented.size() == plain.size());
    return TranslateChars(text, accented, plain);
}

std::string RemoveTrailingChar(std::string_view text, char ch)
{
    // Removes one character at most: "a;;" becomes "a;".
    if (!text.empty() && text.back() == ch)
        text.remove_suffix(1);
    return std::string(text);
}

bool IsAlphaNumeric(char ch)
{
    // Covers ASCII only; accented letters give false.
    return (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9');
}

int HexToInt(std::string_view text)
{
    // Empty text gives 0 and a non-digit -1; "1F" gives 1 * 16 + 15 = 31. Unsigned arithmetic lets
    // longer texts wrap, keeping the low bits.
    unsigned value = 0;
    for (const char c : text) {
        unsigned digit = 0;
        if (c >= '0' && c <= '9')
            digit = static_cast<unsigned>(c - '0');
        else if (c >= 'A' && c <= 'F')
            digit = static_cast<unsigned>(c - 'A' + 10);
        else if (c >= 'a' && c <= 'f')
            digit = static_cast<unsigned>(c - 'a' + 10);
        else
            return -1;
        value = value * 16 + digit;
    }
    return static_cast<int>(value);
}

std::string RandomText(int count)
{
    static constexpr std::string_view alphabet
        = "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVXYZ";
    // Seeded per thread so codes differ from run to run.
    thread_local std::mt19937 generator { std::random_device {}() };
    // Both bounds are included, hence size - 1.
    std::uniform_int_distribution<std::size_t> pick(0, alphabet.size() - 1);
    std::string result;
    for (int i = 0; i < count; ++i)
        result += alphabet[pick(generator)];
    return result;
}
