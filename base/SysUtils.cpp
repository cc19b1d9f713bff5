/*
 * Trims by moving indexes over a view and copying only what remains, and parses integers strictly,
 * so that StrToIntDef falls back on any text that is not wholly a number.
 */
#include "base/SysUtils.h"

#include <charconv>

namespace {
// Without the cast, a signed char would make accented bytes such as 0xE1 negative and thus blank.
bool IsBlank(char c) { return static_cast<unsigned char>(c) <= ' '; }
} // namespace

std::string Trim(std::string_view text)
{
    std::size_t b = 0, e = text.size();
    while (b < e && IsBlank(text[b]))
        ++b;
    while (e > b && IsBlank(text[e - 1]))
        --e;
    return std::string(text.substr(b, e - b));
}

std::string TrimLeft(std::string_view text)
{
    std::size_t b = 0;
    while (b < text.size() && IsBlank(text[b]))
        ++b;
    return std::string(text.substr(b));
}

std::string TrimRight(std::string_view text)
{
    std::size_t e = text.size();
    while (e > 0 && IsBlank(text[e - 1]))
        --e;
    return std::string(text.substr(0, e));
}

std::string IntToStr(long long value) { return std::to_string(value); }

std::optional<int> TryStrToInt(std::string_view text)
{
    // from_chars takes a minus but no plus, so the plus is dropped first; "+-5" must then be
    // refused or it would read as -5.
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
        if (!text.empty() && text.front() == '-')
            return std::nullopt;
    }
    if (text.empty())
        return std::nullopt;
    int value = 0;
    const auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Stopping early means trailing characters, as in "12a".
    if (ec != std::errc() || ptr != text.data() + text.size())
        return std::nullopt;
    return value;
}

int StrToIntDef(std::string_view text, int fallback) { return TryStrToInt(text).value_or(fallback); }
