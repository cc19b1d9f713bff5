/*
 * Exercises TStWebForm at two levels: whole sends against a recording HTTP server, and plain
 * parsing through ParseForm with no transfer at all. A server test sets its routes, configures the
 * form, runs SendForm and then compares the recorded requests, in order, and the final answer kept
 * in StringResult. A send first fetches the page, then collects the chosen form's fields, lets
 * OnGetFormValue replace their values and submits them, going on with the answer when repeats are
 * asked for. The parameterised tests take their pages and expectations from tables, so most new
 * cases are a new row. Request counts start at zero in each test, which relies on the base fixture
 * handing over an empty record.
 */
#include "engine/StWebForm.h"

#include <gtest/gtest.h>

#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "base/CodePage.h"
#include "tests/fixtures/HttpSuiteTest.h"
#include "tests/fixtures/TestServers.h"

namespace {

// One request as the fixture must have received it.
struct TExpected {
    // These three parts are what ExpectRequests compares. Headers are left to the tests that care
    // about them, since their full set depends on the transport.
    std::string Method {};
    std::string Path {};
    std::string Body {};
};

// Adds a comparison of the whole request record to the shared server fixture. The helper is
// static, so it works only as long as Http is static as well.
class WebFormTest : public THttpSuiteTest {
protected:
    // Compares number, order and content of the requests since the record was last empty. The page
    // fetch counts too, so an expectation normally starts with it.
    static void ExpectRequests(const std::vector<TExpected>& Expected)
    {
        // One copy serves the whole comparison, so the size and the elements belong to the same
        // moment.
        const std::vector<TRecordedRequest> got = Http->Requests();
        // A differing count ends the helper here, before the loop could index Expected past its
        // end. ASSERT leaves just this function, so the calling test still runs its remaining
        // checks.
        ASSERT_EQ(got.size(), Expected.size());
        for (std::size_t i = 0; i < got.size(); ++i) {
            // Puts the position into failure messages, because the three checks read the same for
            // each request.
            SCOPED_TRACE("request " + std::to_string(i));
            EXPECT_EQ(got[i].Method, Expected[i].Method);
            EXPECT_EQ(got[i].Path, Expected[i].Path);
            EXPECT_EQ(got[i].Body, Expected[i].Body);
        }
    }
};

// One row for SendForm. The defaults stand for the plainest send: the page is fetched by GET, its
// first form is submitted once, and the values come from the page. A row names just what differs
// from that.
struct TSubmitCase {
    const char* Name = "";
    // The page at /sms/index.html; further routes answer the submissions.
    std::string Page {};
    // These routes are placed ahead of the page's own route, so a row can answer a POST to the
    // page's path differently from the fetch.
    std::vector<THttpRoute> Answers {};
    // Counts from zero over the real form tags, so 1 picks the second form. Forms inside comments
    // or scripts do not count.
    int FormIndex = 0;
    // Submissions after the first one: 0 sends once, 1 up to twice. A negative number sends
    // nothing and does not even fetch the page. Repeats end early when an answer has no form at
    // the chosen index.
    int RepeatNum = 0;
    // When this is not empty, the page itself is fetched by POST with this text as the body; CR LF
    // is added behind it. The form's own submission is not affected.
    std::string PostParams {};
    // Values the owner gives, by field name.
    std::map<std::string, std::string> Filled {};
    // Holds the page fetch as well as the submissions. An empty list therefore claims that nothing
    // was sent at all.
    std::vector<TExpected> Expected {};
    std::string Result {};
};

// The testing::Test base already comes in through WebFormTest, so the parameter is added with
// WithParamInterface; TestWithParam would bring in a second one.
class WebFormSubmitTest : public WebFormTest, public testing::WithParamInterface<TSubmitCase> { };

// Runs a row from page fetch to final answer. Both ends are checked, because a send can reach the
// right addresses and still keep the wrong answer, or the other way round.
TEST_P(WebFormSubmitTest, SendsExactlyTheseRequests)
{
    // The reference stays valid for the whole test, which the handler below needs because it
    // captures row by reference.
    const TSubmitCase& row = GetParam();
    std::vector<THttpRoute> routes = row.Answers;
    // The page goes last because the first matching route answers. PageFetchedWithPostParams
    // depends on it: its POST route for the same path has to win over the "unused" page, whose
    // empty method fits any request.
    routes.push_back(Route("", "/sms/index.html", row.Page));
    Http->SetRoutes(routes);

    TStWebForm form;
    // The query must reach the server with the fetch but must not leak into the submission. With
    // no action and a=1, the second request is /sms/index.html?a=1, without x=1.
    form.FormURL = Http->Url("/sms/index.html?x=1");
    form.FormIndex = row.FormIndex;
    form.RepeatNum = row.RepeatNum;
    form.PostParams = row.PostParams;
    // Value arrives holding what the page gave and is written just for fields named in the row.
    // Others keep the page's value, as k=keep does in OwnerValuesTrimmedAndEncoded.
    form.OnGetFormValue = [&](TStWebForm&, const std::string& Name, std::string& Value, int) {
        const auto it = row.Filled.find(Name);
        if (it != row.Filled.end())
            Value = it->second;
    };
    form.SendForm();

    ExpectRequests(row.Expected);
    // The result is the last answer received, whatever its content. When a form without action
    // goes back to its page by GET, that is the page's own text again.
    EXPECT_EQ(form.StringResult(), row.Result);
}

// A POST body ends in CR LF and a GET query does not: a=1 plus CR LF against ?a=1. Encoding turns
// a blank into + and also escapes . - _ and *, so "1.5-_*" becomes 1%2E5%2D%5F%2A; owner values
// lose outer blanks first. Names differing in case are one field and the first wins, so a=1 and
// A=2 send a=1. Image, button and reset inputs and nameless ones are passed over, while textarea
// and select go out empty. A GET appends its ? even without fields or behind an existing query,
// giving /act?id=3?.
INSTANTIATE_TEST_SUITE_P(Cases, WebFormSubmitTest,
    testing::Values(
        TSubmitCase { .Name = "SecondFormByIndex",
            .Page = "<form action=/one><input name=first value=1></form>"
                    "<FORM ACTION=\"/two\" METHOD=post><input name=g value=\"a b\"><input name=h></form>",
            .Answers = { Route("POST", "/two", "done") },
            .FormIndex = 1,
            .Expected = { { "GET", "/sms/index.html?x=1", "" }, { "POST", "/two", "g=a+b&h=\r\n" } },
            .Result = "done" },
        TSubmitCase { .Name = "FormInCommentNotCounted",
            .Page = "<!-- <form action=/hidden><input name=c value=1></form> -->"
                    "<form action=/real method=post><input name=r value=2></form>",
            .Answers = { Route("POST", "/real", "ok") },
            .Expected = { { "GET", "/sms/index.html?x=1", "" }, { "POST", "/real", "r=2\r\n" } },
            .Result = "ok" },
        TSubmitCase { .Name = "FormInScriptIgnored",
            .Page = "<script>document.write('<form action=/js><input name=j>')</script>"
                    "<form action=/real><input name=r value=2></form>",
            .Answers = { Route("", "/real", "ok") },
            .Expected = { { "GET", "/sms/index.html?x=1", "" }, { "GET", "/real?r=2", "" } },
            .Result = "ok" },
        TSubmitCase { .Name = "MethodWithCapitalAndBlankPosts",
            .Page = "<form action=/p method=\"Post \"><input name=a value=1></form>",
            .Answers = { Route("POST", "/p", "ok") },
            .Expected = { { "GET", "/sms/index.html?x=1", "" }, { "POST", "/p", "a=1\r\n" } },
            .Result = "ok" },
        TSubmitCase { .Name = "RelativeActionBesidePage",
            .Page = "<form action=send.php><input name=a value=1></form>",
            .Answers = { Route("", "/sms/send.php", "ok") },
            .Expected = { { "GET", "/sms/index.html?x=1", "" }, { "GET", "/sms/send.php?a=1", "" } },
            .Result = "ok" },
        TSubmitCase { .Name = "RootActionKeepsHostAndPort",
            .Page = "<form action=/cgi/send><input name=a value=1></form>",
            .Answers = { Route("", "/cgi/send", "ok") },
            .Expected = { { "GET", "/sms/index.html?x=1", "" }, { "GET", "/cgi/send?a=1", "" } },
            .Result = "ok" },
        TSubmitCase { .Name = "AbsoluteActionUnchanged",
            .Page = "<form action=\"HTTP://127.0.0.1:{{port}}/x\"><input name=a value=1></form>",
            .Answers = { Route("", "/x", "ok") },
            .Expected = { { "GET", "/sms/index.html?x=1", "" }, { "GET", "/x?a=1", "" } },
            .Result = "ok" },
        TSubmitCase { .Name = "EncodedGetQuery",
            .Page = "<form action=/act><input name=n value=\"a b\"><input name=m value=\"x&y\"></form>",
            .Answers = { Route("", "/act", "ok") },
            .Expected = { { "GET", "/sms/index.html?x=1", "" }, { "GET", "/act?n=a+b&m=x%26y", "" } },
            .Result = "ok" },
        TSubmitCase { .Name = "OwnerValuesTrimmedAndEncoded",
            .Page = "<form action=/act><input name=n value=old><input name=k value=keep></form>",
            .Answers = { Route("", "/act", "ok") },
            .Filled = { { "n", "  p\xF8\xEDli\x9A 1.5-_*  " } },
            .Expected = { { "GET", "/sms/index.html?x=1", "" },
                { "GET", "/act?n=p%F8%EDli%9A+1%2E5%2D%5F%2A&k=keep", "" } },
            .Result = "ok" },
        TSubmitCase { .Name = "GetWithoutFieldsStillAppendsQuestionMark",
            .Page = "<form action=\"/act?id=3\"></form>",
            .Answers = { Route("", "/act?id=3?", "ok") },
            .Expected = { { "GET", "/sms/index.html?x=1", "" }, { "GET", "/act?id=3?", "" } },
            .Result = "ok" },
        TSubmitCase { .Name = "NoActionGetGoesToPageWithoutQuery",
            .Page = "<form><input name=a value=1></form>",
            .Expected = { { "GET", "/sms/index.html?x=1", "" }, { "GET", "/sms/index.html?a=1", "" } },
            .Result = "<form><input name=a value=1></form>" },
        TSubmitCase { .Name = "NoActionPostGoesToPageWithoutQuery",
            .Page = "<form method=post><input name=a value=1></form>",
            .Answers = { Route("POST", "/sms/index.html", "posted") },
            .Expected = { { "GET", "/sms/index.html?x=1", "" }, { "POST", "/sms/index.html", "a=1\r\n" } },
            .Result = "posted" },
        TSubmitCase { .Name = "FirstOfSameNameKept",
            .Page = "<form action=/act method=post><input name=a value=1><input name=A value=2>"
                    "<input type=checkbox name=c value=on><input type=radio name=c value=off></form>",
            .Answers = { Route("POST", "/act", "ok") },
            .Expected = { { "GET", "/sms/index.html?x=1", "" }, { "POST", "/act", "a=1&c=on\r\n" } },
            .Result = "ok" },
        TSubmitCase { .Name = "TypesTakenAndPassedOver",
            .Page = "<form action=/act method=post><input name=plain value=p><input type=IMAGE name=img>"
                    "<input type=button name=btn value=b><input type=reset name=rst><input type=submit "
                    "name=go value=Go>"
                    "<input type=hidden name=h value=1><input type=password name=pw><input type=file name=f>"
                    "<textarea name=t>inside</textarea><select name=s><option value=o>o</option></select>"
                    "<input value=nameless></form>",
            .Answers = { Route("POST", "/act", "ok") },
            .Expected = { { "GET", "/sms/index.html?x=1", "" },
                { "POST", "/act", "plain=p&go=Go&h=1&pw=&f=&t=&s=\r\n" } },
            .Result = "ok" },
        TSubmitCase { .Name = "PageFetchedWithPostParams",
            .Page = "unused",
            .Answers = { Route("POST", "/sms/index.html", "<form action=/act><input name=a></form>"),
                Route("", "/act", "ok") },
            .PostParams = "login=me&pass=x",
            .Expected
            = { { "POST", "/sms/index.html?x=1", "login=me&pass=x\r\n" }, { "GET", "/act?a=", "" } },
            .Result = "ok" },
        TSubmitCase { .Name = "NamesEncodedLikeValues",
            .Page = "<form action=/act method=post><input name=\"a#b\" value=1><input name=\"c&d=e+f\tg\" "
                    "value=2></form>",
            .Answers = { Route("POST", "/act", "ok") },
            .Expected
            = { { "GET", "/sms/index.html?x=1", "" }, { "POST", "/act", "a%23b=1&c%26d%3De%2Bf%09g=2\r\n" } },
            .Result = "ok" },
        TSubmitCase { .Name = "FragmentOfTheActionDroppedBeforeTheQuery",
            .Page = "<form action=\"/act#part\"><input name=a value=1></form>",
            .Answers = { Route("", "/act", "ok") },
            .Expected = { { "GET", "/sms/index.html?x=1", "" }, { "GET", "/act?a=1", "" } },
            .Result = "ok" },
        TSubmitCase { .Name = "RepeatStopsAtAnAnswerWithoutTheForm",
            .Page = "<form action=/s1 method=post><input name=a value=1></form>",
            .Answers = { Route("POST", "/s1", "Thank you, sent.") },
            .RepeatNum = 2,
            .Expected = { { "GET", "/sms/index.html?x=1", "" }, { "POST", "/s1", "a=1\r\n" } },
            .Result = "Thank you, sent." },
        TSubmitCase { .Name = "RepeatStopsWhenOnlyAnotherFormIsLeft",
            .Page = "<form></form><form action=/s1 method=post><input name=a value=1></form>",
            .Answers = { Route("POST", "/s1", "<form action=/search><input name=q></form>") },
            .FormIndex = 1,
            .RepeatNum = 1,
            .Expected = { { "GET", "/sms/index.html?x=1", "" }, { "POST", "/s1", "a=1\r\n" } },
            .Result = "<form action=/search><input name=q></form>" },
        TSubmitCase { .Name = "NegativeRepeatSendsNothing",
            .Page = "<form action=/act><input name=a></form>",
            .RepeatNum = -1,
            .Expected = {},
            .Result = "" }),
    [](const testing::TestParamInfo<TSubmitCase>& info) { return info.param.Name; });

// Follows three linked forms. Fields collected earlier stay for the next submission: /s1 gets a=1,
// the second form adds b=2 while its a=9 loses to the a already held, and the third adds c=3. The
// method is taken afresh from each form, so the last one goes out as a GET with all three fields
// in its query.
TEST_F(WebFormTest, RepeatedSubmissionsParseThePreviousAnswerAndKeepCookies)
{
    // The cookie name is unique to this test: cookies live for the whole process.
    Http->SetRoutes({
        Route("", "/sms/index.html", "<form action=/s1 method=post><input name=a value=1></form>", "",
            { { "Set-Cookie", "repeat=r7; Path=/" } }),
        Route("POST", "/s1",
            "<form action=/s2 method=post><input name=b value=2><input name=a value=9></form>", "repeat=r7"),
        Route("POST", "/s2", "<form action=/s3><input name=c value=3></form>", "repeat=r7"),
        Route("", "/s3", "all done", "repeat=r7"),
    });
    TStWebForm form;
    form.FormURL = Http->Url("/sms/index.html");
    // Two repeats make three submissions, four requests with the page fetch.
    form.RepeatNum = 2;
    form.SendForm();

    ExpectRequests({ { "GET", "/sms/index.html", "" }, { "POST", "/s1", "a=1\r\n" },
        { "POST", "/s2", "a=1&b=2\r\n" }, { "GET", "/s3?a=1&b=2&c=3", "" } });
    EXPECT_EQ(form.StringResult(), "all done");
    const std::vector<TRecordedRequest> got = Http->Requests();
    // Starts at 1 because request 0 is the page fetch. The Referer stays the first page's address
    // for all submissions, even when the form came from the answer of /s1 or /s2.
    for (std::size_t i = 1; i < got.size(); ++i)
        EXPECT_EQ(got[i].Header("Referer"), Http->Url("/sms/index.html"));
    // The list keeps the order in which names were first seen, with CR LF behind each one. The
    // second a leaves no trace.
    EXPECT_EQ(form.Fields.Text(), "a\r\nb\r\nc\r\n");
}

// The fragment must be gone in three places: the fetch, the address a form without action falls
// back to, and the Referer. With it left on, the query would land behind #top and never be sent.
TEST_F(WebFormTest, FragmentOfThePageAddressEndsItsPath)
{
    Http->SetRoutes({ Route("", "/sms/index.html", "<form><input name=a value=1></form>") });
    TStWebForm form;
    form.FormURL = Http->Url("/sms/index.html#top");
    form.SendForm();
    ExpectRequests({ { "GET", "/sms/index.html", "" }, { "GET", "/sms/index.html?a=1", "" } });
    EXPECT_EQ(Http->Requests()[1].Header("Referer"), Http->Url("/sms/index.html"));
}

// Pins both sides of the limit: 21 is refused with an exception and 20 is accepted.
TEST_F(WebFormTest, RepeatAboveTwentyRefusedBeforeAnyTransfer)
{
    Http->SetRoutes({ Route("", "/sms/index.html", "<form action=/act><input name=a></form>") });
    TStWebForm form;
    form.FormURL = Http->Url("/sms/index.html");
    form.RepeatNum = 21;
    EXPECT_THROW(form.SendForm(), std::invalid_argument);
    // An empty record shows that the number is checked before the page is fetched, so a refused
    // send has no effect on the server.
    EXPECT_TRUE(Http->Requests().empty());
    form.RepeatNum = 20;
    form.SendForm();
    // One page fetch and one submission, although 20 repeats are allowed: /act has no route, and
    // the answer to it holds no form to go on with.
    EXPECT_EQ(Http->Requests().size(), 2u);
}

// Checks the headers of a single submission and the order in which the owner is asked for values.
TEST_F(WebFormTest, OneSubmissionCarriesRefererWithoutQueryAndIndexes)
{
    Http->SetRoutes({
        Route("", "/sms/index.html", "<form action=/act method=post><input name=a><input name=b></form>"),
        Route("POST", "/act", "ok"),
    });
    TStWebForm form;
    form.FormURL = Http->Url("/sms/index.html?x=1&y=2");
    std::vector<std::string> asked;
    // Overwrites every value with one made from the index, so a value landing at the wrong field
    // shows up in the body.
    form.OnGetFormValue = [&](TStWebForm&, const std::string& Name, std::string& Value, int Index) {
        asked.push_back(Name + "@" + std::to_string(Index));
        Value = "v" + std::to_string(Index);
    };
    form.SendForm();

    const std::vector<TRecordedRequest> got = Http->Requests();
    // Guards the indexing below: request 0 is the fetch and request 1 the submission.
    ASSERT_EQ(got.size(), 2u);
    // No page led to the first fetch, so it carries no Referer; the submission names the page
    // without its query.
    EXPECT_FALSE(got[0].HasHeader("Referer"));
    EXPECT_EQ(got[1].Header("Referer"), Http->Url("/sms/index.html"));
    EXPECT_EQ(got[1].Header("Content-Type"), "application/x-www-form-urlencoded");
    EXPECT_EQ(got[1].Body, "a=v0&b=v1\r\n");
    // Each field is asked for once, in page order, with a zero-based index. A second round of
    // questions would make this list longer.
    EXPECT_EQ(asked, (std::vector<std::string> { "a@0", "b@1" }));
}

// The first two texts go into the form's lists, the last two are the header values that must come
// out. The inputs are whole texts with line ends, the expected headers single lines without them.
struct TAgentCase {
    const char* Name;
    std::string UserAgents;
    std::string Accept;
    std::string ExpectedAgent;
    std::string ExpectedAccept;
};

class WebFormAgentTest : public WebFormTest, public testing::WithParamInterface<TAgentCase> { };

// The agent is settled for the whole send. A server that ties a session to the agent would see a
// different client if it changed between the fetch and a submission.
TEST_P(WebFormAgentTest, EveryRequestOfASendCarriesTheChosenAgent)
{
    const TAgentCase& row = GetParam();
    Http->SetRoutes({
        Route("", "/sms/index.html", "<form action=/s1 method=post><input name=a></form>"),
        Route("POST", "/s1", "<form action=/s2 method=post><input name=a></form>"),
        Route("POST", "/s2", "ok"),
    });
    TStWebForm form;
    form.FormURL = Http->Url("/sms/index.html");
    // One repeat gives two submissions, so the choice is checked across the fetch, the first
    // answer's form and the last request.
    form.RepeatNum = 1;
    // SetText takes the text with its line ends. These must not reach the header, where a CR LF
    // would end it.
    form.UserAgents.SetText(row.UserAgents);
    form.Accept.SetText(row.Accept);
    form.SendForm();

    const std::vector<TRecordedRequest> got = Http->Requests();
    ASSERT_EQ(got.size(), 3u);
    for (const TRecordedRequest& request : got) {
        EXPECT_EQ(request.Header("User-Agent"), row.ExpectedAgent);
        EXPECT_EQ(request.Header("Accept"), row.ExpectedAccept);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, WebFormAgentTest,
    testing::Values(
        TAgentCase { "SingleLine", "Agent/1.0 (test)\r\n", "text/html\r\n", "Agent/1.0 (test)", "text/html" },
        TAgentCase {
            "BuiltInWhenEmpty", "", "", "Mozilla/4.0 (compatible; MSIE 5.0; Windows 98; DigExt)", "*/*" },
        TAgentCase { "BuiltInWhenBlank", "  \r\n\r\n", " ",
            "Mozilla/4.0 (compatible; MSIE 5.0; Windows 98; DigExt)", "*/*" }),
    [](const testing::TestParamInfo<TAgentCase>& info) { return info.param.Name; });

// A failed fetch must not leave the fields of an earlier page behind, as a later send would submit
// them to the wrong form.
TEST_F(WebFormTest, GetFormEmptiesFieldsAndFindsNoneOnAnUnreachablePage)
{
    TStWebForm form;
    form.Fields.Add("old");
    form.Values.Add("value");
    // Nothing listens on the port, so the connection fails and there is no page to parse.
    form.FormURL = "http://127.0.0.1:" + std::to_string(UnusedPort()) + "/form";
    form.GetForm();
    EXPECT_EQ(form.Fields.Count(), 0);
    EXPECT_EQ(form.Values.Count(), 0);
    // With no form found there is nothing to submit. The failure shows as an empty result and not
    // as an exception.
    form.SendForm();
    EXPECT_EQ(form.StringResult(), "");
}

// An exception from the owner's handler passes through SendForm to its caller. It is thrown
// between the fetch and the submission, so the record holds the page request alone.
TEST_F(WebFormTest, HandlerExceptionLeavesSendForm)
{
    Http->SetRoutes({ Route("", "/sms/index.html", "<form action=/act><input name=a></form>") });
    TStWebForm form;
    form.FormURL = Http->Url("/sms/index.html");
    form.OnGetFormValue
        = [](TStWebForm&, const std::string&, std::string&, int) { throw std::runtime_error("no"); };
    EXPECT_THROW(form.SendForm(), std::runtime_error);
    // Calling Abort after the send has already ended must neither throw nor cause another request.
    form.Abort();
    ExpectRequests({ { "GET", "/sms/index.html", "" } });
}

// One page address and form tag, with the address and method they must resolve to.
struct TActionCase {
    const char* Name;
    std::string FormURL;
    std::string Form;
    std::string ActionURL;
    bool IsPost;
};

// Has no server behind it, because resolving an action is pure text work on FormURL and the tag.
class WebFormActionTest : public testing::TestWithParam<TActionCase> { };

TEST_P(WebFormActionTest, ResolvesTheAction)
{
    TStWebForm form;
    form.FormURL = GetParam().FormURL;
    // FormURL has to be set before this call, as the base for the action. A lone start tag is
    // enough; no closing tag is needed.
    form.ParseForm(GetParam().Form);
    EXPECT_EQ(form.ActionURL(), GetParam().ActionURL);
    EXPECT_EQ(form.IsPost(), GetParam().IsPost);
}

// An action starting with / gets an explicit port, 80 or 443 by scheme unless the page names one,
// while a relative action keeps the host as written. The base directory ends at the last slash
// before any ? or #, so /sms/index.html?back=/a/b still gives /sms/. Dot segments are resolved in
// the path alone: ../d/./e.php?x=../y on /a/b/c.html becomes /a/d/e.php?x=../y, and going above
// the root stops there. A query-only action replaces the page's query; a fragment-only one keeps
// it.
INSTANTIATE_TEST_SUITE_P(Cases, WebFormActionTest,
    testing::Values(TActionCase { "RootGetsPort80", "http://host/sms/index.html?x=1",
                        "<form action=/cgi/send>", "http://host:80/cgi/send", false },
        TActionCase { "RootKeepsNamedPort", "http://host:8080/a", "<form action=/b method=POST>",
            "http://host:8080/b", true },
        TActionCase {
            "RootOnHttpsPage", "https://host/sms/", "<form action=/b>", "https://host:443/b", false },
        TActionCase { "Relative", "http://host/sms/index.html?x=1", "<form action=send.php>",
            "http://host/sms/send.php", false },
        TActionCase {
            "AbsoluteUnchanged", "http://host/", "<form action=HTTP://other/x>", "HTTP://other/x", false },
        TActionCase {
            "HttpsUnchanged", "http://host/", "<form action=https://other/x>", "https://other/x", false },
        TActionCase { "RelativeOnPageWithoutPath", "http://host", "<form action=send.php>",
            "http://host/send.php", false },
        TActionCase { "RelativeOnPageWithoutPathButQuery", "http://host:81?a=/b", "<form action=send.php>",
            "http://host:81/send.php", false },
        TActionCase { "SlashInQueryDoesNotShiftTheBase", "http://host/sms/index.html?back=/a/b",
            "<form action=send.php>", "http://host/sms/send.php", false },
        TActionCase { "FragmentOfThePageIgnored", "http://host/sms/index.html#top/x",
            "<form action=send.php>", "http://host/sms/send.php", false },
        TActionCase { "DotSegments", "http://host/a/b/c.html", "<form action=\"../d/./e.php?x=../y\">",
            "http://host/a/d/e.php?x=../y", false },
        TActionCase { "DotSegmentsAboveTheRoot", "http://host/a/", "<form action=/../../x>",
            "http://host:80/x", false },
        TActionCase { "QueryOnly", "http://host/a/b.php?old=1", "<form action=?new=2>",
            "http://host/a/b.php?new=2", false },
        TActionCase { "FragmentOnly", "http://host/a/b.php?old=1#top", "<form action=#f>",
            "http://host/a/b.php?old=1#f", false },
        TActionCase {
            "NetworkPath", "https://host/a/", "<form action=//other:8/x>", "https://other:8/x", false },
        TActionCase { "OtherSchemeUnchanged", "http://host/a/", "<form action=javascript:go()>",
            "javascript:go()", false },
        TActionCase { "MissingStaysEmpty", "http://host/", "<form method=get>", "", false },
        TActionCase {
            "OtherMethodIsGet", "http://host/", "<form action=/x method=put>", "http://host:80/x", false }),
    [](const testing::TestParamInfo<TActionCase>& info) { return info.param.Name; });

// A non-empty ActionURL does not prove that the last page had a form, because it survives from an
// earlier one. The method does not survive and returns to GET.
TEST(WebFormParse, PageWithoutTheFormKeepsTheLastActionButFallsBackToGet)
{
    TStWebForm form;
    form.FormURL = "http://host/";
    form.ParseForm("<form action=/x method=post>");
    form.ParseForm("<p>no form here</p>");
    EXPECT_EQ(form.ActionURL(), "http://host:80/x");
    EXPECT_FALSE(form.IsPost());
}

TEST(WebFormParse, ManyFieldsKeepTheirOrderAndTheFirstOfEachName)
{
    // A field listed before the scan keeps its place and value; names fold by the code page.
    std::string page = "<form>";
    // The preset field is spelled F0 and keeps that spelling, although the page writes f0.
    std::string expected = "F0\r\n";
    for (int i = 0; i < 20000; ++i) {
        // 7919 and 20000 share no factor, so each number from 0 to 19999 comes up exactly once, in
        // scattered order: 0, 7919, 15838, 3757. The largest product is about 158 million and fits
        // an int.
        const std::string name = "f" + std::to_string(i * 7919 % 20000);
        // Each name is followed by its upper-case twin without a value. The twin must be dropped,
        // and must not empty the value already taken.
        page += "<input name=" + name + " value=" + std::to_string(i) + "><input name=" + AnsiUpperCase(name)
            + ">";
        // f0 is the same field as the preset F0, so it adds no second entry.
        if (name != "f0")
            expected += name + "\r\n";
    }
    // Bytes E1 and C1 are one letter in lower and upper case. Folding limited to ASCII would take
    // these for two fields.
    page += "<input name=\"zpr\xE1va\" value=1><input name=\"ZPR\xC1VA\" value=2></form>";
    expected += "zpr\xE1va\r\n";
    TStWebForm form;
    form.Fields.Add("F0");
    form.Values.Add("kept");
    form.ParseForm(page);
    EXPECT_EQ(form.Fields.Text(), expected);
    // 20000 numbered names, with f0 merged into F0, plus the one with the accented letter.
    ASSERT_EQ(form.Values.Count(), 20001);
    EXPECT_EQ(form.Values[0], "kept");
    // Index 1 belongs to f7919, the name made at i = 1, whose value is 1. Fields and Values have
    // to stay in step for this to hold.
    EXPECT_EQ(form.Values[1], "1");
    EXPECT_EQ(form.Values[20000], "1");
}

// The decoys are a form tag inside an attribute, one inside a script, one inside a comment, and
// the longer name fORmx. The real tag has a blank after < and a line break after its name. Among
// the fields, a name split by a line break and the unknown tag sel give nothing, and neither does
// select followed by a tab, whereas INPUT followed by CR is taken.
TEST(WebFormParse, FormTagsFoundHoweverWrittenAndOnlyThere)
{
    TStWebForm form;
    form.FormURL = "http://host/";
    form.ParseForm(
        "<div title=\"<form action=/q>\"><fo><fORmx action=/r><script><form action=/s></script>"
        "<!-- <form action=/t> -->< FoRm\r\naction=/u METHOD=post\n><i\nnput name=x><INPUT\rname=a>"
        "<sel name=b><select\tname=c><Select name=d></form>");
    EXPECT_EQ(form.ActionURL(), "http://host:80/u");
    EXPECT_TRUE(form.IsPost());
    EXPECT_EQ(form.Fields.Text(), "a\r\nd\r\n");
}

// Fields before, between and after forms belong to none; one form object parses page after page
// alike.
TEST(WebFormParse, OnlyTheSelectedFormsFieldsAreCollected)
{
    // Fields outside the forms must not be collected, whichever form is chosen. In the last row
    // index 1 points past the single form, and the result is an empty list, not the fields of the
    // form that is there.
    const struct {
        std::string Page;
        int FormIndex;
        std::string Fields;
    } cases[] = {
        { "<input name=x><form><input name=a></form><input name=y>", 0, "a\r\n" },
        { "<select name=x><form><input name=a></form><textarea name=y><FORM>"
          "<textarea name=b><select name=c></form>",
            1, "b\r\nc\r\n" },
        { "<form><input name=a></form><input name=x>", 1, "" },
    };
    TStWebForm form;
    for (const auto& row : cases) {
        SCOPED_TRACE(row.Page);
        form.FormIndex = row.FormIndex;
        // The second pass would reveal scan state left over from the first, such as a form counter
        // that was not reset.
        for (int pass = 0; pass < 2; ++pass) {
            // ParseForm adds to what the lists hold, so without clearing, fields of the previous
            // row would still be there.
            form.Fields.Clear();
            form.Values.Clear();
            form.ParseForm(row.Page);
            EXPECT_EQ(form.Fields.Text(), row.Fields);
        }
    }
}

// A form start inside an open form ends the first one. b then belongs to the second form and c,
// behind the closing tag, to none, so index 0 yields a alone.
TEST(WebFormParse, NestedFormStartEndsTheCollection)
{
    TStWebForm form;
    form.ParseForm("<form><input name=a><form><input name=b></form><input name=c>");
    EXPECT_EQ(form.Fields.Text(), "a\r\n");
}

} // namespace
