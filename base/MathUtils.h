// Number texts: the locale's decimal separator, normalised number input, fixed-width hex.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// The decimal separator of the user's locale (up to 3 characters); empty when it has none.
std::string GetDecimalSeparator();

// All spaces removed; then, when separator is not empty, every "," and "." replaced by it.
std::string NormalizeNumberText(std::string_view text, std::string_view separator);
std::string NormalizeNumberText(std::string_view text);

// Upper-case hex of value with at least digits digits; when longer, only its last digits digits.
std::string HexRight(std::uint64_t value, int digits);
