/*
 * Compares XML tags built from names and "name=value" lists with the exact text expected. The
 * calls run while gtest collects the parameters, so the test body is left with one comparison per
 * row.
 */
#include "base/MarkupWriter.h"

#include <gtest/gtest.h>

#include "base/StringList.h"

struct TagRow {
    const char* Name;
    std::string Result;
    std::string Expected;
};

class MarkupWriterTest : public testing::TestWithParam<TagRow> { };

TEST_P(MarkupWriterTest, Writes) { EXPECT_EQ(GetParam().Result, GetParam().Expected); }

namespace {

// The entries are separated by line feeds and become one list line each.
std::string EmptyTagOf(const char* name, const char* entries)
{
    const TStringList list(entries);
    return EmptyTag(name, &list);
}

} // namespace

// Values are found by name without regard to case, and the first match wins: for "a=1" and "A=2"
// both attributes show 1. An entry without an equals sign has an empty name, so "plain" picks up
// the value of "=v".
INSTANTIATE_TEST_SUITE_P(Cases, MarkupWriterTest,
    testing::Values(TagRow { "OpenWithoutList", OpenTag("info"), "<info>" },
        TagRow { "Close", CloseTag("info"), "</info>" },
        TagRow { "EmptyWithAttributesInOrder", EmptyTagOf("version", "major=5\nminor=1"),
            "<version major=\"5\" minor=\"1\"/>" },
        TagRow { "EmptyWithoutList", EmptyTag("app"), "<app/>" },
        TagRow { "EmptyWithEmptyList", EmptyTagOf("app", ""), "<app/>" },
        TagRow { "Header", XmlHeader("1.0"), "<?xml version=\"1.0\"?>" },
        TagRow { "ValueLookedUpByName", EmptyTagOf("t", "a=1\nA=2"), "<t a=\"1\" A=\"1\"/>" },
        TagRow { "EntryWithoutEqualsHasEmptyName", EmptyTagOf("t", "plain\n=v"), "<t =\"v\" =\"v\"/>" },
        TagRow { "OnlyFirstEqualsSeparates", EmptyTagOf("file", "path=C:\\x=y"), "<file path=\"C:\\x=y\"/>" },
        TagRow { "NoEscaping", EmptyTagOf("f", "name=a&b<\"c\">"), "<f name=\"a&b<\"c\">\"/>" }),
    [](const testing::TestParamInfo<TagRow>& info) { return info.param.Name; });
