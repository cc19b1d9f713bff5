/*
 * Checks TStHttpRequest, and the transfer class TStHttpRequestCurl beneath it, against local
 * servers that record what they receive. A test configures a request object, calls one of the
 * download methods, and then looks at the content or file, at LastError and at the recorded
 * requests. Transfer failures show as empty content, a missing file or a false result, not as
 * exceptions. Each of the two fixtures starts one server for its whole suite and empties the
 * record before each test, while the routes stay fixed. Cookies and open connections outlive the
 * request objects, so tests in one process share them.
 */
#include "net/StHttpRequest.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <thread>

#include <gtest/gtest.h>

#include "net/StWebUtils.h"
#include "tests/fixtures/TestServers.h"

namespace {

// The comma expression does the clearing during static initialisation, before a test can start a
// transfer. A proxy set on the machine would otherwise catch requests meant for the local server.
// The true only gives the constant a value.
const bool ProxyEnvironmentCleared = (ClearProxyEnvironment(), true);

// 3000 bytes that run through all 256 values eleven times and then on to 183. With NUL, CR and LF
// among them, the data shows up a transfer that stops at a NUL or converts line ends.
std::string AllBytes()
{
    std::string Data;
    for (int I = 0; I < 3000; ++I)
        Data += static_cast<char>(I % 256);
    return Data;
}

class HttpRequestTest : public testing::Test {
protected:
    // Runs once for the suite. Where two routes share a path, the narrower one has to come first:
    // POST /landing before the one for any method, and /jar/check with its cookie condition before
    // the one without. Reversed, the general route would answer both.
    static void SetUpTestSuite()
    {
        ASSERT_TRUE(ProxyEnvironmentCleared);
        Http = std::make_unique<THttpFixture>();
        Http->SetRoutes({
            { .Path = "/page", .Body = "<html>page</html>" },
            { .Method = "POST", .Path = "/echo", .Body = "posted" },
            { .Path = "/missing", .Status = 404, .Body = "<html>No such page</html>" },
            { .Path = "/unsized", .Body = "no length here", .ContentLength = false },
            { .Path = "/binary",
                .Headers = { { "Content-Type", "application/octet-stream" } },
                .Body = AllBytes() },
            { .Path = "/short", .Body = "half", .DeclaredLength = 100 },
            { .Path = "/badlength",
                .Headers = { { "Content-Length", "abc" } },
                .Body = "no number",
                .ContentLength = false },
            { .Path = "/empty", .Body = "" },
            { .Path = "/slow", .Body = "slow answer", .DelayMs = 150 },
            { .Path = "/slow2", .Body = "other slow answer", .DelayMs = 150 },
            { .Method = "POST", .Path = "/r301", .Status = 301, .Headers = { { "Location", "/landing" } } },
            { .Method = "POST",
                .Path = "/r302",
                .Status = 302,
                .Headers = { { "Location", "/landing" } },
                .Body = "<html>moved</html>" },
            { .Method = "POST",
                .Path = "/r303",
                .Status = 303,
                .Headers = { { "Location", "http://127.0.0.1:{{port}}/landing" } } },
            { .Method = "POST", .Path = "/r307", .Status = 307, .Headers = { { "Location", "/landing" } } },
            { .Method = "POST", .Path = "/landing", .Body = "landed by post" },
            { .Path = "/landing", .Body = "landed" },
            { .Path = "/loop", .Status = 302, .Headers = { { "Location", "/loop" } } },
            { .Path = "/jar/set", .Headers = { { "Set-Cookie", "sid=42; Path=/jar" } }, .Body = "set" },
            { .Path = "/jar/check", .Body = "known", .WhenCookie = "sid=42" },
            { .Path = "/jar/check", .Body = "stranger" },
            { .Path = "/guarded",
                .Status = 401,
                .Headers = { { "WWW-Authenticate", "Basic realm=\"x\"" } },
                .Body = "who are you" },
            // Asked as a proxy, the fixture keeps demanding proxy credentials.
            { .Path = "http://origin.test/p",
                .Status = 407,
                .Headers = { { "Proxy-Authenticate", "Basic realm=\"p\"" } },
                .Body = "still refused" },
        });
    }
    // Stops the server while the test program is still running normally, and not during the
    // destruction of statics.
    static void TearDownTestSuite() { Http.reset(); }
    // Empties the record but leaves the routes, so each test may count its requests from zero.
    void SetUp() override { Http->ClearRequests(); }

