/*
 * Runs TStSmsSender against a local HTTP server and a local SMTP server, with definition files
 * written into a temporary folder. A test serves a page and an answer, writes definitions, calls
 * Refresh so that they are listed, sets the sender's fields and calls Send; it then checks the
 * returned code and what the server recorded. Requests pile up on the shared HTTP fixture, so a
 * test that looks at a later submission clears them first. The web cases come from a table of
 * rows, while the lookup tests edit files on disk and expect the next call to notice.
 */
#include "engine/StSmsSender.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "base/StIniFiles.h"
#include "base/StrUtils.h"
#include "tests/fixtures/HttpSuiteTest.h"
#include "tests/fixtures/TestServers.h"

namespace {

// The form presets f to "page", so a body of "f=page" tells that the definition left the field
// alone, and another value that a [Fields] entry replaced it.
const std::string StandardPage = "<form action=/send method=post><input name=f value=page></form>";

// Gives a test its own folder and sender: googletest builds a new fixture object per test, while
// Http belongs to the suite and is reached from the static helpers.
class SmsSenderTest : public THttpSuiteTest {
protected:
    void SetUp() override
    {
        THttpSuiteTest::SetUp();
        Sender.DefsDir = Dir.Path();
    }

    // Writes the definitions ("{url}" becomes the page's address) and lists them.
    void Definitions(const std::vector<std::pair<std::string, std::string>>& Files)
    {
        // Http->Url is a run-time value, while the rows are built before the tests run, so the
        // texts carry the placeholder until here.
        for (const auto& [name, text] : Files)
            WriteFile(Dir.File(name), ReplaceAll(text, "{url}", Http->Url("/page")));
        // A new file has no effect until Refresh lists it; later edits to a listed file need no
        // further call.
        Sender.Refresh();
    }

    static void Serve(const std::string& Page, const std::string& Answer)
    {
        Http->SetRoutes({ Route("", "/page", Page), Route("POST", "/send", Answer) });
    }

    // The body of the form's submission; empty when nothing was submitted.
    static std::string Submitted()
    {
        // The first matching request wins, so after a second send this still returns the first
        // body unless ClearRequests came between.
        for (const TRecordedRequest& request : Http->Requests())
            if (request.Method == "POST" && request.Path == "/send")
                return request.Body;
        return {};
    }

