// Runs the built formsmith-cli as a process against the loopback servers.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <utility>
#include <vector>

#include "tests/fixtures/HttpSuiteTest.h"
#include "tests/fixtures/TestServers.h"

// POSIX leaves the declaration of this variable to the program that uses it.
extern char** environ;

namespace {

// What one run left behind. Status is the exit code, or -1 when the program could not be started
// or was ended by a signal.
struct TRun {
    int Status = -1;
    std::string Out;
    std::string Err;
};

// Runs the program with Args, the environment of the tests plus Env, output caught in files.
TRun RunCli(
    const TTempDir& Dir, const std::vector<std::string>& Args, const std::vector<std::string>& Env = {})
{
    const std::string program = std::string(FORMSMITH_DIST_DIR) + "/formsmith-cli";
    // The array borrows the characters of program and Args, which must outlive the spawn call. The
    // casts are needed because posix_spawn takes pointers to non-const char, though it does not
    // write through them.
    std::vector<char*> argv { const_cast<char*>(program.c_str()) };
    for (const std::string& arg : Args)
        argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (char** e = environ; *e; ++e)
        envp.push_back(*e);
    for (const std::string& e : Env)
        envp.push_back(const_cast<char*>(e.c_str()));
    // Like the arguments, the environment has no length and ends at a null pointer.
    envp.push_back(nullptr);

    const std::string out = Dir.File("stdout");
    const std::string err = Dir.File("stderr");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The actions are carried out in the child before the program starts, so the test's own
    // streams stay as they are. O_TRUNC matters because a test may call RunCli several times with
    // the same directory, and old output would otherwise remain.
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    pid_t pid = -1;
    TRun run;
    // posix_spawn returns an error number instead of setting errno, and 0 means that pid is valid.
    if (posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), envp.data()) == 0) {
        int status = 0;
        // Waiting comes before the files are read, so that the output is complete, and it also
        // reaps the child.
        waitpid(pid, &status, 0);
        run.Status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    posix_spawn_file_actions_destroy(&actions);
    run.Out = ReadFile(out);
    run.Err = ReadFile(err);
    return run;
}

// Gives each test a gateway with a form page and a send address, and a folder with two definitions
// pointing at it. b.def (prefix 602) reads the gateway's answer as success, a.def (601) reads the
// same answer as a request to wait and can also send by mail.
class CliTest : public THttpSuiteTest {
protected:
    void SetUp() override
    {
        THttpSuiteTest::SetUp();
        // The answer holds both "SENT" and "wait 30" on purpose. b.def looks for "sent", which
        // matches without regard to case and wins over its Timeout text. a.def looks for "never",
        // so its Timeout text "wait" decides and the 30 after it is the delay.
        Http->SetRoutes({ Route("", "/page", "<form action=/send method=post><input name=text></form>"),
            Route("POST", "/send", "Your message was SENT. Next one after: wait 30 s") });
        Defs = Dir.Path() + "/defs";
        std::filesystem::create_directory(Defs);
        WriteFile(Defs + "/b.def",
            "[Main]\r\nGateURL=" + Http->Url("/page")
                + "\r\n[Messages]\r\nSentOk=sent\r\nTimeout=wait\r\n[Prefixes]\r\n602=6\r\n[Fields]\r\n"
                  "text=<message>\r\n");
        WriteFile(Defs + "/a.def",
            "[Main]\r\nGateURL=" + Http->Url("/page")
                + "\r\n[Messages]\r\nSentOk=never\r\nTimeout=wait\r\n[Prefixes]\r\n601=6\r\n777=\r\n"
                  "[Email]\r\nFormat=<prefix><number>@smsgate.example\r\n[Fields]\r\ntext=<message>\r\n");
    }

    // Builds a complete "send" command for the fixture's folder and a six-digit number. The
    // message is not included, so More has to bring it along with any further options.
    std::vector<std::string> Send(const std::string& Prefix, std::vector<std::string> More) const
    {
        std::vector<std::string> args { "send", "--defs", Defs, "--prefix", Prefix, "--number", "123456" };
        args.insert(args.end(), More.begin(), More.end());
        return args;
    }