    // Static because the suite functions that create and destroy it are static too.
    static std::unique_ptr<THttpFixture> Http;
    // The framework builds a new fixture object for each test, so each test gets its own folder
    // and cannot find files of another.
    TTempDir Temp;
};

std::unique_ptr<THttpFixture> HttpRequestTest::Http;

// PostParams is a list of lines, and the body is its text with CR LF behind the line. The 7
// characters of a=1&b=2 therefore give a Content-Length of 9.
TEST_F(HttpRequestTest, PostSendsTheLinesWithCrLfAndTheFormContentType)
{
    TStHttpRequest Request;
    Request.Method = mtPost;
    Request.PostParams.Add("a=1&b=2");
    EXPECT_EQ(Request.DownloadContent(Http->Url("/echo")), "posted");

    const auto Got = Http->Requests();
    ASSERT_EQ(Got.size(), 1u);
    EXPECT_EQ(Got[0].Method, "POST");
    EXPECT_EQ(Got[0].Path, "/echo");
    EXPECT_EQ(Got[0].Body, "a=1&b=2\r\n");
    EXPECT_EQ(Got[0].Header("Content-Length"), "9");
    EXPECT_EQ(Got[0].Header("Content-Type"), "application/x-www-form-urlencoded");
    // libcurl can add Expect: 100-continue to a POST on its own, and then holds the body back
    // until the server reacts.
    EXPECT_FALSE(Got[0].HasHeader("Expect"));
}

// Covers default, own, empty and broken header values with the same set of checks.
TEST_F(HttpRequestTest, GetSendsAgentAcceptAndRefererButNoCacheLines)
{
    // The first row repeats the object's built-in values, so it fails when a default changes. In
    // the last row the texts contain line breaks, once CR LF and once a bare LF.
    struct {
        const char* Name;
        std::string Agent, Accept, Referer;
    } const Cases[] = {
        { "Defaults", "Mozilla/4.0 (compatible; MSIE 5.0; Windows 98; DigExt)", "*/*", "" },
        { "OwnValues", "FormSmith", "text/html", "http://127.0.0.1/form" },
        { "Empty", "", "", "" },
        { "LineBreaksDoNotStartHeaders", "A\r\nX-Injected: 1", "*/*", "r\nX-Other: 2" },
    };
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.Name);
        Http->ClearRequests();
        TStHttpRequest Request;
        Request.Agent = C.Agent;
        Request.Accept = C.Accept;
        Request.Referer = C.Referer;
        // Post lines on a GET must change neither the method nor the body, so an object can keep
        // them while switching methods.
        Request.PostParams.Add("ignored=1");
        EXPECT_EQ(Request.DownloadContent(Http->Url("/page?x=1")), "<html>page</html>");
        const auto Got = Http->Requests();
        ASSERT_EQ(Got.size(), 1u);
        const TRecordedRequest& R = Got[0];
        EXPECT_EQ(R.Method, "GET");
        EXPECT_EQ(R.Path, "/page?x=1");
        EXPECT_EQ(R.Body, "");
        // An empty value leaves the header out altogether. This also keeps libcurl from sending an
        // Accept of its own.
        EXPECT_EQ(R.HasHeader("User-Agent"), !C.Agent.empty());
        EXPECT_EQ(R.HasHeader("Accept"), !C.Accept.empty());
        EXPECT_EQ(R.HasHeader("Referer"), !C.Referer.empty());
        // Text behind a line break must not reach the server as a header of its own.
        EXPECT_FALSE(R.HasHeader("X-Injected"));
        EXPECT_FALSE(R.HasHeader("X-Other"));
        // With a line break in the value the exact result is left open; the two checks above
        // already say what must not happen.
        if (!C.Agent.empty() && C.Agent.find('\n') == std::string::npos) {
            EXPECT_EQ(R.Header("User-Agent"), C.Agent);
        }
        if (!C.Accept.empty()) {
            EXPECT_EQ(R.Header("Accept"), C.Accept);
        }
        if (!C.Referer.empty() && C.Referer.find('\n') == std::string::npos) {
            EXPECT_EQ(R.Header("Referer"), C.Referer);
        }
        // A plain GET asks no cache to step aside, so neither of the two cache headers may appear.
        EXPECT_FALSE(R.HasHeader("Pragma"));
        EXPECT_FALSE(R.HasHeader("Cache-Control"));
    }
}