    TTempDir Dir;
    TStSmsSender Sender;
};

// One row of the web table. Designated initialisers must follow the order of these fields, and a
// field left out takes its default, so a row names just what sets it apart.
struct TWebCase {
    const char* Name = "";
    std::string Definition {};
    std::function<void(TStSmsSender&)> Setup {};
    std::string Answer = "Message sent";
    // Send's code: 0 when the answer holds a SentOk text, 1 when it is not recognised or nothing
    // was sent, 2 when it holds a Timeout text and no SentOk text.
    int Result = 0;
    // The exact body of the submission; empty: no transfer at all.
    std::string Body {};
    // -1: left as it was.
    int SmsTimeOut = -1;
    // A row brings its own page when it needs a second field or another field name.
    std::string Page = StandardPage;
};

// A definition answering "sent" and "wait", serving 602 (six digits) and 700 (any number).
std::string Def(const std::string& Main, const std::string& Rest)
{
    // Main has to be empty or end with a line break, because "[Messages]" follows it directly.
    // Rest has to open with a section header of its own, or its keys would fall into [Prefixes].
    return "[Main]\r\nGateURL={url}\r\n" + Main + "[Messages]\r\nSentOk=sent\r\nTimeout=wait\r\n"
        + "[Prefixes]\r\n602=6\r\n700=0\r\n" + Rest;
}

const std::string Basic = Def("", "");

std::function<void(TStSmsSender&)> To(
    const std::string& Prefix, const std::string& Number, const std::string& Text)
{
    // The values are captured as copies because the table is built before the tests run, when the
    // temporaries passed here are long gone.
    return [=](TStSmsSender& s) {
        s.Prefix = Prefix;
        s.Number = Number;
        s.Message.SetText(Text);
    };
}

class SmsSenderWebTest : public SmsSenderTest, public testing::WithParamInterface<TWebCase> { };

TEST_P(SmsSenderWebTest, SubmitsAndJudgesTheAnswer)
{
    const TWebCase& row = GetParam();
    Serve(row.Page, row.Answer);
    Definitions({ { "gate.def", row.Definition } });
    // The marker shows whether Send wrote the field: it stays -1 unless the answer asks to wait.
    Sender.SmsTimeOut = -1;
    row.Setup(Sender);

    EXPECT_EQ(Sender.Send(), row.Result);
    // A refused message must not even fetch the form page, so the whole request list has to be
    // empty, not merely the submission.
    if (row.Body.empty())
        EXPECT_TRUE(Http->Requests().empty());
    else
        EXPECT_EQ(Submitted(), row.Body + "\r\n");
    // "Please WAIT 30 seconds" gives 30, matched without regard to case; "waitless" matches too,
    // but no number follows, so 10 is expected.
    EXPECT_EQ(Sender.SmsTimeOut, row.SmsTimeOut);
}

std::function<void(TStSmsSender&)> AllOwnValues(const std::string& Text)
{
    return [=](TStSmsSender& s) {
        // To returns a setter, which is called on the spot; the remaining fields are then added.
        To("602", "123456", Text)(s);
        s.Email = "me@example.org";
        s.OwnState = "420";
        s.OwnPrefix = "0777";
        s.OwnNumber = "888999";
        // With display the <type> placeholder takes the Display entry of [Substs], here "Flash",
        // instead of Normal.
        s.SmsType = TSmsType::display;
    };
}

// Bodies are URL-encoded, so "|" shows as %7C and "+" as %2B. In the first row "Hi there" has 8
// characters: MaxLength 30 leaves 22, and MessageLength 4 gives the parts "Hi t" and "here". The
// expected <messagescount> is the length divided by MessageLength, rounded down, plus one: 8/4+1 =
// 3, likewise 25/10+1 = 3 and 20/10+1 = 3, although the last text fills just two parts. An index
// past the end expands to nothing. Extreme lengths are cut to 0 and 1000000, so three characters
// leave -3 or 999997.
INSTANTIATE_TEST_SUITE_P(Cases, SmsSenderWebTest,
    testing::Values(
        TWebCase { .Name = "EveryPlaceholderInOrder",
            .Definition = Def("MaxLength=30\r\nMessageLength=4\r\n",
                "[PrefixesSubsts]\r\n602=+420602\r\n[Substs]\r\nNormal=N\r\nDisplay=Flash\r\n[Fields]\r\n"
                "f=<PREFIX>|<number>|<email>|<type>|<message>|<charcount>|<charleft>|<messagescount>|"
                "<myprefix_state>|<myprefix>|<myprefix_nozero>|<mynumber>|<messages[0]>|<messages[1]>|"
                "<messages[2]>|<messages[9]>\r\n"),
            .Setup = AllOwnValues("Hi there"),
            .Body = "f=%2B420602%7C123456%7Cme%40example%2Eorg%7CFlash%7CHi+there%7C8%7C22%7C3%7C420%7C0777%"
                    "7C777%7C"
                    "888999%7CHi+t%7Chere%7C%7C" },
        TWebCase { .Name = "MessageDividedIntoPartsCountsOneMore",
            .Definition = Def("MessageLength=10\r\n",
                "[Fields]\r\nf=<messagescount>:<messages[0]>:<messages[1]>:<messages[2]>:<messages[3]>\r\n"),
            .Setup = To("602", "123456", "aaaaaaaaaabbbbbbbbbbccccc"),
            .Body = "f=3%3Aaaaaaaaaaa%3Abbbbbbbbbb%3Accccc%3A" },
        TWebCase { .Name = "TwoFullPartsCountThree",
            .Definition
            = Def("MessageLength=10\r\n", "[Fields]\r\nf=<messagescount>:<messages[1]>:<messages[2]>\r\n"),
            .Setup = To("602", "123456", "aaaaaaaaaabbbbbbbbbb"),
            .Body = "f=3%3Abbbbbbbbbb%3A" },
        TWebCase { .Name = "TooLongTextSentWholeWithNegativeCharLeft",
            .Definition = Def("MaxLength=160\r\n", "[Fields]\r\nf=<charleft>\r\nmsg=<message>\r\n"),
            .Setup = To("602", "123456", std::string(170, 'x')),
            .Body = "f=%2D10&msg=" + std::string(170, 'x'),
            .Page = "<form action=/send method=post><input name=f><input name=msg></form>" },
        TWebCase { .Name = "MessageLinesJoinedByCrLfAndTheValueTrimmed",
            .Definition = Basic + "[Fields]\r\nf=<message>\r\n",
            .Setup = To("602", "123456", "one\ntwo\n\n"),
            .Body = "f=one%0D%0Atwo" },
        TWebCase { .Name = "OwnPrefixWithoutLeadingZero",
            .Definition = Basic + "[Fields]\r\nf=<myprefix_nozero>\r\n",
            .Setup =
                [](TStSmsSender& s) {
                    To("602", "123456", "x")(s);
                    // The leading zero is dropped, so "0602" is submitted as 602.
                    s.OwnPrefix = "0602";
                },
            .Body = "f=602" },
        TWebCase { .Name = "OwnPrefixWithoutZeroUnchanged",
            .Definition = Basic + "[Fields]\r\nf=<myprefix_nozero>\r\n",
            .Setup =
                [](TStSmsSender& s) {
                    To("602", "123456", "x")(s);
                    // There is no zero in front, so nothing may be cut: the body is the same as
                    // for "0602".
                    s.OwnPrefix = "602";
                },
            .Body = "f=602" },
        TWebCase { .Name = "OwnNumberReplacedInsideTheMessageButNotTheNumber",
            .Definition = Basic + "[Fields]\r\nf=<message>\r\n",
            .Setup =
                [](TStSmsSender& s) {
                    // The message text is expanded for <mynumber>, giving 777, while <number>
                    // inside it must go out as typed, encoded as %3Cnumber%3E, rather than turn
                    // into 123456.
                    To("602", "123456", "Call <mynumber>, not <number>")(s);
                    s.OwnNumber = "777";
                },
            .Body = "f=Call+777%2C+not+%3Cnumber%3E" },
        TWebCase { .Name = "NormalTypeAndPrefixWithoutSubstitution",
            .Definition
            = Basic + "[Substs]\r\nNormal=Std\r\nDisplay=Flash\r\n[Fields]\r\nf=<type><prefix>\r\n",
            .Setup = To("602", "123456", "x"),
            .Body = "f=Std602" },
        TWebCase { .Name = "DiacriticsStripped",
            .Definition = Basic + "[Fields]\r\nf=<message>\r\n",
            .Setup =
                [](TStSmsSender& s) {
                    // One byte stands for one letter, so 16 bytes in give the 16 characters of
                    // "Prilis zlutoucky". The letter after an escape must not be a hexadecimal
                    // digit, or it would be read as part of the escape.
                    To("602", "123456", "P\xF8\xEDli\x9A \x9Elu\x9Dou\xE8k\xFD")(s);
                    // Without this option the byte is submitted unchanged, as the next row shows
                    // with \xE8 becoming %E8.
                    s.Options = { soStripDiacritic };
                },
            .Body = "f=Prilis+zlutoucky" },
        TWebCase { .Name = "DiacriticsKeptByDefault",
            .Definition = Basic + "[Fields]\r\nf=<message>\r\n",
            .Setup = To("602", "123456", "\xE8"),
            .Body = "f=%E8" },
        TWebCase { .Name = "TimeoutWithSeconds",
            .Definition = Basic,
            .Setup = To("602", "123456", "x"),
            .Answer = "Please WAIT 30 seconds",
            .Result = 2,
            .Body = "f=page",
            .SmsTimeOut = 30 },
        TWebCase { .Name = "TimeoutFollowedByLetter",
            .Definition = Basic,
            .Setup = To("602", "123456", "x"),
            .Answer = "waitless",
            .Result = 2,
            .Body = "f=page",
            .SmsTimeOut = 10 },
        TWebCase { .Name = "SuccessWinsOverWait",
            .Definition
            = "[Main]\r\nGateURL={url}\r\n[Messages]\r\nSentOk=accepted|queued\r\nTimeout=wait\r\n"
              "[Prefixes]\r\n602=6\r\n",
            .Setup = To("602", "123456", "x"),
            .Answer = "QUEUED, but wait 30 s next time",
            .Result = 0,
            .Body = "f=page" },
        TWebCase { .Name = "LeadingBarGivesAnEmptyEntryThatNeverMatches",
            .Definition = "[Main]\r\nGateURL={url}\r\n[Messages]\r\nSentOk=|\r\n[Prefixes]\r\n602=6\r\n",
            .Setup = To("602", "123456", "x"),
            .Answer = "anything",
            .Result = 1,
            .Body = "f=page" },
        TWebCase {
            .Name = "AnswerNotRecognised",
            .Definition = Basic,
            .Setup = To("602", "123456", "x"),
            .Answer = "Error 17",
            .Result = 1,
            .Body = "f=page",
        },
        TWebCase {
            .Name = "ShortNumberNotSent",
            .Definition = Basic,
            .Setup = To("602", "12345", "x"),
            .Result = 1,
        },
        TWebCase {
            .Name = "EmptyMessageNotSent",
            .Definition = Basic,
            .Setup = To("602", "123456", ""),
            .Result = 1,
        },
        TWebCase {
            .Name = "UnknownPrefixNotSent",
            .Definition = Basic,
            .Setup = To("999", "123456", "x"),
            .Result = 1,
        },
        TWebCase { .Name = "ExtremeLengthsCutToASaneRange",
            .Definition = Def("MaxLength=-2147483648\r\nMessageLength=-2147483648\r\n",
                "[Fields]\r\nf=<charleft>:<messagescount>:<messages[0]>\r\n"),
            .Setup = To("602", "123456", "abc"),
            .Body = "f=%2D3%3A0%3A" },
        TWebCase { .Name = "HugeLengthsCutToASaneRange",
            .Definition = Def("MaxLength=2147483647\r\nMessageLength=2147483647\r\n",
                "[Fields]\r\nf=<charleft>:<messagescount>:<messages[0]>\r\n"),
            .Setup = To("602", "123456", "abc"),
            .Body = "f=999997%3A1%3Aabc" },
        TWebCase { .Name = "FieldKeyWithAccentedCapitals",
            .Definition = Basic + "[Fields]\r\nZPR\xC1VA=<message>\r\n",
            .Setup = To("602", "123456", "x"),
            .Body = "ZPR%C1VA=x",
            .Page = "<form action=/send method=post><input name=\"ZPR\xC1VA\" value=page></form>" },
        TWebCase { .Name = "LengthZeroTakesAnEmptyNumber",
            .Definition = Basic + "[Fields]\r\nf=<number>.\r\n",
            .Setup = To("700", "", "x"),
            .Body = "f=%2E" }),
    [](const testing::TestParamInfo<TWebCase>& info) { return info.param.Name; });

TEST_F(SmsSenderTest, PrefixTableAcrossTwoDefinitions)
{
    // The capital A of the answer meets "a" in SentOk, so the match must ignore case.
    Serve(StandardPage, "sent by A");
    // b.def also serves 602 but points to another address, so a successful send proves that A.def
    // was taken.
    Definitions({ { "b.def", "[Main]\r\nGateURL=http://127.0.0.1:1/\r\n[Prefixes]\r\n602=0\r\n603=abc\r\n" },
        { "A.def",
            "[Main]\r\nGateURL={url}\r\n[Messages]\r\nSentOk=sent by "
            "a\r\n[Prefixes]\r\n601=6\r\n602=6\r\n" } });

    // The table is ordered by prefix, and equal prefixes keep the order of the files: 602 comes
    // from A.def with length 6, then from b.def with length 0. The three lists run in parallel, so
    // index 2 is the 602 of b.def.
    EXPECT_EQ(Sender.Prefixes().Text(), "601\r\n602\r\n602\r\n603\r\n");
    EXPECT_EQ(Sender.PrefixLengths().Text(), "6\r\n6\r\n0\r\nabc\r\n");
    EXPECT_EQ(Sender.PrefixFiles()[2], Dir.File("b.def"));
    EXPECT_EQ(Sender.FindDefinition("602"), Dir.File("A.def"));
    // A prefix without a definition gives the empty string rather than an exception.
    EXPECT_EQ(Sender.FindDefinition("999"), "");

    // The length comes from the first entry found, so five digits fail for 602 even though b.def
    // asks for no length. The "abc" of 603 counts as 0, so both the empty number and "1" pass. A
    // prefix without a definition passes here as well; it is Send that refuses it.
    const struct {
        const char* Prefix;
        const char* Number;
        bool Valid;
    } numbers[] = { { "602", "123456", true }, { "602", "12345", false }, { "603", "", true },
        { "603", "1", true }, { "999", "42", true }, { "999", "", true } };
    for (const auto& n : numbers)
        EXPECT_EQ(Sender.NumberValid(n.Prefix, n.Number), n.Valid) << n.Prefix << " " << n.Number;
    EXPECT_EQ(Sender.NumberLength("603"), 0);

    Sender.Prefix = "602";
    Sender.Number = "12345";
    Sender.Message.SetText("x");
    // The invalid number stops the send before the form page is fetched.
    EXPECT_EQ(Sender.Send(), 1);
    EXPECT_TRUE(Http->Requests().empty());
    Sender.Number = "123456";
    EXPECT_EQ(Sender.Send(), 0);
    EXPECT_EQ(Submitted(), "f=page\r\n");
}

TEST_F(SmsSenderTest, SplitText)
{
    // A part holds PartLength minus Reserve characters: 5-3 = 2 cuts "abcdef" into ab, cd and ef,
    // and 5-2 = 3 leaves a last part of one letter. At zero or below, the text stays whole. In the
    // last two rows a plain int subtraction would overflow: the smallest int minus 25, and the
    // largest plus 5. Empty text gives no part at all, not one empty part.
    const struct {
        std::string Text;
        int PartLength;
        int Reserve;
        std::string Parts;
    } cases[] = { { "", 10, 0, "" }, { "abc", 0, 0, "abc\r\n" }, { "abc", 5, 5, "abc\r\n" },
        { "aaaaaaaaaabbbbbbbbbbccccc", 10, 0, "aaaaaaaaaa\r\nbbbbbbbbbb\r\nccccc\r\n" },
        { "abcdef", 5, 3, "ab\r\ncd\r\nef\r\n" }, { "abcdefg", 5, 2, "abc\r\ndef\r\ng\r\n" },
        { "abc", -2147483647 - 1, 25, "abc\r\n" }, { "abc", 2147483647, -5, "abc\r\n" } };
    for (const auto& c : cases)
        EXPECT_EQ(TStSmsSender::SplitText(c.Text, c.PartLength, c.Reserve).Text(), c.Parts) << c.Text;
}

TEST_F(SmsSenderTest, ResponseFileCollectsEveryAnswerInNewFolders)
{
    Serve(StandardPage, "answer: sent");
    Definitions({ { "gate.def", Basic } });
    To("602", "123456", "x")(Sender);
    // Neither logs nor sms exists yet, so the send has to create both. The two answers then stand
    // one after the other, each closed by a line break.
    Sender.ResponseFile = Dir.File("logs/sms/answers.txt");
    EXPECT_EQ(Sender.Send(), 0);
    EXPECT_EQ(Sender.Send(), 0);
    EXPECT_EQ(ReadFile(Sender.ResponseFile), "answer: sent\r\nanswer: sent\r\n");

    // A response file that cannot be written leaves the outcome to the answer and is reported.
    std::vector<std::string> warnings;
    Sender.OnWarning = [&](const TStWebFormDef&, const std::string& Message) { warnings.push_back(Message); };
    // gate.def is a regular file, so no folder of that name can be made and the write must fail.
    Sender.ResponseFile = Dir.File("gate.def/answers.txt");
    // Two submissions are already recorded; without this, Submitted would return the first of them
    // and prove nothing about the third send.
    Http->ClearRequests();
    EXPECT_EQ(Sender.Send(), 0);
    EXPECT_EQ(Submitted(), "f=page\r\n");
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find(Sender.ResponseFile), std::string::npos) << warnings[0];
}

