// Windows-1250 text: case tables, case-insensitive comparison and conversion to and from UTF-8.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// Case mapping of one Windows-1250 byte (š ↔ Š, č ↔ Č …); other bytes map to themselves.
char AnsiUpperChar(char c);
char AnsiLowerChar(char c);
std::string AnsiUpperCase(std::string_view text);
std::string AnsiLowerCase(std::string_view text);

// The form a name is filed under wherever names match without regard to case (the settings
// store's sections and keys, form field names): two texts fold to the same bytes exactly when
// AnsiSameText calls them equal. Windows-1250 letters fold too, "Č" and "č" alike.
std::string AnsiFoldCase(std::string_view text);

// Lower-cases "A"–"Z" only; accented letters stay as they are.
std::string AsciiLowerCase(std::string_view text);

// Case-insensitive comparison through the upper-case table: <0, 0 or >0.
int AnsiCompareText(std::string_view a, std::string_view b);
bool AnsiSameText(std::string_view a, std::string_view b);

// Position of the first case-insensitive occurrence of needle at or after from, or npos.
std::size_t AnsiFindText(std::string_view haystack, std::string_view needle, std::size_t from = 0);

// The boundary to the outside world. A character Windows-1250 cannot hold, an unused byte or a
// malformed UTF-8 sequence becomes "?".
std::string Cp1250ToUtf8(std::string_view text);
std::string Utf8ToCp1250(std::string_view text);