// The HTTP status does not decide success. A 404 page is returned like any other, including the
// server's own page for a path without a route, and a missing Content-Length does not matter for
// content.
TEST_F(HttpRequestTest, ErrorPagesAndUnsizedPagesAreContent)
{
    TStHttpRequest Request;
    EXPECT_EQ(Request.DownloadContent(Http->Url("/missing")), "<html>No such page</html>");
    EXPECT_EQ(Request.DownloadContent(Http->Url("/unsized")), "no length here");
    EXPECT_EQ(Request.DownloadContent(Http->Url("/nothing-routed")), "<html><body>Not found</body></html>");
}

// Collects addresses that cannot be fetched, each tried both as content and as a file. Among them
// are a port above 65535, a user name in the address, a redirect that leads back to itself and a
// Content-Length that is not a number.
TEST_F(HttpRequestTest, FailuresGiveEmptyContent)
{
    TTempDir Files;
    const std::string Refused = "http://127.0.0.1:" + std::to_string(UnusedPort()) + "/page";
    const std::string Cases[] = {
        Refused,
        "",
        "http://",
        "ftp://127.0.0.1:" + std::to_string(Http->Port()) + "/page",
        "http://127.0.0.1:99999/page",
        "http://user@127.0.0.1/page",
        "http://127.0.0.1:" + std::to_string(Http->Port()) + "/loop",
        Http->Url("/badlength"),
    };
    for (const std::string& URL : Cases) {
        // A new object for each address, so no row can profit from what an earlier one left
        // behind.
        TStHttpRequest Request;
        EXPECT_EQ(Request.DownloadContent(URL), "") << URL;
        Request.DownloadFile(URL, Files.File("out"));
        // A failure must not leave an empty file either, which a caller could take for a finished
        // download.
        EXPECT_FALSE(std::filesystem::exists(Files.File("out"))) << URL;
    }
}

TEST_F(HttpRequestTest, OtherSchemesAreNeverFetched)
{
    // Through a proxy the scheme taken for a host name would still reach the recording fixture.
    for (const char* URL : { "ftp://origin.test/p", "FILE:///etc/passwd", "gopher://origin.test:70/" }) {
        Http->ClearRequests();
        TStHttpRequest Request;
        // With the recording server as proxy, a request for any host would end up in its record.
        Request.ConnectType = ctProxy;
        Request.Proxy.Host = "127.0.0.1";
        Request.Proxy.Port = Http->Port();
        EXPECT_EQ(Request.DownloadContent(URL), "") << URL;
        // Empty content alone could also come from a failed transfer. The empty record shows that
        // nothing was sent.
        EXPECT_TRUE(Http->Requests().empty()) << URL;
    }
}

// A blank would end the address within the request line, so it becomes %20, and byte E8 becomes
// %E8. The query gets %20 as well, not the + of form encoding. The separators ? and = stay as they
// are.
TEST_F(HttpRequestTest, PathBytesThatARequestLineCannotCarryAreEncoded)
{
    TStHttpRequest Request;
    Request.DownloadContent(Http->Url("/a b\xE8?q=1 2"));
    const auto Got = Http->Requests();
    ASSERT_EQ(Got.size(), 1u);
    EXPECT_EQ(Got[0].Path, "/a%20b%E8?q=1%202");
}

// Walks one target through refusal and success. A refused download neither creates the file nor
// touches an existing one; an accepted one replaces the whole content.
TEST_F(HttpRequestTest, DownloadFileNeedsAContentLength)
{
    const std::string Target = Temp.File("page.bin");
    TStHttpRequest Request;
    Request.DownloadFile(Http->Url("/unsized"), Target);
    EXPECT_FALSE(std::filesystem::exists(Target));

    WriteFile(Target, "kept");
    Request.DownloadFile(Http->Url("/unsized"), Target);
    EXPECT_EQ(ReadFile(Target), "kept");

    Request.DownloadFile(Http->Url("/binary"), Target);
    EXPECT_EQ(ReadFile(Target), AllBytes());

    // A length of zero is still an announced length, so this counts as a download and empties the
    // file.
    Request.DownloadFile(Http->Url("/empty"), Target);
    EXPECT_TRUE(std::filesystem::exists(Target));
    EXPECT_EQ(ReadFile(Target), "");

    // The page of a 404 is written to the file too, so the existence of the file says nothing
    // about the status.
    Request.DownloadFile(Http->Url("/missing"), Target);
    EXPECT_EQ(ReadFile(Target), "<html>No such page</html>");
}