TEST_F(SmsSenderTest, UnreadableDefinitionIsSkippedAndTheOthersServe)
{
    Serve(StandardPage, "sent");
    std::vector<std::string> warnings;
    // Attached before Definitions, because the listing itself reports the protected file.
    Sender.OnWarning = [&](const TStWebFormDef&, const std::string& Message) { warnings.push_back(Message); };
    // The header marks the text as protected and the sender has been given no password, which ends
    // in "Bad password!".
    WriteFile(Dir.File("a.def"), std::string(ProtectedHeader) + "00FF\r\n");
    Definitions({ { "b.def", Basic } });
    EXPECT_EQ(Sender.Prefixes().Text(), "602\r\n700\r\n");
    ASSERT_EQ(warnings.size(), 1u);
    // Position 0 means that the warning begins with this text; what follows it is left open.
    EXPECT_EQ(warnings[0].find("The definition " + Dir.File("a.def") + " is skipped: Bad password!"), 0u);

    To("602", "123456", "x")(Sender);
    EXPECT_EQ(Sender.Send(), 0);
    EXPECT_EQ(Sender.FindDefinition("602"), Dir.File("b.def"));
    // Neither the send nor the lookup reports a.def again.
    EXPECT_EQ(warnings.size(), 1u);

    // A definition protected after the listing is passed over at the next look, and reported once.
    WriteFile(Dir.File("b.def"), std::string(ProtectedHeader) + "00FF\r\n");
    Http->ClearRequests();
    // b.def was the last readable definition for 602, so the send now fails before any request.
    EXPECT_EQ(Sender.Send(), 1);
    EXPECT_TRUE(Http->Requests().empty());
    EXPECT_EQ(Sender.Send(), 1);
    // One warning for a.def and one for b.def; the repeated Send adds none.
    EXPECT_EQ(warnings.size(), 2u);
}

