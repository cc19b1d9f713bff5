/*
 * Checks the string list, the Windows-1250 conversions and the small parsing helpers with fixed
 * inputs. List contents are bytes in Windows-1250, which is why Czech letters appear as hex
 * escapes, while the conversion tests cross between those bytes and UTF-8 literals. Within a list
 * test the steps build on one another, so indexes and counts depend on the calls before them.
 */
#include "base/StringList.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "base/CodePage.h"
#include "base/SysUtils.h"

TEST(StringList, SplitsAtEveryLineBreakAndJoinsWithCrLf)
{
    // CR LF is one break, and a lone CR or LF is one too. The doubled CR LF before "e" therefore
    // leaves one empty line.
    TStringList list("a\r\nb\rc\nd\r\n\r\ne");
    EXPECT_EQ(list.Lines(), (std::vector<std::string>{"a", "b", "c", "d", "", "e"}));
    EXPECT_EQ(list.Text(), "a\r\nb\r\nc\r\nd\r\n\r\ne\r\n");
    // A final line break closes the line and does not start another, so the count is 1.
    list.SetText("x\r\n");
    EXPECT_EQ(list.Count(), 1);
    list.SetText("");
    EXPECT_TRUE(list.Empty());
}

TEST(StringList, SearchesAndSortsCaseInsensitivelyWithCzechLetters)
{
    TStringList list;
    // The literal is split because the "E" after \xC8 would otherwise be read as another hex
    // digit.
    list.Add("\xC8" "ERVEN"); // ČERVEN
    list.Add("beta");
    list.Add("Alfa");
    EXPECT_EQ(list.IndexOf("\xE8" "erven"), 0); // červen
    EXPECT_EQ(list.IndexOf("ALFA"), 2);
    EXPECT_EQ(list.IndexOf("gamma"), -1);
    list.Sort();
    EXPECT_EQ(list[0], "Alfa");
    EXPECT_EQ(list[1], "beta");

    TStringList sorted;
    sorted.SetSorted(true);
    sorted.Add("b");
    sorted.Add("A");
    // Add returns the index of the equal line already there, here "A" at 0.
    EXPECT_EQ(sorted.Add("a"), 0); // duplicates are ignored by default
    sorted.Add("C");
    EXPECT_EQ(sorted.Lines(), (std::vector<std::string>{"A", "b", "C"}));
}

TEST(StringList, NameValueAccess)
{
    TStringList list("URL=http://a=b\r\nplain\r\nkey=");
    EXPECT_EQ(list.Names(0), "URL");
    // The value starts after the first '=', so later ones belong to it.
    EXPECT_EQ(list.Values("url"), "http://a=b");
    EXPECT_EQ(list.Names(1), "");
    EXPECT_EQ(list.IndexOfName("KEY"), 2);
    // The name is matched without case, but the line is rewritten with the spelling passed in.
    list.SetValue("url", "x");
    EXPECT_EQ(list[0], "url=x");
    list.SetValue("new", "1");
    EXPECT_EQ(list[3], "new=1");
    // Setting an empty value deletes the line, taking the count from 4 back to 3.
    list.SetValue("new", "");
    EXPECT_EQ(list.Count(), 3);
}

TEST(CodePage, CaseTablesAndUtf8Boundary)
{
    // "Příliš žluťoučký kůň" in Windows-1250 bytes.
    const std::string cp = "P\xF8\xEDli\x9A \x9Elu\x9Dou\xE8k\xFD k\xF9\xF2";
    EXPECT_EQ(Cp1250ToUtf8(cp), "Příliš žluťoučký kůň");
    EXPECT_EQ(Utf8ToCp1250("Příliš žluťoučký kůň"), cp);
    EXPECT_EQ(AnsiUpperCase(cp), "P\xD8\xCDLI\x8A \x8ELU\x8DOU\xC8K\xDD K\xD9\xD2");
    EXPECT_EQ(AnsiLowerCase(AnsiUpperCase(cp)), AnsiLowerCase(cp));
    EXPECT_TRUE(AnsiSameText("\x8A\x8D\x8E", "\x9A\x9D\x9E"));
    EXPECT_EQ(AsciiLowerCase("AB\xC8"), "ab\xC8");
    // Characters outside the code page become one "?" apiece, however many UTF-8 bytes they took.
    EXPECT_EQ(Utf8ToCp1250("日本 €"), "?? \x80");
    EXPECT_EQ(Utf8ToCp1250("\xC3"), "?");
    // The result is a zero-based byte offset: "Zpráva " takes 7 bytes in Windows-1250.
    EXPECT_EQ(AnsiFindText("Zpr\xE1va ODESL\xC1NA", "odesl\xe1na"), 7u);
}

// Only shortest forms of scalar values decode; everything else becomes "?", one per broken start.
TEST(CodePage, MalformedUtf8BecomesQuestionMarks)
{
    // In "\xC0\xBC" neither byte can start a valid form, so it gives two marks. "\xE2\x82x" is a
    // good start cut short, which gives one mark and keeps the "x". Well-formed characters without
    // a Windows-1250 code also give one mark.
    const std::vector<std::pair<std::string, std::string>> rows = {
        { "\xC0\xBCscript\xC0\xBE", "??script??" },
        { "\xE0\x80\xBC", "???" },
        { "\xF0\x80\x80\xBC", "????" },
        { "\xED\xA0\x80 \xED\xBF\xBF", "??? ???" },
        { "\xF4\x90\x80\x80", "????" },
        { "\xF5\x80\xF8\x88\x80\x80\x80", "???????" },
        { "\x80\xBF", "??" },
        { "\xE2\x82x", "?x" },
        { "\xF0\x9F\x98\x80 \xEF\xBF\xBF \xC2\x80", "? ? ?" },
        { "\xC4\x8D \xE2\x82\xAC \xF4\x8F\xBF\xBF", "\xE8 \x80 ?" },
    };
    for (const auto& [utf8, expected] : rows)
        EXPECT_EQ(Utf8ToCp1250(utf8), expected) << utf8;
}

TEST(SysUtils, TrimAndIntegers)
{
    EXPECT_EQ(Trim("\t x y \r\n"), "x y");
    EXPECT_EQ(StrToIntDef("-12", 0), -12);
    EXPECT_EQ(StrToIntDef("+7", 0), 7);
    // The whole text must be a number that fits: leading blanks, trailing letters, double signs
    // and overflow all return the default.
    for (const char* bad : {"", "12a", " 1", "+-1", "99999999999", "-"})
        EXPECT_EQ(StrToIntDef(bad, 42), 42) << bad;
}