// Calls the transfer class directly to see its result. With a file name the body goes to the file,
// with an empty name into Content. The third argument demands a Content-Length: /unsized fails
// with it and succeeds without.
TEST_F(HttpRequestTest, TransferReportsCompleteness)
{
    TStHttpRequestCurl Transfer;
    std::string Content;
    const std::string Target = Temp.File("out");
    EXPECT_TRUE(Transfer.Transfer(Http->Url("/binary"), Target, true, Content));
    // The server announces 100 bytes and sends 4. The result is false, yet the bytes that arrived
    // stay in the file, so a caller has to go by the result and not by the file.
    EXPECT_FALSE(Transfer.Transfer(Http->Url("/short"), Target, true, Content));
    EXPECT_EQ(ReadFile(Target), "half");
    EXPECT_FALSE(Transfer.Transfer(Http->Url("/unsized"), Target, true, Content));
    EXPECT_TRUE(Transfer.Transfer(Http->Url("/unsized"), Target, false, Content));
    EXPECT_EQ(ReadFile(Target), "no length here");
    EXPECT_TRUE(Transfer.Transfer(Http->Url("/page"), "", false, Content));
    EXPECT_EQ(Content, "<html>page</html>");
    // An empty body counts as failure when the target is Content, even though the transfer itself
    // went through.
    EXPECT_FALSE(Transfer.Transfer(Http->Url("/empty"), "", false, Content));
    // Missing folders are not created; the transfer fails and leaves the disk as it was.
    EXPECT_FALSE(Transfer.Transfer(Http->Url("/page"), Temp.File("no/such/folder/file"), true, Content));
    EXPECT_FALSE(std::filesystem::exists(Temp.File("no")));
}

// After 301, 302 and 303 a POST is followed by a GET without body, while 307 repeats the POST with
// it. /landing has a different text for each method, so the content alone already tells which one
// arrived.
TEST_F(HttpRequestTest, PostRedirectsAreFollowedAsBrowsersDo)
{
    struct {
        const char* Path;
        const char* Body;
        const char* FollowMethod;
    } const Cases[] = {
        { "/r301", "landed", "GET" },
        { "/r302", "landed", "GET" },
        { "/r303", "landed", "GET" },
        { "/r307", "landed by post", "POST" },
    };
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.Path);
        Http->ClearRequests();
        TStHttpRequest Request;
        Request.Method = mtPost;
        Request.PostParams.Add("x=1");
        EXPECT_EQ(Request.DownloadContent(Http->Url(C.Path)), C.Body);
        const auto Got = Http->Requests();
        // Exactly the original request and one follow-up. The body of the 302 answer must not come
        // back as the content.
        ASSERT_EQ(Got.size(), 2u);
        EXPECT_EQ(Got[0].Method, "POST");
        EXPECT_EQ(Got[1].Method, C.FollowMethod);
        EXPECT_EQ(Got[1].Path, "/landing");
        const bool Post = std::string(C.FollowMethod) == "POST";
        EXPECT_EQ(Got[1].Body, Post ? "x=1\r\n" : "");
        // The content type has to vanish together with the body; a GET that still carried it would
        // describe data that is not there.
        EXPECT_EQ(Got[1].HasHeader("Content-Type"), Post);
    }
}

// The first object receives the cookie and the second, which knows nothing of the first, sends it
// back. The check on the first request needs a jar without sid, so no other test in this process
// may set that cookie for /jar.
TEST_F(HttpRequestTest, CookiesLastForTheProcess)
{
    TStHttpRequest First;
    EXPECT_EQ(First.DownloadContent(Http->Url("/jar/set")), "set");
    TStHttpRequest Second;
    EXPECT_EQ(Second.DownloadContent(Http->Url("/jar/check")), "known");
    const auto Got = Http->Requests();
    ASSERT_EQ(Got.size(), 2u);
    EXPECT_FALSE(Got[0].HasHeader("Cookie"));
    EXPECT_EQ(Got[1].Header("Cookie"), "sid=42");
}