TEST_F(SmsSenderTest, EveryKindOfEditIsSeenAtTheNextLookup)
{
    Serve(StandardPage, "sent");
    Definitions({ { "a.def", Basic }, { "b.def", Basic } });
    // Both files serve 602, and the first in order wins.
    EXPECT_EQ(Sender.FindDefinition("602"), Dir.File("a.def"));
    const std::string url = Http->Url("/page");
    // With the 602 line taken out of a.def, a lookup of 602 has to move on to b.def.
    const std::string only700 = ReplaceAll(ReplaceAll(Basic, "{url}", url), "602=6\r\n", "");

    // In place, twice within the clock tick, the size unchanged the second time.
    WriteFile(Dir.File("a.def"), only700);
    EXPECT_EQ(Sender.FindDefinition("602"), Dir.File("b.def"));
    // "700=0" and "602=6" have five characters each, so the size cannot betray the change, and the
    // time stamp may not either.
    WriteFile(Dir.File("a.def"), ReplaceAll(only700, "700=0", "602=6"));
    EXPECT_EQ(Sender.FindDefinition("602"), Dir.File("a.def"));
    // Replaced by a rename, as editors save.
    WriteFile(Dir.File("new.tmp"), only700);
    // The name now leads to another file, so what was remembered about the old one must not be
    // used.
    std::filesystem::rename(Dir.File("new.tmp"), Dir.File("a.def"));
    EXPECT_EQ(Sender.FindDefinition("602"), Dir.File("b.def"));
    // Removed, then written again.
    std::filesystem::remove(Dir.File("b.def"));
    // a.def serves just 700 by now, so with b.def gone nothing is left for 602.
    EXPECT_EQ(Sender.FindDefinition("602"), "");
    WriteFile(Dir.File("b.def"), ReplaceAll(Basic, "{url}", url));
    // b.def was listed before, so its return is noticed without a Refresh.
    EXPECT_EQ(Sender.FindDefinition("602"), Dir.File("b.def"));
    // A definition new to the folder waits for the next Refresh.
    WriteFile(Dir.File("0.def"), ReplaceAll(Basic, "{url}", url));
    // "0.def" sorts before "b.def" and would win if it were listed.
    EXPECT_EQ(Sender.FindDefinition("602"), Dir.File("b.def"));
    Sender.Refresh();
    EXPECT_EQ(Sender.FindDefinition("602"), Dir.File("0.def"));
}

