/*
 * Reads the decimal separator from the user's locale, rewrites typed numbers to use it, and
 * formats fixed-width hex. The one-argument NormalizeNumberText looks the separator up anew on
 * each call.
 */
#include "base/MathUtils.h"

#include <langinfo.h>
#include <locale.h>

std::string GetDecimalSeparator()
{
    locale_t locale = ::newlocale(LC_NUMERIC_MASK, "", static_cast<locale_t>(nullptr));
    if (!locale)
        locale = ::newlocale(LC_NUMERIC_MASK, "C", static_cast<locale_t>(nullptr));
    if (!locale)
        return {};
    const char* radix = ::nl_langinfo_l(RADIXCHAR, locale);
    // Copied before freelocale, since the text belongs to the locale object.
    std::string separator = radix ? std::string(radix).substr(0, 3) : std::string();
    ::freelocale(locale);
    return separator;
}

std::string NormalizeNumberText(std::string_view text, std::string_view separator)
{
    std::string result;
    for (const char c : text) {
        if (c == ' ')
            continue;
        // With "," as separator, "1 234.5" becomes "1234,5"; an empty separator leaves both marks
        // as typed.
        if (!separator.empty() && (c == ',' || c == '.'))
            result += separator;
        else
            result += c;
    }
    return result;
}

std::string NormalizeNumberText(std::string_view text)
{
    return NormalizeNumberText(text, GetDecimalSeparator());
}

std::string HexRight(std::uint64_t value, int digits)
{
    static constexpr char hex[] = "0123456789ABCDEF";
    std::string text;
    // The body runs at least once, so zero still yields one digit.
    do {
        text.insert(text.begin(), hex[value & 15]);
        value >>= 4;
    } while (value != 0);
    const auto width = static_cast<std::size_t>(digits < 0 ? 0 : digits);
    if (text.size() < width)
        text.insert(0, width - text.size(), '0');
    // For 0x1AB, width 2 gives "AB" and width 5 gives "001AB"; zero or negative digits give an
    // empty text.
    return text.substr(text.size() - width);
}
