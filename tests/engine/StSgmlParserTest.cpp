/*
 * Pins down how the tokenizer cuts markup into tag and text events. The tests collect what the
 * parser's callbacks receive as strings and compare the whole list, so order counts as much as
 * content. A table of small documents sets the basic rules, and each runs through both ways of
 * feeding the parser, which must agree. Later tests change the parser from inside a handler, or
 * filter tags and take an unfiltered scan of the same document as the reference. The last ones
 * check two free helper functions.
 */
#include "engine/StSgmlParser.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/StHtmlParser.h"
#include "engine/StXmlParser.h"

namespace {

// The HTML parser knows comments and scripts; the XML parser treats both as ordinary tags, so
// "<!-- a -->" becomes a tag named "!--".
enum class TKind { Xml, Html };

struct TScanCase {
    const char* Name;
    TKind Kind;
    // When set, a tag is reported through OnText with its brackets and is not split, so
    // "<b>bold</b>" gives three texts.
    bool TextMode;
    // Line breaks may be CR, LF or CR LF; events report each as CR LF, so "a\rb" comes out as
    // "a\r\nb".
    std::string Document;
    // Written in the format Scan builds. Text is trimmed at both ends, and a run of nothing but
    // blanks and line breaks gives no event.
    std::vector<std::string> Events;
};

// Runs Parser over Document, through its line list or as one string.
void Execute(TStSgmlParser& Parser, const std::string& Document, bool ThroughLines)
{
    // The line list has already broken the text into lines, so the parser must join them again.
    // The overload taking a string has to produce the same breaks without that step.
    if (ThroughLines) {
        Parser.Text.SetText(Document);
        Parser.Execute();
    } else {
        Parser.Execute(Document);
    }
}

// One event per entry: "T|tag text|name|param=value;...|comment" or "X|text|comment".
std::vector<std::string> Scan(const TScanCase& c, bool throughLines)
{
    TStXmlParser xml;
    TStHtmlParser html;
    // The two parsers are sibling types, so one side is cast to the shared base to give the
    // conditional a common type. It yields a reference, so nothing is copied and the hooks of the
    // chosen parser stay in force.
    TStSgmlParser& parser = c.Kind == TKind::Html ? static_cast<TStSgmlParser&>(html) : xml;
    std::vector<std::string> events;
    parser.OnTag = [&events](TStSgmlParser&, const std::string& Tag, const std::string& TagName,
                       const TStringList& Params, const TStringList& Values, bool Comment) {
        std::string attrs;
        // The two lists run in parallel. An attribute without a value has an empty entry in
        // Values, so "<option selected>" prints as "selected=".
        for (int i = 0; i < Params.Count(); ++i)
            attrs += (i ? ";" : "") + Params[i] + "=" + Values[i];
        events.push_back("T|" + Tag + "|" + TagName + "|" + attrs + "|" + (Comment ? "1" : "0"));
    };
    parser.OnText = [&events](TStSgmlParser&, const std::string& Text, bool Comment) {
        events.push_back("X|" + Text + "|" + (Comment ? "1" : "0"));
    };
    parser.TextMode = c.TextMode;
    Execute(parser, c.Document, throughLines);
    return events;
}

class ScanTest : public ::testing::TestWithParam<TScanCase> { };

// Every row runs through the line list and through the whole-document overload alike.
TEST_P(ScanTest, ReportsEventsInDocumentOrder)
{
    EXPECT_EQ(Scan(GetParam(), true), GetParam().Events);
    EXPECT_EQ(Scan(GetParam(), false), GetParam().Events);
}

// Attributes are split at blanks and line breaks outside double quotes, then at the first equals
// sign. Tabs and single quotes have no effect, so "b=1\tc=2" is one attribute and "'a b'" is two
// pieces. One slash before the closing bracket is dropped: "b=//" keeps "/". Names are
// lower-cased, values are not. Within a script, tags are skipped until one named "/script". In "if
// (a<b) x();</script>" the "<" opens a tag that runs to the next ">" and takes the end tag with
// it, so the skip goes on and the following "<p>" is not reported.
const TScanCase kScanCases[] = {
    { "EmptyText", TKind::Html, false, "", {} },
    { "PlainText", TKind::Html, false, "abc", { "X|abc|0" } },
    { "UpperCaseTagKeepsValueCase", TKind::Html, false, "<INPUT TYPE=hidden NAME=Id VALUE=AbC>",
        { "T|<INPUT TYPE=hidden NAME=Id VALUE=AbC>|input|type=hidden;name=Id;value=AbC|0" } },
    { "QuotedValuesKeepSpaces", TKind::Html, false,
        "<input type=\"text\" name=\"msg\" value=\"Hello world\">",
        { "T|<input type=\"text\" name=\"msg\" value=\"Hello world\">|input|type=text;name=msg;value=Hello "
          "world|0" } },
    { "BareAttribute", TKind::Html, false, "<option selected>",
        { "T|<option selected>|option|selected=|0" } },
    { "EndTag", TKind::Html, false, "</FORM>", { "T|</FORM>|/form||0" } },
    { "SelfClosingSlashRemoved", TKind::Html, false, "<img src=\"a.gif\"/>",
        { "T|<img src=\"a.gif\"/>|img|src=a.gif|0" } },
    { "SelfClosingWithSpace", TKind::Html, false, "<br />", { "T|<br />|br||0" } },
    { "OnlyOneSlashRemoved", TKind::Html, false, "<a b=//>", { "T|<a b=//>|a|b=/|0" } },
    { "SingleQuotesMeanNothing", TKind::Html, false, "<a title='a b'>",
        { "T|<a title='a b'>|a|title='a;b'=|0" } },
    { "SpacesAroundEqualsBreakPairing", TKind::Html, false, "<a x = \"1\">",
        { "T|<a x = \"1\">|a|x=;1=|0" } },
    { "DoubleSpaceGivesNoAttribute", TKind::Html, false, "<a b=1  c=2>", { "T|<a b=1  c=2>|a|b=1;c=2|0" } },
    { "TabDoesNotSeparate", TKind::Html, false, "<a b=1\tc=2>", { "T|<a b=1\tc=2>|a|b=1\tc=2|0" } },
    { "EmptyQuotedValue", TKind::Html, false, "<a b=\"\">", { "T|<a b=\"\">|a|b=|0" } },
    { "ValueSplitAtFirstEquals", TKind::Html, false, "<a href=\"x?a=1&b=2\">",
        { "T|<a href=\"x?a=1&b=2\">|a|href=x?a=1&b=2|0" } },
    { "QuotedGreaterThanStaysInTag", TKind::Html, false, "<a title=\"x > y\">z",
        { "T|<a title=\"x > y\">|a|title=x > y|0", "X|z|0" } },
    { "AccentedNamesLowerCased", TKind::Html, false, "<DIV \xC8\xCDSLO=\xD8>",
        { "T|<DIV \xC8\xCDSLO=\xD8>|div|\xE8\xEDslo=\xD8|0" } },
    { "TagAcrossLines", TKind::Html, false, "<input\r\nname=x>", { "T|<input\r\nname=x>|input|name=x|0" } },
    { "TextTrimmedLineBreaksKept", TKind::Html, false, "  a\nb  \n \n<p>\n  \n</p>",
        { "X|a\r\nb|0", "T|<p>|p||0", "T|</p>|/p||0" } },
    { "LoneLessThanAtEnd", TKind::Html, false, "a<", { "X|a|0", "T|<|||0" } },
    { "UnterminatedTagSwallowsRest", TKind::Html, false, "x <b c=1\nmore text",
        { "X|x|0", "T|<b c=1\r\nmore text|b|c=1;more=;text=|0" } },
    { "CommentMarksTagNoText", TKind::Html, false, "<!-- <input name=a> -->",
        { "T|<input name=a>|input|name=a|1" } },
    { "CommentTextBetweenRuns", TKind::Html, false, "x<!--y-->z", { "X|x|0", "X|y|1", "X|z|0" } },
    { "CommentNextToTag", TKind::Html, false, "<!--a--><p>", { "X|a|1", "T|<p>|p||0" } },
    { "CommentEndWithoutStart", TKind::Html, false, "a --> b", { "X|a|0", "X|b|0" } },
    { "UnterminatedComment", TKind::Html, false, "<!-- a <p>", { "X|a|1", "T|<p>|p||1" } },
    { "ScriptTextReportedStartTagNot", TKind::Html, false, "<script>var a=1;</script><p>",
        { "X|var a=1;|0", "T|</script>|/script||0", "T|<p>|p||0" } },
    { "ScriptUpperCase", TKind::Html, false, "<SCRIPT src=x>y</SCRIPT>",
        { "X|y|0", "T|</SCRIPT>|/script||0" } },
    { "LessThanInScriptNeverEndsSkip", TKind::Html, false, "<script>if (a<b) x();</script><p>",
        { "X|if (a|0" } },
    { "NoCommentInsideScript", TKind::Html, false, "<script><!-- x --></script>y",
        { "T|</script>|/script||0", "X|y|0" } },
    { "TextModeReportsTagsAsText", TKind::Html, true, "<b>bold</b>", { "X|<b>|0", "X|bold|0", "X|</b>|0" } },
    { "TextModeInComment", TKind::Html, true, "<!--<b>-->", { "X|<b>|1" } },
    { "LoneLineBreaksReadAsJoined", TKind::Html, false, "a\rb\n\rc<i\rx=1\ny=2>d\r",
        { "X|a\r\nb\r\n\r\nc|0", "T|<i\r\nx=1\r\ny=2>|i|x=1;y=2|0", "X|d|0" } },
    { "TextModeTagAcrossLoneBreak", TKind::Html, true, "<b\nc>x\r\n\ry",
        { "X|<b\r\nc>|0", "X|x\r\n\r\ny|0" } },
    { "CommentAcrossLoneBreak", TKind::Html, false, "<!--a\nb-->\n<p\n>",
        { "X|a\r\nb|1", "T|<p\r\n>|p||0" } },
    { "LastCharacterWithoutLineBreak", TKind::Html, false, "x\n<", { "X|x|0", "T|<|||0" } },
    { "EngineKnowsNoComments", TKind::Xml, false, "<!-- a -->b", { "T|<!-- a -->|!--|a=;--=|0", "X|b|0" } },
    { "EngineKnowsNoScript", TKind::Xml, false, "<script><p></script>",
        { "T|<script>|script||0", "T|<p>|p||0", "T|</script>|/script||0" } },
};

// Test names may hold letters, digits and underscores, and must be unique, so the same goes for
// the Name of each row.
INSTANTIATE_TEST_SUITE_P(Tokenizer, ScanTest, ::testing::ValuesIn(kScanCases),
    [](const auto& info) { return std::string(info.param.Name); });

// The mode applies from the next tag on: "<pre>" is still reported as a tag, "<b>" after it as
// text.
TEST(SgmlParserTest, HandlerSwitchesTextModeMidScan)
{
    TStXmlParser parser;
    std::vector<std::string> events;
    parser.OnTag = [&events](TStSgmlParser& Sender, const std::string&, const std::string& TagName,
                       const TStringList&, const TStringList&, bool) {
        events.push_back("T|" + TagName);
        Sender.TextMode = TagName == "pre";
    };
    parser.OnText = [&events](TStSgmlParser& Sender, const std::string& Text, bool) {
        events.push_back("X|" + Text);
        // In text mode the end tag does not reach OnTag, so the text handler has to look for it to
        // switch back. "</pre>" itself still arrives as text, and "<i>" as a tag again.
        if (Text == "</pre>")
            Sender.TextMode = false;
    };
    parser.Execute("<a><pre><b>x</pre><i>");
    EXPECT_EQ(events, (std::vector<std::string> { "T|a", "T|pre", "X|<b>", "X|x", "X|</pre>", "T|i" }));
}

TEST(SgmlParserTest, HandlerExceptionPassesOut)
{
    // No OnText is set, so the leading "a" also shows that a handler left unset is simply passed
    // over.
    TStHtmlParser parser;
    parser.OnTag = [](TStSgmlParser&, const std::string&, const std::string&, const TStringList&,
                       const TStringList&, bool) { throw std::runtime_error("stop"); };
    parser.Text.SetText("a<p>b");
    EXPECT_THROW(parser.Execute(), std::runtime_error);
}

// A variant whose comment hook answers a zero length must not stall the scan.
class TZeroLengthCommentParser : public TStSgmlParser {
public:
    TZeroLengthCommentParser()
    {
        // Sets Found at a "#" but leaves the length argument alone. Calling front needs a
        // non-empty piece, so the hook relies on being asked while text remains.
        OnCommentStart
            = [](TStSgmlParser&, std::string_view Text, bool& Found, int&) { Found = Text.front() == '#'; };
    }
};

TEST(SgmlParserTest, ZeroLengthDelimiterStillAdvances)
{
    TZeroLengthCommentParser parser;
    std::vector<std::string> texts;
    parser.OnText = [&texts](TStSgmlParser&, const std::string& Text, bool Comment) {
        texts.push_back(Text + (Comment ? "|1" : "|0"));
    };
    parser.Execute("a#b");
    // The scan steps past the "#" by itself, so it appears in neither text. Nothing here ends a
    // comment, so "b" is marked as comment up to the end.
    EXPECT_EQ(texts, (std::vector<std::string> { "a|0", "b|1" }));
}

TEST(SgmlParserTest, ParseTagEmptiesListsAndSplitsAtLineFeed)
{
    TStXmlParser parser;
    // Both lists start with a stale entry, to show that ParseTag clears them instead of appending.
    TStringList params("old");
    TStringList values("old");
    std::string name;
    // The tag is passed with its brackets. The line feed separates the name from the attribute, as
    // a blank would, and the quotes and closing slash are removed.
    parser.ParseTag("<A\nB=\"x\"/>", name, params, values);
    EXPECT_EQ(name, "a");
    EXPECT_EQ(params.Lines(), std::vector<std::string> { "b" });
    EXPECT_EQ(values.Lines(), std::vector<std::string> { "x" });
}

// A filter sees the name the full split gives, for tags of every shape; declined tags are not
// reported, accepted ones exactly as without a filter.
TEST(SgmlParserTest, FilteredScanReportsAcceptedTagsAsWithout)
{
    const std::string document = "<P>a<BR/><br />< b><a/ ><a\tb c><a\r\nb><X y=\"1 2\"/><i x=1 >"
                                 "<!-- <input name=q> --><script><u></script></FORM><></><p";
    std::vector<std::string> names;
    std::vector<std::string> events;
    TStHtmlParser parser;
    parser.OnTag = [&](TStSgmlParser&, const std::string& Tag, const std::string& TagName,
                       const TStringList& Params, const TStringList& Values, bool Comment) {
        std::string attrs;
        for (int i = 0; i < Params.Count(); ++i)
            attrs += (i ? ";" : "") + Params[i] + "=" + Values[i];
        names.push_back(TagName);
        events.push_back(Tag + "|" + TagName + "|" + attrs + "|" + (Comment ? "1" : "0"));
    };
    parser.Execute(document);
    // A copy is needed because the second scan uses the same OnTag and adds to names again.
    const std::vector<std::string> allNames = names;
    std::vector<std::string> accepted;
    // Keeps the events at positions 0, 2, 4 and so on. The filter below accepts the first, third
    // and fifth tag it is asked about, which are the same ones.
    for (std::size_t i = 0; i < events.size(); i += 2)
        accepted.push_back(events[i]);

    std::vector<std::string> asked;
    parser.OnTagWanted = [&asked](TStSgmlParser&, const std::string& TagName) {
        asked.push_back(TagName);
        // The name was added just above, so the size is 1 at the first question and odd at each
        // accepted tag.
        return asked.size() % 2 == 1;
    };
    events.clear();
    parser.Execute(document);
    // The filter is asked once for each tag that would be reported, in document order, and not for
    // the skipped script start tag.
    EXPECT_EQ(asked, allNames);
    EXPECT_EQ(events, accepted);
}

// The page scanned for the wanted names, directly and through the line list, as given and with an
// unterminated field at its end, reports just those tags of a scan for every tag.
void ExpectWantedAsInTheFullScan(const std::vector<std::string>& wanted, const std::string& page)
{
    // Both scans check the name in the handler, so the full scan leaves a list that can be
    // compared directly with the filtered one.
    const auto scan = [&](bool filtered, bool throughLines, const std::string& document) {
        std::vector<std::string> events;
        TStHtmlParser parser;
        // Left empty, the list of wanted names filters nothing, which makes the unfiltered scan
        // the reference.
        if (filtered)
            parser.WantedTagNames = wanted;
        parser.OnTag = [&](TStSgmlParser&, const std::string& Tag, const std::string& TagName,
                           const TStringList& Params, const TStringList& Values, bool Comment) {
            if (std::find(wanted.begin(), wanted.end(), TagName) != wanted.end())
                events.push_back(
                    Tag + "|" + TagName + "|" + Params.Text() + Values.Text() + (Comment ? "1" : "0"));
        };
        Execute(parser, document, throughLines);
        return events;
    };
    // The added field has an open quote and no closing bracket, so its tag runs to the end of the
    // document and must still be reported.
    for (const std::string& document : { page, page + "<input name=z value=\"open" }) {
        for (const bool throughLines : { false, true }) {
            SCOPED_TRACE(throughLines);
            const std::vector<std::string> all = scan(false, throughLines, document);
            // Two empty lists would compare equal too, so this makes sure the page really yields
            // wanted tags.
            EXPECT_GT(all.size(), 200u);
            EXPECT_EQ(scan(true, throughLines, document), all);
        }
    }
}

// Pieces of markup (quoted ">", comments, a script, dashes, tags across lines, names that start
// like a wanted one or end in "/") repeated at every offset of a long page.
std::vector<std::string> PaddedPages()
{
    const std::vector<std::string> pieces = {
        "<div class=\"a><input name=h>\" id=x>text - more</div>\r\n<!-- <input name=c> -->"
        "<form action=\"/s\"><INPUT name=\"q\" value=\">\"><span\r\ntitle=\"x\">"
        "<script><input name=s></script><a href=\"/\">--></a></form>\n<b>x</b>",
        "</select><inputs name=a><input/><INPUT/><input//><input\tname=t><in put><inp\"ut>\">"
        "<Form/><form x=\"a>b\"></form/></ form><selectx y><FORMs><textarea/ ></><//><in\tput>"
        "<a/b><A/b x=1><scRipt/><input name=in></SCRIPT ><scripts><input name=out></scripts x>",
    };
    std::vector<std::string> pages;
    for (const std::string& piece : pieces) {
        std::string page;
        // The padding shifts each copy of the piece to a different offset. Round 0 adds nothing,
        // round 1 one blank and one "y", round 8 eight blanks and again one "y", so tags also
        // start right after blanks and right after letters.
        for (std::size_t pad = 0; pad < 70; ++pad)
            page += std::string(pad, ' ') + piece + std::string(pad % 7, 'y');
        pages.push_back(page);
    }
    return pages;
}

// A scan for a few names reports just their tags of a scan for all; also for wanted names holding
// a blank or a "/".
TEST(SgmlParserTest, WantedTagsAsInTheFullScan)
{
    // An end tag carries its slash in the name, so "form" and "/form" are listed separately. In
    // the second list "in\tput" is a single name because a tab does not separate, and a slash
    // inside "a/b" belongs to the name.
    const std::vector<std::vector<std::string>> wantedLists
        = { { "form", "/form", "input", "textarea", "select" },
              { "in\tput", "a/b", "form", "/form", "/a", "/select" } };
    for (const std::vector<std::string>& wanted : wantedLists) {
        for (const std::string& page : PaddedPages()) {
            // Pages run to many thousand characters, so the start is enough to tell them apart in
            // a failure message.
            SCOPED_TRACE(page.substr(0, 80));
            ExpectWantedAsInTheFullScan(wanted, page);
        }
    }
}

// Names a handler sets mid-scan hold from the next tag on: before the first form tag only form
// tags are reported, after it fields too, as a scan for all of them would report them.
TEST(SgmlParserTest, WantedNamesSetByAHandlerHoldFromTheNextTag)
{
    const std::vector<std::string> formTags = { "form", "/form" };
    const std::vector<std::string> allTags = { "form", "/form", "input", "textarea", "select" };
    const auto listed = [](const std::vector<std::string>& names, const std::string& name) {
        return std::find(names.begin(), names.end(), name) != names.end();
    };
    // With switching on, the parser begins with the form tags and widens its list at the first
    // form. With it off, the parser wants the full list from the start and the handler drops the
    // fields before the first form, which gives the expected result.
    const auto scan = [&](bool switching, bool throughLines, const std::string& document) {
        std::vector<std::string> events;
        bool formSeen = false;
        TStHtmlParser parser;
        parser.WantedTagNames = switching ? formTags : allTags;
        parser.OnTag = [&](TStSgmlParser& Sender, const std::string& Tag, const std::string& TagName,
                           const TStringList& Params, const TStringList& Values, bool Comment) {
            // Tested before formSeen changes, so the first form tag gets in through its own name
            // and the fields after it through the flag.
            if (formSeen || listed(formTags, TagName))
                events.push_back(
                    Tag + "|" + TagName + "|" + Params.Text() + Values.Text() + (Comment ? "1" : "0"));
            if (TagName == "form" && !formSeen) {
                formSeen = true;
                // Called while the scan is running: the tag being handled is not affected, the one
                // after it is the first judged by the longer list.
                if (switching)
                    Sender.SetWantedTagNames(allTags);
            }
        };
        Execute(parser, document, throughLines);
        return events;
    };
    for (const std::string& page : PaddedPages()) {
        for (const std::string& document : { page, page + "<input name=z value=\"open" }) {
            for (const bool throughLines : { false, true }) {
                SCOPED_TRACE(document.substr(0, 80));
                const std::vector<std::string> all = scan(false, throughLines, document);
                // Guards against two nearly empty lists passing as equal.
                EXPECT_GT(all.size(), 100u);
                EXPECT_EQ(scan(true, throughLines, document), all);
            }
        }
    }
}

TEST(SgmlParserTest, ParamFilterListsTheFirstOfEachWantedName)
{
    TStHtmlParser parser;
    std::vector<std::string> events;
    parser.OnTag = [&](TStSgmlParser&, const std::string&, const std::string& TagName,
                       const TStringList& Params, const TStringList& Values, bool) {
        std::string attrs;
        for (int i = 0; i < Params.Count(); ++i)
            attrs += (i ? ";" : "") + Params[i] + "=" + Values[i];
        events.push_back(TagName + "|" + attrs);
    };
    // Names are compared after lower-casing, so NAME=a and value are listed while x is dropped.
    // The later name=b and Value=c are repeats and are left out too. A tag without any wanted
    // attribute, like "<p>", is still reported, with empty lists.
    parser.ParamFilter = { "name", "value" };
    parser.Execute("<input x=1 NAME=a value=\"v w\" name=b Value=c><p>");
    EXPECT_EQ(events, (std::vector<std::string> { "input|name=a;value=v w", "p|" }));
}

TEST(SgmlParserTest, OneTagListsAtMost65536Attributes)
{
    // Makes one unterminated tag, as no ">" ever closes it. The first "<div" is its name and the
    // 70000 that follow are attributes separated by blanks, more than the limit of 65536.
    std::string tag = "<div ";
    for (int i = 0; i < 70000; ++i)
        tag += "<div ";
    TStHtmlParser parser;
    int listed = 0;
    std::string last;
    parser.OnTag = [&](TStSgmlParser&, const std::string&, const std::string&, const TStringList& Params,
                       const TStringList&, bool) {
        listed = Params.Count();
        last = Params[Params.Count() - 1];
    };
    parser.Execute(tag);
    EXPECT_EQ(listed, 65536);
    // The last entry is a plain single attribute, so the surplus is dropped and not gathered into
    // it.
    EXPECT_EQ(last, "<div");
}

TEST(SgmlParserTest, StopEndsTheScanAfterTheHandler)
{
    // One parser serves all three scans, so the last one shows that an earlier Stop does not carry
    // over to the next Execute.
    TStHtmlParser parser;
    std::vector<std::string> events;
    parser.OnTag = [&events](TStSgmlParser& Sender, const std::string& Tag, const std::string&,
                       const TStringList&, const TStringList&, bool) {
        events.push_back(Tag);
        // The event being handled is already recorded when Stop is called; the "y" and "<b>" after
        // it are not reported.
        if (Tag == "<stop>")
            Sender.Stop();
    };
    parser.OnText = [&events](TStSgmlParser& Sender, const std::string& Text, bool) {
        events.push_back(Text);
        // Stopping works the same from the text handler: the "<b>" that ends the text is no longer
        // reported.
        if (Text == "halt")
            Sender.Stop();
    };
    parser.Execute("<a>x<stop>y<b>");
    EXPECT_EQ(events, (std::vector<std::string> { "<a>", "x", "<stop>" }));
    events.clear();
    parser.Execute("<a>halt<b>z");
    EXPECT_EQ(events, (std::vector<std::string> { "<a>", "halt" }));
    events.clear();
    parser.Execute("<a>b");
    EXPECT_EQ(events, (std::vector<std::string> { "<a>", "b" }));
}

struct TIsTextCase {
    const char* Name;
    std::string Text;
    // Counts from 1, so in "x<!--" the comment mark is at 2. Zero and positions past the end
    // answer false.
    int Index;
    // Must be given in lower case: the piece of Text is lower-cased before comparing, this is not,
    // so "ABC" does not match "abc".
    std::string SubStr;
    bool Expected;
};

class IsTextTest : public ::testing::TestWithParam<TIsTextCase> { };

TEST_P(IsTextTest, ComparesLowerCasedPiece)
{
    EXPECT_EQ(IsText(GetParam().Text, GetParam().Index, GetParam().SubStr), GetParam().Expected);
}

// A piece that would run past the end is no match, even if the part that is there fits, as with
// "<!-". Accented letters are folded as single bytes, \xC8 to \xE8, in line with the tag names
// above.
const TIsTextCase kIsTextCases[] = {
    { "AtStart", "<!--x", 1, "<!--", true },
    { "InsideText", "x<!--", 2, "<!--", true },
    { "UpperCaseText", "ABC", 1, "abc", true },
    { "UpperCaseSubStrNeverMatches", "abc", 1, "ABC", false },
    { "RunsPastEnd", "<!-", 1, "<!--", false },
    { "IndexPastEnd", "abc", 5, "a", false },
    { "IndexZero", "abc", 0, "a", false },
    { "AccentedLetters", "\xC8X", 1, "\xE8x", true },
};

INSTANTIATE_TEST_SUITE_P(Tokenizer, IsTextTest, ::testing::ValuesIn(kIsTextCases),
    [](const auto& info) { return std::string(info.param.Name); });

TEST(GetTagParamTest, FirstCaseInsensitiveMatchOrEmpty)
{
    // There are four names but three values, so "extra" has no partner in the second list.
    const TStringList params("name\r\nvalue\r\nname\r\nextra");
    const TStringList values("first\r\nV\r\nsecond");
    // The name is given twice and the first one wins, whatever the case of the name asked for.
    EXPECT_EQ(GetTagParam(params, values, "NAME"), "first");
    EXPECT_EQ(GetTagParam(params, values, "value"), "V");
    EXPECT_EQ(GetTagParam(params, values, "missing"), "");
    // A name without a value and an unknown name both give an empty text, so callers cannot tell
    // them apart by the result.
    EXPECT_EQ(GetTagParam(params, values, "extra"), "");
}

} // namespace