// The callback runs on the transfer's worker thread, with the inner transfer object as its sender
// and not the TStHttpRequest. Handlers that touch data of the calling thread have to allow for
// that.
TEST_F(HttpRequestTest, ProgressComesFromTheTransferObjectOnTheWorker)
{
    TStHttpRequest Request;
    const std::thread::id Caller = std::this_thread::get_id();
    // Plain variables suffice, because they are read after the download call has returned and the
    // worker has finished reporting.
    std::int64_t LastBytes = 0, LastTotal = 0, Calls = 0, LargestPiece = 0;
    bool AllOnWorker = true, AllDownload = true, AllFromTransfer = true, Growing = true;
    Request.OnProgress = [&](TStInternetBase* Sender, std::int64_t Bytes, std::int64_t Total,
                             std::int64_t Speed, TTransferDir Dir) {
        // Facts are gathered with && across all calls and checked afterwards, so one bad call is
        // enough to turn a flag false.
        AllOnWorker = AllOnWorker && std::this_thread::get_id() != Caller;
        AllDownload = AllDownload && Dir == tdDownload && Speed == 0;
        AllFromTransfer = AllFromTransfer && Sender == &Request.Request();
        // This and the piece size need the previous count, so both have to come before LastBytes
        // is updated.
        Growing = Growing && Bytes > LastBytes;
        LargestPiece = std::max(LargestPiece, Bytes - LastBytes);
        LastBytes = Bytes;
        LastTotal = Total;
        ++Calls;
    };
    Request.DownloadFile(Http->Url("/binary"), Temp.File("b"));
    // 3000 bytes read in pieces of at most 1025.
    EXPECT_GE(Calls, 3);
    // At most 1025 bytes a piece means at least three calls for 3000 bytes, as two pieces reach
    // just 2050.
    EXPECT_LE(LargestPiece, 1025);
    EXPECT_EQ(LastBytes, 3000);
    EXPECT_EQ(LastTotal, 3000);
    EXPECT_TRUE(AllOnWorker);
    EXPECT_TRUE(AllDownload);
    EXPECT_TRUE(AllFromTransfer);
    EXPECT_TRUE(Growing);

    // Reset so that the next count can only stem from the second transfer.
    LastBytes = 0;
    Request.DownloadContent(Http->Url("/unsized"));
    EXPECT_EQ(LastBytes, 14);
    // Without a Content-Length the total is reported as 0. The variable still held 3000 from the
    // first transfer, so the 0 has really been passed in.
    EXPECT_EQ(LastTotal, 0);
}

// While the caller waits for the worker it keeps calling the hook, which lets an application
// handle its messages during a download.
TEST_F(HttpRequestTest, TheWaitPumpsMessagesOnTheHookThread)
{
    std::atomic<int> Pumps = 0;
    SetPumpMessagesHook([&] { ++Pumps; });
    TStHttpRequest Request;
    const std::string Content = Request.DownloadContent(Http->Url("/slow"));
    // The hook holds a reference to Pumps and is not tied to the request object, so it must be
    // removed before this test ends. Otherwise the next transfer would call into a variable that
    // is gone.
    SetPumpMessagesHook({});
    EXPECT_EQ(Content, "slow answer");
    // The answer takes 150 ms and every poll sleeps 1 ms.
    EXPECT_GT(Pumps.load(), 10);
}

// Both answers are held back 150 ms, so the transfers overlap. Their different texts would show an
// answer delivered to the wrong object.
TEST_F(HttpRequestTest, TwoRequestObjectsTransferAtOnce)
{
    std::string A, B;
    std::thread Other([&] {
        TStHttpRequest Request;
        B = Request.DownloadContent(Http->Url("/slow2"));
    });
    TStHttpRequest Request;
    A = Request.DownloadContent(Http->Url("/slow"));
    // The join has to come before B is read, as the other thread writes it.
    Other.join();
    EXPECT_EQ(A, "slow answer");
    EXPECT_EQ(B, "other slow answer");
}

