// Reading a field description (a list of lines holding one markup element per field, plus group
// elements) into the field and group tables.
#pragma once

#include <cstdint>
#include <string_view>

#include "base/StringList.h"
#include "dialogs/StXmlEditTypes.h"

// An integer attribute: leading blanks, then an optional sign and decimal digits, or hexadecimal
// digits after "$", "x", "X", "0x" or "0X"; anything else (empty, trailing blanks, too large) gives
// Default. Hexadecimal values of up to eight digits wrap to 32 bits.
std::int32_t IntAttribute(std::string_view Text, std::int32_t Default);

// The "value" attribute converted by the kind's class: text as it stands, numbers by the integer
// rule (0 otherwise), Booleans true exactly for "1".
TVariant ConvertFieldValue(int Kind, std::string_view Text);

// Empties both tables and fills them from Fields. Unknown elements, closing tags and text are
// skipped, and so is everything from a "subtable" tag to "</subtable>". Fields and groups beyond
// the tables' capacity are ignored.
void ParseFieldDescription(const TStringList& Fields, TEditParams& Params, TGroupsParams& Groups);
