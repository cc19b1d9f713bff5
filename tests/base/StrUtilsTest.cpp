/*
 * Checks the free string helpers by comparing their results with fixed expected values. Splitting
 * and diacritics removal are table driven: rows given to INSTANTIATE_TEST_SUITE_P reach the test
 * body through GetParam(), and a lambda at the end gives each row its test name. The diacritics
 * helpers work on Windows-1250 bytes, so UTF-8 literals pass through Utf8ToCp1250 first. No test
 * leaves state behind for another, so they can run in any order.
 */
#include "base/StrUtils.h"

#include <gtest/gtest.h>

#include "base/CodePage.h"
#include "base/StringList.h"

// Without the delimiter the whole text lands in the first half and the second stays empty. The
// third argument moves the cut to the last occurrence, so "a:b:c" gives "a:b" and "c" instead of
// "a" and "b:c".
TEST(SplitAt, CutsAtFirstOrLastOccurrence)
{
    EXPECT_EQ(SplitAt("host:8080", ':'), std::make_pair(std::string("host"), std::string("8080")));
    EXPECT_EQ(SplitAt("host", ':'), std::make_pair(std::string("host"), std::string()));
    EXPECT_EQ(SplitAt("a:b:c", ':', true), std::make_pair(std::string("a:b"), std::string("c")));
    EXPECT_EQ(SplitAt("a:b:c", ':'), std::make_pair(std::string("a"), std::string("b:c")));
}

// One call of SplitList with its expected pieces. A Quote of 0 turns quoting off; a QuoteEnd of 0
// beside a set Quote means that the same character closes the quotes.
struct SplitListRow {
    const char* Name;
    std::string Text;
    char Delimiter;
    char Quote;
    char QuoteEnd;
    std::vector<std::string> Pieces;
};

class SplitListTest : public testing::TestWithParam<SplitListRow> { };

TEST_P(SplitListTest, Splits)
{
    const SplitListRow& row = GetParam();
    // The list starts with a line in it, so a SplitList that appended instead of replacing would
    // fail, even on the row with empty text.
    TStringList list("left over");
    SplitList(row.Text, row.Delimiter, list, row.Quote, row.QuoteEnd);
    EXPECT_EQ(list.Lines(), row.Pieces);
}

// A delimiter ends a piece and does not open a new one at the end of the text: "a|" is one piece
// and "|" is one empty piece, but "|a" is two. In OneQuotePairRemoved just the outer quotes go, so
// the inner pair stays part of the piece.
INSTANTIATE_TEST_SUITE_P(Rows, SplitListTest,
    testing::Values(SplitListRow { "Empty", "", '|', 0, 0, {} },
        SplitListRow { "TwoPieces", "a|b", '|', 0, 0, { "a", "b" } },
        SplitListRow { "TrailingDelimiter", "a|", '|', 0, 0, { "a" } },
        SplitListRow { "LeadingDelimiter", "|a", '|', 0, 0, { "", "a" } },
        SplitListRow { "DoubleDelimiter", "a||b", '|', 0, 0, { "a", "", "b" } },
        SplitListRow { "OnlyDelimiter", "|", '|', 0, 0, { "" } },
        SplitListRow { "QuotedSpace", "a \"b c\" d", ' ', '"', 0, { "a", "b c", "d" } },
        SplitListRow { "QuotesIgnoredWhenOff", "a \"b c\"", ' ', 0, 0, { "a", "\"b", "c\"" } },
        SplitListRow { "DistinctQuoteEnd", "[a|b]|c", '|', '[', ']', { "a|b", "c" } },
        SplitListRow { "OneQuotePairRemoved", "\"\"a\"\"", '|', '"', 0, { "\"a\"" } }),
    [](const testing::TestParamInfo<SplitListRow>& info) { return info.param.Name; });

TEST(ReplaceAll, ReplacesLeftToRightWithoutOverlapOrRescan)
{
    EXPECT_EQ(ReplaceAll("<prefix><prefix>", "<prefix>", "603"), "603603");
    // The match at 0 uses up two letters, and the single "a" left cannot match: "b" + "a".
    EXPECT_EQ(ReplaceAll("aaa", "aa", "b"), "ba");
    // The replacement contains the searched text, so scanning the result again would never finish.
    EXPECT_EQ(ReplaceAll("ab", "a", "aa"), "aab");
    EXPECT_EQ(ReplaceAll("Abc", "a", "x"), "Abc");
    EXPECT_EQ(ReplaceAll("abc", "", "x"), "abc");
    EXPECT_EQ(ReplaceAll("", "a", "x"), "");
}

TEST(TranslateChars, FindsCapitalsThroughUpperCasedTable)
{
    // The small-letter table is tried as given and then in upper case: 'A' is found as the capital
    // of 'a' and becomes 'X'. 'c' is in neither form and passes through.
    EXPECT_EQ(TranslateChars("abcABC", "ab", "xy"), "xycXYC");
    // Tables of unequal length are refused even though 'a' itself has a counterpart.
    EXPECT_THROW(TranslateChars("a", "ab", "x"), std::invalid_argument);
}

struct DiacriticRow {
    unsigned char Code;
    char Plain;
};

class StripDiacriticsTable : public testing::TestWithParam<DiacriticRow> { };