// ctDirect has to pass the environment by, while an object left at its default has to follow it
// and so fails here.
TEST_F(HttpRequestTest, DirectIgnoresTheEnvironmentProxy)
{
    // Nothing listens at the environment's proxy, so only a direct transfer can succeed.
    setenv("http_proxy", ("http://127.0.0.1:" + std::to_string(UnusedPort())).c_str(), 1);
    TStHttpRequest Direct;
    Direct.ConnectType = ctDirect;
    const std::string DirectContent = Direct.DownloadContent(Http->Url("/page"));
    TStHttpRequest Auto;
    const std::string AutoContent = Auto.DownloadContent(Http->Url("/page"));
    // The variable belongs to the whole process, so it is removed as soon as both contents are in
    // hand. The checks come after that, and a failing one cannot leave it set for later tests.
    unsetenv("http_proxy");
    EXPECT_EQ(DirectContent, "<html>page</html>");
    EXPECT_EQ(AutoContent, "");
}

// The server's self-signed certificate is not vouched for by any authority, so the transfer must
// fail before content is handed over, for text and file alike.
TEST_F(HttpRequestTest, CertificatesAreVerified)
{
    THttpFixture Https { TSelfSignedTls {} };
    Https.SetRoutes({ { .Path = "/page", .Body = "secret page" } });
    TStHttpRequest Request;
    EXPECT_EQ(Request.DownloadContent(Https.Url("/page")), "");
    Request.DownloadFile(Https.Url("/page"), Temp.File("s"));
    EXPECT_FALSE(std::filesystem::exists(Temp.File("s")));
}

// The credentials are not offered in advance: the first request goes out without them and the 401
// brings a second one with them. As the server refuses again, its page becomes the content and
// there is no third try.
TEST_F(HttpRequestTest, ServerCredentialsAnswerTheChallenge)
{
    TStHttpRequest Request;
    Request.UserName = "user";
    Request.Password = "secret";
    EXPECT_EQ(Request.DownloadContent(Http->Url("/guarded")), "who are you");
    const auto Got = Http->Requests();
    ASSERT_EQ(Got.size(), 2u);
    EXPECT_FALSE(Got[0].HasHeader("Authorization"));
    EXPECT_EQ(Got[1].Header("Authorization"), "Basic dXNlcjpzZWNyZXQ=");
}

// The recording server plays the proxy and goes on demanding credentials. They are sent once after
// the first 407, and the second 407 ends the exchange with its page as content.
TEST_F(HttpRequestTest, ASecond407IsTheFinalAnswer)
{
    for (TMethod Method : { mtGet, mtPost }) {
        Http->ClearRequests();
        TStHttpRequest Request;
        Request.ConnectType = ctProxy;
        Request.Proxy.Host = "127.0.0.1";
        Request.Proxy.Port = Http->Port();
        Request.Proxy.UserName = "user";
        Request.Proxy.Password = "secret";
        Request.Method = Method;
        // Set for both methods; the GET leaves it out.
        Request.PostParams.Add("a=1");
        EXPECT_EQ(Request.DownloadContent("http://origin.test/p"), "still refused");
        const auto Got = Http->Requests();
        ASSERT_EQ(Got.size(), 2u);
        EXPECT_FALSE(Got[0].HasHeader("Proxy-Authorization"));
        EXPECT_EQ(Got[1].Header("Proxy-Authorization"), "Basic dXNlcjpzZWNyZXQ=");
        // The repeated POST has to carry its body again, not just the added header.
        EXPECT_EQ(Got[1].Body, Method == mtPost ? "a=1\r\n" : "");
    }
}

// This server answers from a folder and has no routes. The query ?v=2 has to stay out of the file
// name, or update.zip would not be found.
TEST_F(HttpRequestTest, FilesOfTheServedFolderDownload)
{
    THttpFixture Files;
    WriteFile(Temp.File("update.zip"), AllBytes());
    Files.SetRoutes({}, Temp.Path());
    TStHttpRequest Request;
    Request.DownloadFile(Files.Url("/update.zip?v=2"), Temp.File("copy.zip"));
    EXPECT_EQ(ReadFile(Temp.File("copy.zip")), AllBytes());
}

} // namespace