    // Body of the first POST the gateway recorded, or empty text when there was none. A test that
    // sends more than once has to clear the requests in between to see the later body.
    std::string Submitted() const
    {
        for (const TRecordedRequest& request : Http->Requests())
            if (request.Method == "POST")
                return request.Body;
        return {};
    }

    TTempDir Dir;
    std::string Defs;
};

struct TUsageCase {
    const char* Name;
    std::vector<std::string> Args;
};

// Derives from CliTest to keep the gateway, and adds the parameter through WithParamInterface
// because CliTest is already a test class.
class CliUsageTest : public CliTest, public testing::WithParamInterface<TUsageCase> { };

TEST_P(CliUsageTest, RefusedWithOneLineAndStatus64)
{
    const TRun run = RunCli(Dir, GetParam().Args);
    EXPECT_EQ(run.Status, 64);
    EXPECT_EQ(run.Out, "");
    // Without this stop, size() - 1 below would wrap around on empty output.
    ASSERT_FALSE(run.Err.empty());
    // The first line break is also the last character, which proves that there is exactly one
    // line.
    EXPECT_EQ(run.Err.find('\n'), run.Err.size() - 1) << run.Err;
    EXPECT_TRUE(Http->Requests().empty());
}

// PasswordOption is refused because passwords are taken from environment variables, not from the
// command line. Mail needs both --as-mail and --smtp, so either one alone is an error, and --proxy
// contradicts a direct connection. BadCharset also names a message file, yet expects 64 and not
// the 66 of an unreadable file: options are judged before files are opened.
INSTANTIATE_TEST_SUITE_P(Cases, CliUsageTest,
    testing::Values(TUsageCase { "NoCommand", {} }, TUsageCase { "UnknownCommand", { "transmit" } },
        TUsageCase { "UnknownOption", { "prefixes", "--defs", "x", "--colour" } },
        TUsageCase { "MissingValue", { "prefixes", "--defs" } },
        TUsageCase { "MissingRequired", { "send", "--defs", "x", "--prefix", "602", "--message", "m" } },
        TUsageCase { "NoMessage", { "send", "--defs", "x", "--prefix", "602", "--number", "1" } },
        TUsageCase { "TwoMessages",
            { "send", "--defs", "x", "--prefix", "602", "--number", "1", "--message", "m", "--message-file",
                "f" } },
        TUsageCase { "BadType",
            { "send", "--defs", "x", "--prefix", "6", "--number", "1", "--message", "m", "--type",
                "flash" } },
        TUsageCase { "BadConnect",
            { "send", "--defs", "x", "--prefix", "6", "--number", "1", "--message", "m", "--connect",
                "socks" } },
        TUsageCase { "BadProxyPort",
            { "send", "--defs", "x", "--prefix", "6", "--number", "1", "--message", "m", "--proxy",
                "h:port" } },
        TUsageCase { "MailWithoutServer",
            { "send", "--defs", "x", "--prefix", "6", "--number", "1", "--message", "m", "--as-mail",
                "--from", "a@b.cz" } },
        TUsageCase { "ServerWithoutMail",
            { "send", "--defs", "x", "--prefix", "6", "--number", "1", "--message", "m", "--smtp",
                "localhost" } },
        TUsageCase { "PasswordOption",
            { "send", "--defs", "x", "--prefix", "6", "--number", "1", "--message", "m", "--proxy-password",
                "p" } },
        TUsageCase { "ConnectProxyWithoutAddress",
            { "send", "--defs", "x", "--prefix", "6", "--number", "1", "--message", "m", "--connect",
                "proxy" } },
        TUsageCase { "ProxyWithDirect",
            { "send", "--defs", "x", "--prefix", "6", "--number", "1", "--message", "m", "--connect",
                "direct", "--proxy", "127.0.0.1:3128" } },
        TUsageCase { "CharsetWithoutFile",
            { "send", "--defs", "x", "--prefix", "6", "--number", "1", "--message", "m", "--message-charset",
                "windows-1250" } },
        TUsageCase { "BadCharset",
            { "send", "--defs", "x", "--prefix", "6", "--number", "1", "--message-file", "f",
                "--message-charset", "latin2" } },
        TUsageCase { "OptionOfAnotherCommand", { "fields", "--url", "http://x/", "--defs", "d" } },
        TUsageCase { "FormIndexNotANumber", { "fields", "--url", "http://x/", "--form-index", "one" } }),
    [](const testing::TestParamInfo<TUsageCase>& info) { return info.param.Name; });

