/*
 * Builds tags as plain strings, with OpenTag doing the assembly for the other two kinds. CloseTag
 * passes it a name that starts with a slash, and EmptyTag adds a slash to its result.
 */
#include "base/MarkupWriter.h"

#include "base/StringList.h"

std::string OpenTag(std::string_view name, const TStringList* attributes)
{
    std::string tag = "<";
    tag += name;
    if (attributes) {
        for (int i = 0; i < attributes->Count(); ++i) {
            const std::string attribute = attributes->Names(i);
            tag += ' ';
            tag += attribute;
            tag += "=\"";
            tag += attributes->Values(attribute);
            tag += '"';
        }
    }
    tag += '>';
    return tag;
}

std::string CloseTag(std::string_view name) { return OpenTag("/" + std::string(name)); }

std::string EmptyTag(std::string_view name, const TStringList* attributes)
{
    std::string tag = OpenTag(name, attributes);
    // OpenTag always ends in the closing bracket, so size() - 1 is its index and the slash lands
    // just before it, after any attributes.
    tag.insert(tag.size() - 1, 1, '/');
    return tag;
}

std::string XmlHeader(std::string_view version) { return "<?xml version=\"" + std::string(version) + "\"?>"; }