namespace {

// Transfers against answers that would hold a caller for ever or fill its memory.
class BoundedTransferTest : public testing::Test {
protected:
    // Clears the proxy environment itself, so the suite does not depend on the other fixture. The
    // zeros lie in a file in a folder of their own, which must exist as long as the server does.
    static void SetUpTestSuite()
    {
        ClearProxyEnvironment();
        Http = std::make_unique<THttpFixture>();
        // 40 MiB of zeros, sent as about 40 KB of gzip that libcurl decodes.
        Bomb = std::make_unique<TTempDir>();
        WriteFile(Bomb->File("zeros"), std::string(40 * 1024 * 1024, '\0'));
        Http->SetRoutes({
            { .Path = "/page", .Body = "<html>page</html>" },
            { .Path = "/sized", .Body = std::string(3000, 'x') },
            { .Path = "/unsized", .Body = std::string(3000, 'x'), .ContentLength = false },
            { .Path = "/bomb", .BodyFile = Bomb->File("zeros"), .GzipChunked = true },
            { .Path = "/stuck", .Body = "late", .DelayMs = 20000 },
            { .Method = "POST",
                .Path = "/origin407",
                .Status = 407,
                .Headers = { { "Proxy-Authenticate", "Basic realm=\"p\"" } },
                .Body = "origin says 407" },
        });
    }
    // The server goes first because it serves a file from the folder that is deleted next.
    static void TearDownTestSuite()
    {
        Http.reset();
        Bomb.reset();
    }
    void SetUp() override { Http->ClearRequests(); }

