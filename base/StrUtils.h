// Free functions on Windows-1250 strings: cutting, splitting with quotes, replacing,
// character translation, diacritics removal and a few small conversions.
#pragma once

#include <string>
#include <string_view>
#include <utility>

class TStringList;

// Cuts text at the first ch (the last one when fromEnd): {text before, text after}. Without ch:
// {text, ""}.
std::pair<std::string, std::string> SplitAt(std::string_view text, char ch, bool fromEnd = false);

// Empties list, then adds the pieces of text between delimiters met outside quotes. quote '\0'
// turns quoting off; quoteEnd '\0' means the same character as quote. Each piece loses one
// trailing quoteEnd and then one leading quote. A delimiter as the last character adds no empty
// piece.
void SplitList(
    std::string_view text, char delimiter, TStringList& list, char quote = '\0', char quoteEnd = '\0');

// Replaces every non-overlapping, case-sensitive occurrence of find, left to right; inserted text
// is not searched again. An empty find leaves text unchanged.
std::string ReplaceAll(std::string_view text, std::string_view find, std::string_view replaceWith);

// Maps every character found in fromChars to the character at the same position of toChars.
// A character found only in the upper-cased fromChars maps to the ASCII upper case of its
// replacement, so the capitals need no rows of their own. fromChars and toChars are equally long.
std::string TranslateChars(std::string_view text, std::string_view fromChars, std::string_view toChars);

// Accented Windows-1250 letters (small and capital) replaced by plain ASCII letters; letters
// without a plain form (ľ, ł, ß) stay.
std::string StripDiacritics(std::string_view text);

std::string RemoveTrailingChar(std::string_view text, char ch);

// ASCII letters and digits only.
bool IsAlphaNumeric(char ch);

// Value of hexadecimal digits, most significant first; lower-case digits are accepted too.
// -1 when text holds anything else; an empty text gives 0.
int HexToInt(std::string_view text);

// count characters drawn from "0-9a-zA-Z" without the capital W.
std::string RandomText(int count);