TEST_P(StripDiacriticsTable, SmallAndCapitalLetter)
{
    const DiacriticRow row = GetParam();
    const std::string small(1, static_cast<char>(row.Code));
    EXPECT_EQ(StripDiacritics(small), std::string(1, row.Plain));
    const std::string capital = AnsiUpperCase(small);
    // If upper-casing left the byte alone, the next check would be about the small letter again,
    // so the test stops here.
    ASSERT_NE(capital, small);
    // The plain capital is found by the ASCII distance: 's' - 'a' + 'A' is 'S'.
    EXPECT_EQ(StripDiacritics(capital), std::string(1, static_cast<char>(row.Plain - 'a' + 'A')));
}

// The codes are small letters in Windows-1250. 247 is left out of the run because it is the
// division sign, which StripDiacritics must not change.
INSTANTIATE_TEST_SUITE_P(Rows, StripDiacriticsTable,
    testing::Values(DiacriticRow { 154, 's' }, DiacriticRow { 156, 's' }, DiacriticRow { 157, 't' },
        DiacriticRow { 158, 'z' }, DiacriticRow { 159, 'z' }, DiacriticRow { 224, 'r' },
        DiacriticRow { 225, 'a' }, DiacriticRow { 226, 'a' }, DiacriticRow { 227, 'a' },
        DiacriticRow { 228, 'a' }, DiacriticRow { 229, 'l' }, DiacriticRow { 230, 'c' },
        DiacriticRow { 231, 'c' }, DiacriticRow { 232, 'c' }, DiacriticRow { 233, 'e' },
        DiacriticRow { 234, 'e' }, DiacriticRow { 235, 'e' }, DiacriticRow { 236, 'e' },
        DiacriticRow { 237, 'i' }, DiacriticRow { 238, 'i' }, DiacriticRow { 239, 'd' },
        DiacriticRow { 240, 'd' }, DiacriticRow { 241, 'n' }, DiacriticRow { 242, 'n' },
        DiacriticRow { 243, 'o' }, DiacriticRow { 244, 'o' }, DiacriticRow { 245, 'o' },
        DiacriticRow { 246, 'o' }, DiacriticRow { 248, 'r' }, DiacriticRow { 249, 'u' },
        DiacriticRow { 250, 'u' }, DiacriticRow { 251, 'u' }, DiacriticRow { 252, 'u' },
        DiacriticRow { 253, 'y' }, DiacriticRow { 254, 't' }),
    [](const testing::TestParamInfo<DiacriticRow>& info) {
        // Test names must be unique and may not hold punctuation, so the numeric code is used, as
        // in "Code154".
        return "Code" + std::to_string(info.param.Code);
    });

TEST(StripDiacritics, CzechPangramAndLettersWithoutPlainForm)
{
    EXPECT_EQ(StripDiacritics(Utf8ToCp1250("Příliš žluťoučký kůň")), "Prilis zlutoucky kun");
    EXPECT_EQ(StripDiacritics(Utf8ToCp1250("PŘÍLIŠ ŽLUŤOUČKÝ KŮŇ")), "PRILIS ZLUTOUCKY KUN");
    // These characters must come back byte for byte, letters with a stroke or a sharp s included.
    const std::string untouched = Utf8ToCp1250("ľŁß ÷×");
    EXPECT_EQ(StripDiacritics(untouched), untouched);
}

TEST(StrUtils, SmallConversions)
{
    EXPECT_EQ(RemoveTrailingChar("path/", '/'), "path");
    // One call takes off one character, not the whole run of them.
    EXPECT_EQ(RemoveTrailingChar("path//", '/'), "path/");
    EXPECT_EQ(RemoveTrailingChar("path", '/'), "path");
    EXPECT_EQ(RemoveTrailingChar("", '/'), "");

    EXPECT_TRUE(IsAlphaNumeric('a') && IsAlphaNumeric('Z') && IsAlphaNumeric('0') && IsAlphaNumeric('9'));
    EXPECT_FALSE(IsAlphaNumeric('_'));
    // A letter in Windows-1250 still does not count, since the check covers ASCII alone.
    EXPECT_FALSE(IsAlphaNumeric('\xE9')); // é
    EXPECT_FALSE(IsAlphaNumeric('\0'));

    EXPECT_EQ(HexToInt("1F"), 31);
    EXPECT_EQ(HexToInt("00ff"), 255);
    EXPECT_EQ(HexToInt(""), 0);
    // One bad digit spoils the whole text and gives -1, while empty text counts as 0.
    EXPECT_EQ(HexToInt("1G"), -1);
}

TEST(RandomText, DrawsFromAlphabetWithoutCapitalW)
{
    // With some sixty characters to draw from, 4096 draws would practically never miss 'W' by
    // chance.
    const std::string text = RandomText(4096);
    ASSERT_EQ(text.size(), 4096u);
    EXPECT_EQ(text.find('W'), std::string::npos);
    for (const char c : text)
        EXPECT_TRUE(IsAlphaNumeric(c)) << c;
    EXPECT_EQ(RandomText(32).size(), 32u);
    EXPECT_NE(RandomText(32), RandomText(32));
    EXPECT_EQ(RandomText(0), "");
}
