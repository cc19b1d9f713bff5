// The value a dialog field holds: unassigned, a string, a 32-bit integer, a Boolean or a double
// (date-times are doubles counting days from 1899-12-30).
#pragma once

#include <cstdint>
#include <string>
#include <variant>

using TVariant = std::variant<std::monostate, std::string, std::int32_t, bool, double>;

bool VarIsEmpty(const TVariant& Value);
// Unassigned gives ""; a Boolean "1" or "0"; numbers in their shortest decimal form.
std::string VarToStr(const TVariant& Value);
// Strings are read as decimal numbers (0 when they are none); doubles are rounded, halves to even.
std::int32_t VarToInt(const TVariant& Value);
double VarToDouble(const TVariant& Value);
// A string is true when it is "1" or "true" in any case; numbers when they are not 0.
bool VarToBool(const TVariant& Value);
// Numbers and Booleans compare by value, everything else by its text.
bool VarSame(const TVariant& A, const TVariant& B);
