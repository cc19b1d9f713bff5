// A dictionary text used as a format with one "%s": only that one place is filled, so a text
// from a language file can never make a format read arguments that are not there.
#pragma once

#include <string>
#include <string_view>

inline std::string FormatText(std::string_view format, std::string_view value)
{
    std::string text(format);
    if (const std::size_t at = text.find("%s"); at != std::string::npos)
        text.replace(at, 2, value);
    return text;
}