    // Inline statics need no separate definition outside the class.
    static inline std::unique_ptr<THttpFixture> Http;
    static inline std::unique_ptr<TTempDir> Bomb;
    TTempDir Temp;
};

// The cap is inclusive: 3000 bytes pass at 3000 and fail at 2999. It also has to work without an
// announced length, so arriving bytes must be counted. /bomb shows that the decoded size matters:
// about 40 KB come over the wire but 41943040 bytes come out.
TEST_F(BoundedTransferTest, PagesPastTheCapFailWithAReason)
{
    struct {
        const char* Path;
        std::int64_t Cap;
        bool Fits;
    } const Cases[] = {
        { "/sized", 3000, true },
        { "/sized", 2999, false },
        { "/unsized", 3000, true },
        { "/unsized", 2999, false },
        { "/bomb", DefaultMaxContentBytes, false },
    };
    for (const auto& C : Cases) {
        SCOPED_TRACE(std::string(C.Path) + " " + std::to_string(C.Cap));
        TStHttpRequest Request;
        Request.MaxContentBytes = C.Cap;
        const std::string Content = Request.DownloadContent(Http->Url(C.Path));
        if (C.Fits) {
            EXPECT_EQ(Content, std::string(3000, 'x'));
            EXPECT_EQ(Request.LastError(), "");
        } else {
            // A page that is too large is dropped as a whole, so a caller never receives the first
            // part of it as if it were complete.
            EXPECT_EQ(Content, "");
            EXPECT_EQ(Request.LastError(), "the page is larger than " + std::to_string(C.Cap) + " bytes");
        }
    }
}

// A cap of 10 bytes does not stop a file of 3000, since it guards content held in memory. What a
// file needs instead is an announced length.
TEST_F(BoundedTransferTest, FilesAreWrittenAsTheyArriveWithoutTheCap)
{
    TStHttpRequest Request;
    Request.MaxContentBytes = 10;
    EXPECT_TRUE(Request.DownloadToFile(Http->Url("/sized"), Temp.File("sized")));
    EXPECT_EQ(ReadFile(Temp.File("sized")), std::string(3000, 'x'));
    // The refusal comes with its own reason and before the file is created.
    EXPECT_FALSE(Request.DownloadToFile(Http->Url("/unsized"), Temp.File("unsized")));
    EXPECT_EQ(Request.LastError(), "the answer announces no length");
    EXPECT_FALSE(std::filesystem::exists(Temp.File("unsized")));
}

// The server holds its answer back for 20 s. Returning within 10 s proves that the limit ended the
// wait, and leaves a slow machine ample room beyond the 1 s.
TEST_F(BoundedTransferTest, TheTimeLimitEndsASlowAnswer)
{
    TStHttpRequest Request;
    Request.TimeLimitSeconds = 1;
    const auto Start = std::chrono::steady_clock::now();
    EXPECT_EQ(Request.DownloadContent(Http->Url("/stuck")), "");
    EXPECT_LT(std::chrono::steady_clock::now() - Start, std::chrono::seconds(10));
    EXPECT_EQ(Request.LastError(), "the transfer took longer than 1 s");
    // The next call on the same object has its full time again.
    EXPECT_EQ(Request.DownloadContent(Http->Url("/page")), "<html>page</html>");
}

// Abort is called from a second thread while this one is blocked in the download. The result is
// empty content and a reason that differs from the one for a time limit.
TEST_F(BoundedTransferTest, AbortEndsARunningTransfer)
{
    TStHttpRequest Request;
    std::atomic<std::int64_t> AbortedAt = 0;
    std::thread Aborter([&] {
        // Gives the download time to get under way, so that the Abort meets a running transfer.
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        // Taken before the call, so the measured span includes the Abort itself.
        AbortedAt = std::chrono::steady_clock::now().time_since_epoch().count();
        Request.Abort();
    });
    const std::string Content = Request.DownloadContent(Http->Url("/stuck"));
    // Taken before the join, so that waiting for the other thread does not count towards the span.
    const auto Returned = std::chrono::steady_clock::now().time_since_epoch().count();
    Aborter.join();
    EXPECT_EQ(Content, "");
    EXPECT_EQ(Request.LastError(), "the transfer was aborted");
    // Within a second of the Abort, long before the server's 20 s.
    EXPECT_LT(std::chrono::steady_clock::duration(Returned - AbortedAt.load()), std::chrono::seconds(1));
    // An Abort ends the current transfer alone; the same object can download again without being
    // reset.
    EXPECT_EQ(Request.DownloadContent(Http->Url("/page")), "<html>page</html>");
}

// With no proxy in use, a 407 comes from the server itself. Answering it would hand the proxy
// credentials to that server and send the POST, here a message, a second time. ctAuto behaves like
// ctDirect in this case because the environment names no proxy.
TEST_F(BoundedTransferTest, AServers407OnADirectConnectionIsItsAnswer)
{
    for (TConnectType Type : { ctDirect, ctAuto }) {
        Http->ClearRequests();
        TStHttpRequest Request;
        Request.ConnectType = Type;
        Request.Proxy.UserName = "user";
        Request.Proxy.Password = "secret";
        Request.Method = mtPost;
        Request.PostParams.Add("text=once");
        EXPECT_EQ(Request.DownloadContent(Http->Url("/origin407")), "origin says 407");
        const auto Got = Http->Requests();
        ASSERT_EQ(Got.size(), 1u) << "the message went out twice";
        EXPECT_FALSE(Got[0].HasHeader("Proxy-Authorization"));
    }
}

// The same Peer in all three records means one connection served them. Each round uses a new
// request object, so the connection must be kept somewhere that outlives it.
TEST_F(BoundedTransferTest, TransfersInARowReuseTheirConnection)
{
    for (int I = 0; I < 3; ++I) {
        TStHttpRequest Request;
        EXPECT_EQ(Request.DownloadContent(Http->Url("/page")), "<html>page</html>");
    }
    const auto Got = Http->Requests();
    ASSERT_EQ(Got.size(), 3u);
    EXPECT_EQ(Got[1].Peer, Got[0].Peer);
    EXPECT_EQ(Got[2].Peer, Got[0].Peer);
}

// Uses one object for two failures and a success, so each call has to replace the reason left by
// the one before.
TEST_F(BoundedTransferTest, FailuresTellTheirReason)
{
    TStHttpRequest Request;
    EXPECT_EQ(Request.DownloadContent("ftp://127.0.0.1/x"), "");
    EXPECT_EQ(Request.LastError(), "not an http or https address: ftp://127.0.0.1/x");
    EXPECT_EQ(Request.DownloadContent("http://127.0.0.1:" + std::to_string(UnusedPort()) + "/"), "");
    // The wording comes from libcurl and can change with its version. Leaving out the first letter
    // lets both Connect and connect match.
    EXPECT_NE(Request.LastError().find("onnect"), std::string::npos) << Request.LastError();
    EXPECT_EQ(Request.DownloadContent(Http->Url("/page")), "<html>page</html>");
    // A success clears the reason, so an empty LastError can be read as the outcome of the latest
    // call.
    EXPECT_EQ(Request.LastError(), "");
}

} // namespace