TEST_F(CliTest, HelpPrintsTheUsage)
{
    // The second form leaves out the options that "send" requires, so help has to be handled
    // before they are checked.
    for (const std::vector<std::string>& args :
        { std::vector<std::string> { "--help" }, { "send", "--help" } }) {
        const TRun run = RunCli(Dir, args);
        EXPECT_EQ(run.Status, 0);
        // A search backwards from position 0 can match at the start alone, so this tests for a
        // prefix.
        EXPECT_EQ(run.Out.rfind("Usage:\n", 0), 0u);
        EXPECT_NE(run.Out.find("formsmith-cli prefixes --defs DIR"), std::string::npos);
    }
}

// One "send" run: the prefix picks the definition, More holds the remaining options, and the rest
// is what must come out.
struct TSendCase {
    const char* Name;
    std::string Prefix;
    std::vector<std::string> More;
    int Status;
    std::string Out;
    // The exact body of the submission; empty when nothing was submitted.
    std::string Body;
};

class CliSendTest : public CliTest, public testing::WithParamInterface<TSendCase> { };

TEST_P(CliSendTest, PrintsOneLineAndExitsWithTheResult)
{
    const TSendCase& row = GetParam();
    const TRun run = RunCli(Dir, Send(row.Prefix, row.More));
    EXPECT_EQ(run.Out, row.Out);
    EXPECT_EQ(run.Status, row.Status);
    // An unsuccessful result is no reason to write to stderr; "error" on stdout and the status
    // carry it.
    EXPECT_EQ(run.Err, "");
    EXPECT_EQ(Submitted(), row.Body);
}

INSTANTIATE_TEST_SUITE_P(Cases, CliSendTest,
    testing::Values(TSendCase { "Sent", "602", { "--message", "Hello" }, 0, "sent\n", "text=Hello\r\n" },
        TSendCase { "Wait", "601", { "--message", "Hello" }, 2, "wait 30\n", "text=Hello\r\n" },
        TSendCase { "Utf8BecomesWindows1250", "602",
            { "--message", "P\xC5\x99\xC3\xAD\xC5\xA1 \xE2\x82\xAC" }, 0, "sent\n",
            "text=P%F8%ED%9A+%80\r\n" },
        TSendCase { "StripDiacritics", "602",
            { "--message", "\xC5\xBElu\xC5\xA5ou\xC4\x8Dk\xC3\xBD", "--strip-diacritics" }, 0, "sent\n",
            "text=zlutoucky\r\n" },
        TSendCase { "EmptyMessageHasNoLines", "602", { "--message", "" }, 1, "error\n", "" },
        TSendCase { "UnknownPrefix", "999", { "--message", "x" }, 1, "error\n", "" },
        TSendCase { "DirectConnection", "602", { "--message", "x", "--connect", "direct" }, 0, "sent\n",
            "text=x\r\n" },
        TSendCase { "AsMailWithoutPatternUsesTheWeb", "602",
            { "--message", "x", "--as-mail", "--from", "me@example.org", "--smtp", "127.0.0.1:1" }, 0,
            "sent\n", "text=x\r\n" }),
    [](const testing::TestParamInfo<TSendCase>& info) { return info.param.Name; });

