/*
 * Checks the parser that turns a tag-like description text into two tables, one of input fields
 * and one of groups, without opening a window. Parse fills a fresh pair of tables from one text
 * and returns both, and the tests then read the records directly. Value conversion, the emptiness
 * rule and the lookups by id are tested on the same records, since the dialog tests build on them.
 */
#include <gtest/gtest.h>

#include "dialogs/StFieldDescription.h"

namespace {

struct TParsed {
    TEditParams Params;
    TGroupsParams Groups;
};

// References into Items stay valid only while the caller keeps the returned pointer.
std::unique_ptr<TParsed> Parse(const std::string& Text)
{
    auto P = std::make_unique<TParsed>();
    ParseFieldDescription(TStringList(Text), P->Params, P->Groups);
    return P;
}

TEST(FieldDescription, BareIntegerHasTheDefaults)
{
    auto P = Parse("<integer>");
    ASSERT_EQ(P->Params.Count, 1);
    const TEditItem& F = P->Params.Items[0];
    EXPECT_EQ(F.Kind, fkInteger);
    EXPECT_EQ(F.Id, "");
    EXPECT_EQ(F.Title, "");
    EXPECT_EQ(std::get<std::int32_t>(F.Value), 0);
    // Index -1 stands for no selection; 0 would already be the first entry.
    EXPECT_EQ(F.ItemIndex, -1);
    EXPECT_EQ(F.Width, 300);
    EXPECT_TRUE(F.Wrap);
    EXPECT_FALSE(F.Required);
    EXPECT_TRUE(F.IsEmpty());
}

TEST(FieldDescription, EveryKindNameInAnyCase)
{
    const char* Names[] = { "string", "integer", "float", "date", "time", "combo", "boolean", "image", "file",
        "folder", "password", "progress", "label", "memo", "font", "hotkey" };
    std::string Text;
    for (const char* N : Names) {
        std::string Mixed = N;
        Mixed[0] = static_cast<char>(std::toupper(Mixed[0]));
        Text += "<" + Mixed + " ID=\"Id" + N + "\">\r\n";
    }
    // The unknown element, closing tag, comment and loose text add no record, so only the date
    // joins the 16 named kinds: 17 in all.
    Text += "<unknown id=\"u\"></string><!-- note --> stray text <date/>";
    auto P = Parse(Text);
    ASSERT_EQ(P->Params.Count, 17);
    for (int K = 0; K < 16; ++K) {
        SCOPED_TRACE(Names[K]);
        // Kinds count from 1 in the order of Names, so "combo" at position 5 must be kind 6.
        // Reordering the list breaks this check.
        EXPECT_EQ(P->Params.Items[K].Kind, K + 1);
        EXPECT_EQ(P->Params.Items[K].Index, K);
        EXPECT_EQ(P->Params.Items[K].Id, std::string("Id") + Names[K]);
    }
    EXPECT_EQ(P->Params.Items[16].Kind, fkDate);
    // Comparing addresses proves that the lookup returns the stored record itself, not a copy.
    EXPECT_EQ(&P->Params.FieldById("IDCOMBO"), &P->Params.Items[5]);
}

TEST(FieldDescription, AttributesAndFlags)
{
    auto P = Parse(
        "<combo id=\"c\" title=\"Pick one\" subtype=\"LIST\" format=\"UP\" index=\"2\" required\n"
        "  disabled nowrap sorted focus setcaption width=$64 mask=\"000\" group=\"g\" filter=\"*.Txt\"\n"
        "  defaultext=\"Txt\" title=\"second\" value=\"Some Text\">");
    ASSERT_EQ(P->Params.Count, 1);
    const TEditItem& F = P->Params.Items[0];
    // Of two title attributes the first one counts.
    EXPECT_EQ(F.Title, "Pick one");
    EXPECT_TRUE(F.IsListCombo());
    // Format is stored in lower case, while filter, default extension and value keep their
    // spelling.
    EXPECT_EQ(F.Format, "up");
    EXPECT_EQ(F.ItemIndex, 2);
    EXPECT_TRUE(F.Required && F.Disabled && F.Sorted && F.Focus && F.SetCaption);
    EXPECT_FALSE(F.Wrap);
    // The dollar sign marks hexadecimal: 6 * 16 + 4 = 100. The value needs no quotes.
    EXPECT_EQ(F.Width, 100);
    EXPECT_EQ(F.Mask, "000");
    EXPECT_EQ(F.Group, "g");
    EXPECT_EQ(F.Filter, "*.Txt");
    EXPECT_EQ(F.DefaultExt, "Txt");
    EXPECT_EQ(std::get<std::string>(F.Value), "Some Text");
    EXPECT_EQ(std::get<std::string>(F.OldValue), "Some Text");
}

TEST(FieldDescription, IntegerAttributeRule)
{
    // Leading blanks, a sign before decimal digits and the prefixes $, x and 0x are accepted. A
    // trailing blank, a sign combined with $, or a number beyond 32 bits gives the default
    // instead, while $FFFFFFFF still fits and becomes -1.
    const struct {
        const char* Text;
        int Want;
    } Rows[] = { { "42", 42 }, { "  -7", -7 }, { "+5", 5 }, { "$64", 100 }, { "x1F", 31 }, { "X1f", 31 },
        { "0x10", 16 }, { "0XfF", 255 }, { "$FFFFFFFF", -1 }, { "", 300 }, { "12 ", 300 }, { "abc", 300 },
        { "$", 300 }, { "-$10", 300 }, { "$-10", 300 }, { "0x", 300 }, { "$123456789", 300 },
        { "99999999999", 300 }, { "1.5", 300 } };
    for (const auto& R : Rows) {
        SCOPED_TRACE(R.Text);
        EXPECT_EQ(IntAttribute(R.Text, 300), R.Want);
        // 300 is both the fallback passed above and the default width, so one Want column serves
        // both checks.
        auto P = Parse(std::string("<string width=\"") + R.Text + "\">");
        EXPECT_EQ(P->Params.Items[0].Width, R.Want);
    }
}

TEST(FieldDescription, ValueConversionAndEmptinessByKind)
{
    // Float and date texts go through the integer rule too: 2.5 falls back to 0 and $10 becomes
    // 16. Only "1" turns a boolean on here, "true" does not. A string of blanks keeps its text but
    // counts as empty.
    const struct {
        const char* Element;
        const char* Value;
        TVariant Want;
        bool Empty;
    } Rows[] = {
        { "string", "  ", std::string("  "), true },
        { "string", "a", std::string("a"), false },
        { "memo", "x", std::string("x"), false },
        { "integer", "5", 5, false },
        { "integer", "0", 0, true },
        { "float", "2.5", 0, true },
        { "date", "45000.75", 0, true },
        { "date", "$10", 16, false },
        { "hotkey", "", 0, true },
        { "progress", "50", 50, false },
        { "boolean", "1", true, false },
        { "boolean", "true", false, true },
        { "boolean", "", false, true },
        { "combo", "", std::string(), true },
        { "font", "Verdana", std::string("Verdana"), false },
    };
    for (const auto& R : Rows) {
        SCOPED_TRACE(std::string(R.Element) + "=" + R.Value);
        auto P = Parse(std::string("<") + R.Element + " value=\"" + R.Value + "\">");
        ASSERT_EQ(P->Params.Count, 1);
        // Comparing variants also compares the held type, so an integer 0 would not pass for
        // false.
        EXPECT_EQ(P->Params.Items[0].Value, R.Want);
        EXPECT_EQ(P->Params.Items[0].IsEmpty(), R.Empty);
    }

    auto P = Parse("<combo subtype=\"list\" value=\"x\">");
    TEditItem& List = P->Params.Items[0];
    EXPECT_TRUE(List.IsEmpty()) << "a list combo is empty without a selection";
    List.ItemIndex = 0;
    EXPECT_FALSE(List.IsEmpty());
    // Emptiness must also cope with a value of another type than the kind suggests: the text "0"
    // is empty, the double 3.0 is not.
    List.Kind = fkBoolean;
    List.Value = std::string("0");
    EXPECT_TRUE(List.IsEmpty());
    List.Value = 3.0;
    EXPECT_FALSE(List.IsEmpty());
}

// Fields and groups inside a subtable are dropped, and the closing tag matches in any case. With a
// blank before its bracket it does not end the skip, so the last integer is swallowed as well and
// two fields remain.
TEST(FieldDescription, SubtableIsSkippedUntilItsClosingTag)
{
    auto P = Parse("<string id=\"a\"><subtable name=\"t\"><string id=\"hidden\"><group id=\"h\">text\n"
                   "</SubTable><string id=\"b\"><subtable><integer></subtable ><integer>");
    ASSERT_EQ(P->Params.Count, 2);
    EXPECT_EQ(P->Params.Items[1].Id, "b");
    EXPECT_EQ(P->Groups.Count, 0);
}

TEST(FieldDescription, GroupsAndLookups)
{
    auto P = Parse(
        "<string id=\"s\" group=\"Later\"><group id=\"later\" title=\"Tab\" image=\"globe\" x=\"1\">"
        "<group title=\"no id\"><group id=\"LATER\" title=\"Second\"><string id=\"m\" group=\"none\">");
    // The group without an id is dropped, but the duplicate "LATER" keeps its own record. Lookups
    // stop at the first match, so the second one's NextTop stays 0 below.
    ASSERT_EQ(P->Groups.Count, 2);
    EXPECT_EQ(P->Groups.Items[0].Title, "Tab");
    EXPECT_EQ(P->Groups.Items[0].Image, "globe");
    EXPECT_EQ(P->Groups.IndexOf("Later"), 0);
    EXPECT_TRUE(P->Groups.GroupExists("later"));
    EXPECT_FALSE(P->Groups.GroupExists(""));
    EXPECT_FALSE(P->Groups.GroupExists("none"));
    P->Groups.SetNextTop("LATER", 48);
    P->Groups.SetNextTop("none", 99);
    EXPECT_EQ(P->Groups.Items[0].NextTop, 48);
    EXPECT_EQ(P->Groups.Items[1].NextTop, 0);
    EXPECT_EQ(P->Groups.GetNextTop("later"), 48);
    EXPECT_EQ(P->Groups.GetNextTop("none"), 0);
    // This address is only compared and must never be used as a widget.
    auto* Default = reinterpret_cast<QWidget*>(&P);
    EXPECT_EQ(P->Groups.GetContainer("later", Default), Default) << "a group without a sheet";
}

TEST(FieldDescription, FieldByIdFailsWithTheIdInTheMessage)
{
    auto P = Parse("<string id=\"Name\"><string id=\"name\">");
    EXPECT_EQ(&P->Params.FieldById("NAME"), &P->Params.Items[0]);
    try {
        P->Params.FieldById("Missing");
        FAIL();
    } catch (const EStFieldIdError& E) {
        EXPECT_STREQ(E.what(), "Field id \"Missing\" not exists!");
    }
    // The records are still in the table, but Count alone decides which ones exist.
    P->Params.Count = 0;
    EXPECT_THROW(P->Params.FieldById("name"), EStFieldIdError) << "stale records are never read";
}

TEST(FieldDescription, ExcessFieldsAndGroupsAreCutAtTheTableEnd)
{
    std::string Text;
    // Three more than the field table holds, so f4096 to f4098 are dropped without an error.
    for (int I = 0; I < MaxEditItems + 3; ++I)
        Text += "<string id=\"f" + std::to_string(I) + "\"><group id=\"g" + std::to_string(I) + "\">";
    auto P = Parse(Text);
    EXPECT_EQ(P->Params.Count, MaxEditItems);
    EXPECT_EQ(P->Groups.Count, MaxEditGroups);
    EXPECT_EQ(P->Params.Items[MaxEditItems - 1].Id, "f4095");
    EXPECT_EQ(P->Params.IndexOfId("f4096"), -1);

    ParseFieldDescription(TStringList("<label>"), P->Params, P->Groups);
    EXPECT_EQ(P->Params.Count, 1) << "every parse starts from empty tables";
    EXPECT_EQ(P->Groups.Count, 0);
}

} // namespace