TEST_F(SmsSenderTest, FolderMovedAwayAndBackIsLookedAtFileByFile)
{
    // Moving the folder ends its watch; from then on every search looks at every file.
    Serve(StandardPage, "sent");
    Definitions({ { "a.def", Basic } });
    EXPECT_EQ(Sender.FindDefinition("700"), Dir.File("a.def"));
    // The listed paths lead nowhere while the folder has its other name, so the lookup must come
    // back empty instead of answering from memory.
    std::filesystem::rename(Dir.Path(), Dir.Path() + ".moved");
    EXPECT_EQ(Sender.FindDefinition("700"), "");
    std::filesystem::rename(Dir.Path() + ".moved", Dir.Path());
    // The old paths work again, and no Refresh is needed.
    EXPECT_EQ(Sender.FindDefinition("700"), Dir.File("a.def"));
    WriteFile(
        Dir.File("a.def"), ReplaceAll(ReplaceAll(Basic, "{url}", Http->Url("/page")), "700=0", "7010=0"));
    // The lost watch must not hide an edit made after the return: 700 is gone and 7010 has taken
    // its place.
    EXPECT_EQ(Sender.FindDefinition("700"), "");
    EXPECT_EQ(Sender.FindDefinition("7010"), Dir.File("a.def"));
}