TEST_F(CliTest, MessageFileLinesAndResponseFile)
{
    // The line break at the end adds no empty line to the message; the one in the middle is
    // submitted as CR LF, encoded %0D%0A.
    WriteFile(Dir.File("message.txt"), "first\nsecond\n");
    // The folder "log" does not exist yet, so the program has to create it before writing the
    // answer.
    const TRun run = RunCli(Dir,
        Send("602",
            { "--message-file", Dir.File("message.txt"), "--response-file", Dir.File("log/answers.txt") }));
    EXPECT_EQ(run.Out, "sent\n");
    EXPECT_EQ(Submitted(), "text=first%0D%0Asecond\r\n");
    EXPECT_EQ(ReadFile(Dir.File("log/answers.txt")), "Your message was SENT. Next one after: wait 30 s\r\n");

    // A message file that can't be read has its own status, apart from 64 for wrong usage and 1
    // for a failed send, and prints no result line.
    const TRun missing = RunCli(Dir, Send("602", { "--message-file", Dir.File("none.txt") }));
    EXPECT_EQ(missing.Status, 66);
    EXPECT_EQ(missing.Out, "");
}

TEST_F(CliTest, AsMailTakesTheSmtpPasswordFromTheEnvironment)
{
    TSmtpFixture smtp("user", "s3cret");
    // Names the SMTP user but not the password, which has to come from the environment of the run.
    const std::vector<std::string> mail = { "--message", "Hi", "--as-mail", "--from", "me@example.org",
        "--smtp", "127.0.0.1:" + std::to_string(smtp.Port()), "--smtp-user", "user" };

    // Prefix 601 belongs to a.def, the definition with an Email pattern, so the message can go out
    // as mail.
    const TRun run = RunCli(Dir, Send("601", mail), { "FORMSMITH_SMTP_PASSWORD=s3cret" });
    EXPECT_EQ(run.Out, "sent\n");
    EXPECT_EQ(run.Status, 0);
    const std::vector<TReceivedMail> mails = smtp.Messages();
    ASSERT_EQ(mails.size(), 1u);
    EXPECT_EQ(mails[0].MailFrom, "me@example.org");
    EXPECT_EQ(mails[0].RcptTos, std::vector<std::string> { "601123456@smsgate.example" });
    // Mail replaces the web form completely; not even the page is fetched.
    EXPECT_TRUE(Http->Requests().empty());
}

TEST_F(CliTest, SmtpCredentialsNeverReachAWebGateway)
{
    // The page asks for Basic credentials, and the run has a user and password, but for SMTP. 602
    // has no Email pattern, so the send falls back to this page and must fail there without
    // offering them.
    THttpRoute challenge = Route("", "/page", "Log in");
    challenge.Status = 401;
    challenge.Headers = { { "WWW-Authenticate", "Basic realm=\"sms\"" } };
    Http->SetRoutes({ challenge });
    const TRun run = RunCli(Dir,
        Send("602",
            { "--message", "x", "--as-mail", "--from", "me@example.org", "--smtp", "127.0.0.1:1",
                "--smtp-user", "user" }),
        { "FORMSMITH_SMTP_PASSWORD=s3cret" });
    EXPECT_EQ(run.Out, "error\n");
    // Makes sure that a request was made; with none, the loop below would pass without checking
    // anything.
    ASSERT_FALSE(Http->Requests().empty());
    for (const TRecordedRequest& request : Http->Requests())
        EXPECT_FALSE(request.HasHeader("Authorization"));
}

TEST_F(CliTest, ProxyPasswordFromTheEnvironment)
{
    TTinyProxy proxy("user", "pw");
    const std::vector<std::string> through = { "--message", "x", "--connect", "proxy", "--proxy",
        "127.0.0.1:" + std::to_string(proxy.Port()), "--proxy-user", "user" };
    // The user name alone does not satisfy the proxy, so nothing may reach the gateway. That has
    // to be checked before the next run, which adds requests of its own.
    EXPECT_EQ(RunCli(Dir, Send("602", through)).Out, "error\n");
    EXPECT_TRUE(Http->Requests().empty());
    EXPECT_EQ(RunCli(Dir, Send("602", through), { "FORMSMITH_PROXY_PASSWORD=pw" }).Out, "sent\n");
    EXPECT_EQ(Submitted(), "text=x\r\n");
}

