// Pieces of the small XML documents the system writes. No escaping, no line breaks: values go
// out exactly as given, and callers keep quotes, "<", ">" and "&" out of them.
#pragma once

#include <string>
#include <string_view>

class TStringList;

// "<" + name + ` n="v"` for every name=value entry of attributes, in list order, + ">". The value
// is looked up by name (case-insensitive, first entry wins), as the list's Values does.
// attributes may be nullptr (no attributes).
std::string OpenTag(std::string_view name, const TStringList* attributes = nullptr);
// "</" + name + ">"
std::string CloseTag(std::string_view name);
// As OpenTag, ending in "/>".
std::string EmptyTag(std::string_view name, const TStringList* attributes = nullptr);
// <?xml version="1.0"?>
std::string XmlHeader(std::string_view version);