TEST_F(SmsSenderTest, DefinitionBehindALinkIsLookedAtEveryTime)
{
    Serve(StandardPage, "sent");
    // The real file lives in a second folder, so editing it changes nothing inside DefsDir.
    TTempDir elsewhere;
    const std::string url = Http->Url("/page");
    WriteFile(elsewhere.File("real.def"), ReplaceAll(Basic, "{url}", url));
    std::filesystem::create_symlink(elsewhere.File("real.def"), Dir.File("link.def"));
    // Definitions writes plain files, so the link is made by hand and listed here.
    Sender.Refresh();
    EXPECT_EQ(Sender.FindDefinition("700"), Dir.File("link.def"));
    WriteFile(elsewhere.File("real.def"), ReplaceAll(ReplaceAll(Basic, "{url}", url), "700=0", "701=0"));
    EXPECT_EQ(Sender.FindDefinition("700"), "");
    // The result names the link, not the file it leads to.
    EXPECT_EQ(Sender.FindDefinition("701"), Dir.File("link.def"));
}

TEST_F(SmsSenderTest, DefinitionEditsTakeEffectAtTheNextSend)
{
    Serve(StandardPage, "sent");
    Definitions({ { "gate.def", Basic } });
    To("602", "123456", "x")(Sender);
    EXPECT_EQ(Sender.Send(), 0);

    // Written without a Refresh: the next send reads the file as it is now.
    WriteFile(Dir.File("gate.def"),
        ReplaceAll(ReplaceAll(Basic, "{url}", Http->Url("/page")), "SentOk=sent", "SentOk=delivered"));
    // Otherwise Submitted would find the body of the first send.
    Http->ClearRequests();
    // The server still answers "sent", but the definition now looks for "delivered": the form goes
    // out and the result is 1.
    EXPECT_EQ(Sender.Send(), 1);
    EXPECT_EQ(Submitted(), "f=page\r\n");

    std::filesystem::remove(Dir.File("gate.def"));
    Http->ClearRequests();
    // With the file removed no definition serves 602, so this failure, unlike the one before,
    // comes without a request.
    EXPECT_EQ(Sender.Send(), 1);
    EXPECT_EQ(Sender.FindDefinition("602"), "");
    EXPECT_TRUE(Http->Requests().empty());
}

TEST_F(SmsSenderTest, AgentAndAcceptFilesAreReadAsTheyAreAtEverySend)
{
    Serve(StandardPage, "sent");
    Definitions({ { "gate.def", Basic } });
    To("602", "123456", "x")(Sender);
    TTempDir elsewhere;
    // Sends once and returns the two headers of the last request. Clearing first keeps the
    // requests of an earlier send out of the result.
    const auto headersOfASend = [&] {
        Http->ClearRequests();
        EXPECT_EQ(Sender.Send(), 0);
        const std::vector<TRecordedRequest> got = Http->Requests();
        return got.empty() ? std::string() : got.back().Header("User-Agent") + " | " + got.back().Header("Accept");
    };
    // Taken before either file exists; the last step must come back to these values once both are
    // removed.
    const std::string builtIn = headersOfASend();
    // The steps build on each other: the headers expected after one include what the earlier ones
    // left, so their order matters. The second, for instance, changes agents.dat alone and still
    // expects the text/a of the first.
    const struct {
        const char* Step;
        std::function<void()> Edit;
        std::string Headers;
    } steps[] = {
        { "created",
            [&] {
                // The line break at the end must not become part of the header value.
                WriteFile(Dir.File("agents.dat"), "Agent/1\n");
                WriteFile(Dir.File("accept.dat"), "text/a\n");
            },
            "Agent/1 | text/a" },
        { "rewritten in place, the size unchanged", [&] { WriteFile(Dir.File("agents.dat"), "Agent/2\n"); },
            "Agent/2 | text/a" },
        { "replaced by a rename",
            [&] {
                WriteFile(Dir.File("new.tmp"), "text/b\n");
                std::filesystem::rename(Dir.File("new.tmp"), Dir.File("accept.dat"));
            },
            "Agent/2 | text/b" },
        { "replaced by a link",
            [&] {
                WriteFile(elsewhere.File("agents"), "Agent/3\n");
                // create_symlink fails on a name that exists, so the plain file has to go first.
                std::filesystem::remove(Dir.File("agents.dat"));
                std::filesystem::create_symlink(elsewhere.File("agents"), Dir.File("agents.dat"));
            },
            "Agent/3 | text/b" },
        { "edited behind the link", [&] { WriteFile(elsewhere.File("agents"), "Agent/4\n"); }, "Agent/4 | text/b" },
        { "removed",
            [&] {
                // By now this name is a link, and remove deletes the link itself, not the file
                // behind it.
                std::filesystem::remove(Dir.File("agents.dat"));
                std::filesystem::remove(Dir.File("accept.dat"));
            },
            builtIn },
    };
    for (const auto& step : steps) {
        step.Edit();
        EXPECT_EQ(headersOfASend(), step.Headers) << step.Step;
    }
}