TEST_F(CliTest, AProxyAddressAloneGoesThroughTheProxy)
{
    TTinyProxy proxy;
    // There is no --connect here: the address by itself must select the proxy.
    const TRun run = RunCli(
        Dir, Send("602", { "--message", "x", "--proxy", "127.0.0.1:" + std::to_string(proxy.Port()) }));
    EXPECT_EQ(run.Out, "sent\n");
    ASSERT_FALSE(Http->Requests().empty());
    // The proxy adds its name to the Via header, so a request that went around it would be
    // noticed.
    for (const TRecordedRequest& request : Http->Requests())
        EXPECT_NE(request.Header("Via").find("tinyproxy"), std::string::npos);
}

TEST_F(CliTest, MessageFileCharsets)
{
    // The same three letters in different encodings, all expected as the same submitted bytes.
    // UTF-8 is the default when no charset is given, and a byte order mark must be dropped, or it
    // would end up in front of the "P".
    struct {
        const char* Name;
        std::string Bytes;
        std::vector<std::string> Charset;
    } const cases[] = {
        { "Utf8", "P\xC5\x99\xC3\xAD\xC5\xA1", {} },
        { "Utf8WithByteOrderMark", "\xEF\xBB\xBFP\xC5\x99\xC3\xAD\xC5\xA1",
            { "--message-charset", "utf-8" } },
        { "Windows1250", "P\xF8\xED\x9A", { "--message-charset", "windows-1250" } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        // Submitted returns the first POST, which would otherwise still be the one from the
        // previous case.
        Http->ClearRequests();
        WriteFile(Dir.File("message.txt"), c.Bytes);
        std::vector<std::string> more { "--message-file", Dir.File("message.txt") };
        more.insert(more.end(), c.Charset.begin(), c.Charset.end());
        EXPECT_EQ(RunCli(Dir, Send("602", more)).Out, "sent\n");
        EXPECT_EQ(Submitted(), "text=P%F8%ED%9A\r\n");
    }
}

// One attempt to send by mail, with the line printed and the number of mails the server must have
// received.
struct TMailCase {
    const char* Name;
    std::string Number;
    std::string Message;
    std::string Out;
    std::size_t Mails;
};

class CliMailTest : public CliTest, public testing::WithParamInterface<TMailCase> { };

TEST_P(CliMailTest, TheNumberAndTextAreCheckedBeforeAnyMail)
{
    const TMailCase& row = GetParam();
    TSmtpFixture smtp;
    // Adds a third definition before the run, with an Email pattern, a number length of 6 and a
    // limit of 40 on a mail's length.
    WriteFile(Defs + "/c.def",
        "[Main]\r\nGateURL=" + Http->Url("/page")
            + "\r\n[Prefixes]\r\n603=6\r\n[Email]\r\nFormat=<prefix><number>@smsgate.example\r\n"
              "MessageLength=40\r\n");
    const TRun run = RunCli(Dir,
        { "send", "--defs", Defs, "--prefix", "603", "--number", row.Number, "--message", row.Message,
            "--as-mail", "--from", "me@example.org", "--smtp", "127.0.0.1:" + std::to_string(smtp.Port()) });
    EXPECT_EQ(run.Out, row.Out);
    const std::vector<TReceivedMail> mails = smtp.Messages();
    // The count includes 0 for refused input, in which case the loop below has nothing to look at.
    ASSERT_EQ(mails.size(), row.Mails);
    for (const TReceivedMail& mail : mails) {
        EXPECT_EQ(mail.RcptTos, std::vector<std::string> { "603" + row.Number + "@smsgate.example" });
        // Every part over one connection.
        EXPECT_EQ(mail.Peer, mails[0].Peer);
    }
    EXPECT_TRUE(Http->Requests().empty());
}

INSTANTIATE_TEST_SUITE_P(Cases, CliMailTest,
    testing::Values(TMailCase { "ThreeParts", "123456", std::string(40, 'x'), "sent\n", 3 },
        TMailCase { "EmptyText", "123456", "", "error\n", 0 },
        TMailCase { "ShortNumber", "12345", "x", "error\n", 0 },
        TMailCase { "NumberWithAnotherAddress", "1@evil.example,2", "x", "error\n", 0 },
        TMailCase { "NumberOfRightLengthButNotDigits", "12345+", "x", "error\n", 0 }),
    [](const testing::TestParamInfo<TMailCase>& info) { return info.param.Name; });

TEST_F(CliTest, FieldsOfAnUnreachablePageFail)
{
    // No server listens on the port, so the connection itself fails. That is status 1 with one
    // line on stderr, not a usage error.
    const TRun run
        = RunCli(Dir, { "fields", "--url", "http://127.0.0.1:" + std::to_string(UnusedPort()) + "/" });
    EXPECT_EQ(run.Status, 1);
    EXPECT_EQ(run.Out, "");
    ASSERT_FALSE(run.Err.empty());
    EXPECT_EQ(run.Err.find('\n'), run.Err.size() - 1) << run.Err;
}

TEST_F(CliTest, FieldsEscapeWhatWouldBreakTheColumns)
{
    // The page's line breaks inside a tag reach the fields as spaces; TABs stay.
    Http->SetRoutes({ Route(
        "", "/form", "<form><input name=\"a\tb\" value=\"1\t2\"><input name=c value=\"d\\e\"></form>") });
    const TRun run = RunCli(Dir, { "fields", "--url", Http->Url("/form") });
    EXPECT_EQ(run.Status, 0);
    // TABs separate the columns, so a TAB inside a name or value is written as \t. A backslash is
    // doubled to keep the two apart when read back: d\e is printed as d\\e.
    EXPECT_EQ(run.Out, "0\ta\\tb\t1\\t2\n1\tc\td\\\\e\n");
}

TEST_F(CliTest, FieldsPrintsIndexNameAndPageValue)
{
    // The same path answers POST with a different form, which shows what method the program used.
    // In the second form \x61 stands for "a", because a plain "a" after \xE8 would be read as a
    // hex digit.
    Http->SetRoutes({ Route("POST", "/form", "<form><input name=posted value=yes></form>"),
        Route("", "/form",
            "<form action=/a><input name=a value=1></form>"
            "<form method=post><input type=hidden name=id value=\"7 8\"><input name=msg value=\xE8\x61>"
            "<input type=submit name=go value=Send></form>") });
    TRun run = RunCli(Dir, { "fields", "--url", Http->Url("/form"), "--form-index", "1" });
    EXPECT_EQ(run.Status, 0);
    // The form index counts from 0, so 1 picks the second form, and field numbers start again at 0
    // inside it. The page's byte E8 is printed as UTF-8 C4 8D. Hidden fields and the submit button
    // are listed too.
    EXPECT_EQ(run.Out, "0\tid\t7 8\n1\tmsg\t\xC4\x8D\x61\n2\tgo\tSend\n");

    run = RunCli(Dir, { "fields", "--url", Http->Url("/form"), "--post", "who=me" });
    EXPECT_EQ(run.Out, "0\tposted\tyes\n");
    // Earlier runs left requests in the record, so the last one is taken.
    EXPECT_EQ(Http->Requests().back().Body, "who=me\r\n");

    // An index past the last form is no error: the list is empty and the status 0.
    run = RunCli(Dir, { "fields", "--url", Http->Url("/form"), "--form-index", "5" });
    EXPECT_EQ(run.Status, 0);
    EXPECT_EQ(run.Out, "");
}

TEST_F(CliTest, PrefixesInDefinitionOrder)
{
    const TRun run = RunCli(Dir, { "prefixes", "--defs", Defs });
    EXPECT_EQ(run.Status, 0);
    // a.def comes first although SetUp writes b.def before it, and within a file the prefixes keep
    // their order. 777 has no length, so its middle column is empty but the TABs around it stay.
    EXPECT_EQ(run.Out, "601\t6\t" + Defs + "/a.def\n777\t\t" + Defs + "/a.def\n602\t6\t" + Defs + "/b.def\n");
}

} // namespace
