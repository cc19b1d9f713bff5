// Small text conversions every layer needs: trimming and decimal integers.
#pragma once

#include <optional>
#include <string>
#include <string_view>

// Removes every character up to and including the space (control characters too) at both ends.
std::string Trim(std::string_view text);
std::string TrimLeft(std::string_view text);
std::string TrimRight(std::string_view text);

std::string IntToStr(long long value);
// A decimal integer with an optional sign and nothing else; nullopt otherwise or on overflow.
std::optional<int> TryStrToInt(std::string_view text);
int StrToIntDef(std::string_view text, int fallback);