// Edits its definition when it is asked for the first field's value, in the middle of a send.
class TEditingSender : public TStSmsSender {
public:
    std::function<void()> Edit;
    std::string ExpandValue(const std::string& Template) override
    {
        // std::exchange empties Edit before the old value is called, so the later fields pass
        // straight to the base and the file is rewritten once.
        if (Edit)
            std::exchange(Edit, nullptr)();
        return TStSmsSender::ExpandValue(Template);
    }
};

TEST_F(SmsSenderTest, DefinitionEditsTakeEffectWithinASend)
{
    Serve("<form action=/send method=post><input name=a><input name=b><input name=c></form>", "sent");
    // Subst feeds two substitutions, <prefix> through [PrefixesSubsts] and <type> through Normal,
    // while C is the template of field c. The template of a is the constant x, whose expansion
    // sets off the edit.
    const auto definition = [&](const std::string& Subst, const std::string& C) {
        return ReplaceAll(Def("",
                              "[Fields]\r\na=x\r\nb=<prefix>\r\nc=" + C + "\r\n[PrefixesSubsts]\r\n602="
                                  + Subst + "\r\n[Substs]\r\nNormal=" + Subst + "\r\n"),
            "{url}", Http->Url("/page"));
    };
    WriteFile(Dir.File("gate.def"), definition("old", "old"));
    // The fixture's Sender lacks the override, so this test has its own sender and sets its folder
    // and listing by hand.
    TEditingSender sender;
    sender.DefsDir = Dir.Path();
    sender.Refresh();
    To("602", "123456", "x")(sender);
    // The template of c and the values of "<prefix>" and "<type>" are read after the edit.
    sender.Edit = [&] { WriteFile(Dir.File("gate.def"), definition("+420", "new<type>")); };
    EXPECT_EQ(sender.Send(), 0);
    // A sender that kept its first reading would give b=old and c=old. Read after the edit, b
    // becomes +420, and c is "new" followed by the new Normal value, with "+" encoded as %2B.
    EXPECT_EQ(Submitted(), "a=x&b=%2B420&c=new%2B420\r\n");
}

TEST_F(SmsSenderTest, OnGetNameComesFirstAndItsExceptionsPass)
{
    Definitions({ { "gate.def", Basic } });
    // Two digits are too few for 602, so the send is refused; the handler must have run before
    // that check.
    To("602", "12", "x")(Sender);
    std::string asked;
    Sender.OnGetName
        = [&](TStSmsSender&, const std::string& Prefix, const std::string& Number, std::string& Name,
              std::string& Group) { asked = Prefix + "/" + Number + "/" + Name + Group; };
    EXPECT_EQ(Sender.Send(), 1);
    // Name and Group reach the handler empty, hence nothing after the second slash.
    EXPECT_EQ(asked, "602/12/");

    Sender.OnGetName = [](TStSmsSender&, const std::string&, const std::string&, std::string&, std::string&) {
        throw std::runtime_error("address book");
    };
    // The handler's exception reaches the caller instead of turning into result 1.
    EXPECT_THROW(Sender.Send(), std::runtime_error);
}

TEST_F(SmsSenderTest, AsMailWithoutAnAddressPatternSendsByTheWebForm)
{
    Serve(StandardPage, "sent");
    Definitions({ { "gate.def", Basic } });
    To("602", "123456", "x")(Sender);
    // The definition has no [Email] section, so there is nothing to build an address from and the
    // web form is used in spite of the flag.
    Sender.SendAsMail = true;
    EXPECT_EQ(Sender.Send(), 0);
    EXPECT_EQ(Submitted(), "f=page\r\n");
}

// The subject header and the body of a received message.
std::pair<std::string, std::string> SubjectAndBody(const TReceivedMail& Mail)
{
    // The first blank line ends the headers; a blank line later on belongs to the body.
    const std::size_t split = Mail.Content.find("\r\n\r\n");
    const std::string headers = Mail.Content.substr(0, split);
    const std::size_t subject = headers.find("Subject: ");
    const std::size_t end = headers.find("\r\n", subject);
    // Nine is the length of "Subject: ", and four that of the "\r\n\r\n" between headers and body.
    return { headers.substr(subject + 9, end - subject - 9), Mail.Content.substr(split + 4) };
}

// Points the sender at an SMTP server that lives as long as one test. Smtp is a member and thus
// exists before SetUp asks for its port.
class SmsSenderMailTest : public SmsSenderTest {
protected:
    void SetUp() override
    {
        SmsSenderTest::SetUp();
        Sender.SendAsMail = true;
        Sender.Host = "127.0.0.1";
        Sender.Port = Smtp.Port();
    }

    TSmtpFixture Smtp;
};

TEST_F(SmsSenderMailTest, PartsFitTheAddressIntoThePartLength)
{
    // The address has 25 characters, so parts of 40 leave 15 for the text.
    Definitions({ { "gate.def",
        "[Email]\r\nFormat=<prefix><number>@smsgate.example\r\nMessageLength=40\r\n[Prefixes]\r\n602=6\r\n"
        "[PrefixesSubsts]\r\n602=+420602\r\n" } });
    // The 40 letters in parts of 15 give 15 + 15 + 10, hence three mails. The definition
    // substitutes +420602 for 602, yet the expected address has the plain prefix: the substitution
    // does not apply to it.
    To("602", "123456", "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMN")(Sender);
    // This cannot serve as a sender address, so the mails must carry the default one.
    Sender.FromMail = "not-an-address";

    EXPECT_EQ(Sender.Send(), 0);
    const std::vector<TReceivedMail> mails = Smtp.Messages();
    // The loop below indexes expected, which has three entries, so a wrong count has to stop the
    // test here.
    ASSERT_EQ(mails.size(), 3u);
    const std::pair<std::string, std::string> expected[] = { { "(1/3)", "abcdefghijklmno\r\n" },
        { "(2/3)", "pqrstuvwxyzABCD\r\n" }, { "(3/3)", "EFGHIJKLMN\r\n" } };
    for (std::size_t i = 0; i < mails.size(); ++i) {
        EXPECT_EQ(mails[i].MailFrom, "sms@quillworks.example");
        EXPECT_EQ(mails[i].RcptTos, std::vector<std::string> { "602123456@smsgate.example" });
        EXPECT_EQ(SubjectAndBody(mails[i]), expected[i]);
    }
    // The parts can still be read after the send.
    EXPECT_EQ(Sender.Parts().Count(), 3);
}

TEST_F(SmsSenderMailTest, OneMailWithoutPartLength)
{
    Definitions(
        { { "gate.def", "[Email]\r\nFormat=sms-<number>@smsgate.example\r\n[Prefixes]\r\n602=6\r\n" } });
    // No MessageLength means no splitting, so the subject reads (1/1). The single "\n" arrives as
    // "\r\n", and a valid FromMail is used unchanged.
    To("602", "123456", "Hello\nthere")(Sender);
    Sender.FromMail = "me@example.org";

    EXPECT_EQ(Sender.Send(), 0);
    const std::vector<TReceivedMail> mails = Smtp.Messages();
    ASSERT_EQ(mails.size(), 1u);
    EXPECT_EQ(mails[0].MailFrom, "me@example.org");
    EXPECT_EQ(mails[0].RcptTos, std::vector<std::string> { "sms-123456@smsgate.example" });
    EXPECT_EQ(
        SubjectAndBody(mails[0]), std::make_pair(std::string("(1/1)"), std::string("Hello\r\nthere\r\n")));
}

TEST_F(SmsSenderMailTest, EmptyTextIsAnErrorAndSendsNothing)
{
    // A length of 40 allows splitting and 0 does not; an empty text must be refused both ways.
    // Each round overwrites gate.def and lists it again.
    for (const char* length : { "40", "0" }) {
        Definitions({ { "gate.def",
            std::string("[Email]\r\nFormat=<number>@smsgate.example\r\nMessageLength=") + length
                + "\r\n[Prefixes]\r\n602=6\r\n" } });
        To("602", "123456", "")(Sender);
        EXPECT_EQ(Sender.Send(), 1) << length;
    }
    EXPECT_TRUE(Smtp.Messages().empty());
}

TEST_F(SmsSenderMailTest, UnreachableServerIsAnError)
{
    Definitions({ { "gate.def", "[Email]\r\nFormat=<number>@smsgate.example\r\n[Prefixes]\r\n602=6\r\n" } });
    To("602", "123456", "x")(Sender);
    // Replaces the port set in SetUp, so the connection fails and Send has to return 1 rather than
    // throw.
    Sender.Port = UnusedPort();
    EXPECT_EQ(Sender.Send(), 1);
}

} // namespace
