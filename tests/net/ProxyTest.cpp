/*
 * Sends real HTTP requests to a local web server, directly or through tinyproxy, and checks which
 * path they took. The servers are started once for the suite: one web server, one open proxy and
 * one that demands a login. A test configures a request, downloads a page and, where the path is
 * in question, reads the requests recorded by the web server, whose Via header tells a proxied one
 * from a direct one. The recordings are shared, so they are cleared before each test and between
 * the rounds of a loop that counts them.
 */
#include <memory>

#include <gtest/gtest.h>

#include "net/StHttpRequest.h"
#include "tests/fixtures/TestServers.h"

namespace {

bool ThroughTinyproxy(const TRecordedRequest& Request)
{
    return Request.Header("Via").find("tinyproxy") != std::string::npos;
}

class ProxyTest : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // Must come before any request: with ctAuto, a proxy variable inherited from the calling
        // shell would send requests elsewhere.
        ClearProxyEnvironment();
        Http = std::make_unique<THttpFixture>();
        Http->SetRoutes({ { .Path = "/page", .Body = "through" },
            { .Method = "POST", .Path = "/form", .Body = "posted" } });
        Open = std::make_unique<TTinyProxy>();
        Guarded = std::make_unique<TTinyProxy>("user", "secret");
    }
    static void TearDownTestSuite()
    {
        // The fixtures are static, so without these resets the servers would live until the
        // program exits.
        Guarded.reset();
        Open.reset();
        Http.reset();
    }
    void SetUp() override { Http->ClearRequests(); }

    static void UseProxy(TStHttpRequest& Request, const TTinyProxy& Proxy)
    {
        Request.ConnectType = ctProxy;
        Request.Proxy.Host = "127.0.0.1";
        Request.Proxy.Port = Proxy.Port();
    }

    static std::unique_ptr<THttpFixture> Http;
    static std::unique_ptr<TTinyProxy> Open;
    static std::unique_ptr<TTinyProxy> Guarded;
};

std::unique_ptr<THttpFixture> ProxyTest::Http;
std::unique_ptr<TTinyProxy> ProxyTest::Open;
std::unique_ptr<TTinyProxy> ProxyTest::Guarded;

TEST_F(ProxyTest, NoCacheLinesGoOnlyThroughAProxyThatAsksForThem)
{
    struct {
        const char* Name;
        TConnectType Type;
        bool NoCache;
        bool Expected;
    } const Cases[] = {
        { "ProxyNoCache", ctProxy, true, true },
        { "ProxyCaching", ctProxy, false, false },
        { "AutoNoCache", ctAuto, true, false },
        { "DirectNoCache", ctDirect, true, false },
    };
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.Name);
        Http->ClearRequests();
        TStHttpRequest Request;
        // UseProxy also sets ctProxy, so the case's own type has to be assigned after it. In the
        // ctAuto and ctDirect rounds the proxy settings are then filled in but unused, and NoCache
        // has no effect.
        UseProxy(Request, *Open);
        Request.ConnectType = C.Type;
        Request.Proxy.NoCache = C.NoCache;
        EXPECT_EQ(Request.DownloadContent(Http->Url("/page")), "through");
        const auto Got = Http->Requests();
        ASSERT_EQ(Got.size(), 1u);
        EXPECT_EQ(ThroughTinyproxy(Got[0]), C.Type == ctProxy);
        EXPECT_EQ(Got[0].Header("Pragma"), C.Expected ? "no-cache" : "");
        EXPECT_EQ(Got[0].Header("Cache-Control"), C.Expected ? "no-cache" : "");
    }
}

TEST_F(ProxyTest, PortZeroUsesTheHostAsTheWholeAddress)
{
    TStHttpRequest Request;
    Request.ConnectType = ctProxy;
    // The port is part of Host here; with a Port of 0 nothing may be appended to it.
    Request.Proxy.Host = "127.0.0.1:" + std::to_string(Open->Port());
    Request.Proxy.Port = 0;
    EXPECT_EQ(Request.DownloadContent(Http->Url("/page")), "through");
    const auto Got = Http->Requests();
    ASSERT_EQ(Got.size(), 1u);
    EXPECT_TRUE(ThroughTinyproxy(Got[0]));
}

TEST_F(ProxyTest, BypassedHostsAreReachedDirectly)
{
    // The server's port is known only at run time. One entry bypasses exactly this port, and the
    // entry with port 1 serves as the mismatch.
    const std::string Port = std::to_string(Http->Port());
    struct {
        std::string Bypass;
        const char* Host;
        // Empty means that the request went to the dead proxy and no content came back.
        const char* Expected;
    } const Cases[] = {
        { "", "127.0.0.1", "" },
        { "127.0.0.1", "127.0.0.1", "through" },
        { "example.cz;127.0.0.1", "127.0.0.1", "through" },
        { "example.cz, 127.0.0.1", "127.0.0.1", "through" },
        { "*", "127.0.0.1", "through" },
        { "example.cz", "127.0.0.1", "" },
        { "127.0.0.*", "127.0.0.1", "through" },
        { "*127.0.0.1*", "127.0.0.1", "through" },
        { "127.0.0.1:" + Port, "127.0.0.1", "through" },
        { "127.0.0.1:1", "127.0.0.1", "" },
        { "<local>", "localhost", "through" },
        { "<local>", "127.0.0.1", "" },
        { "*.localhost", "localhost", "" },
    };
    for (const auto& C : Cases) {
        // The proxy is dead, so only a bypassed host answers.
        TStHttpRequest Request;
        Request.ConnectType = ctProxy;
        Request.Proxy.Host = "127.0.0.1";
        Request.Proxy.Port = UnusedPort();
        Request.Proxy.Bypass = C.Bypass;
        EXPECT_EQ(Request.DownloadContent("http://" + std::string(C.Host) + ":" + Port + "/page"), C.Expected)
            << C.Bypass << " / " << C.Host;
    }
}

TEST_F(ProxyTest, ARedirectToABypassedHostGoesDirect)
{
    // The first host goes through the proxy, the redirect's target is bypassed.
    THttpFixture Target;
    Target.SetRoutes({ { .Path = "/page", .Body = "direct" } });
    // The suite's own routes are given again together with /away, since Http is shared and other
    // tests still need /page and /form.
    Http->SetRoutes({ { .Path = "/page", .Body = "through" },
        { .Method = "POST", .Path = "/form", .Body = "posted" },
        { .Path = "/away",
            .Status = 302,
            .Headers = { { "Location", "http://localhost:" + std::to_string(Target.Port()) + "/page" } } } });
    TStHttpRequest Request;
    UseProxy(Request, *Open);
    // The redirect's target is localhost, a name without a dot, so this entry applies to it. The
    // list has to be checked again for the redirected host, not just for the first one.
    Request.Proxy.Bypass = "<local>";
    EXPECT_EQ(Request.DownloadContent(Http->Url("/away")), "direct");
    const auto Got = Target.Requests();
    ASSERT_EQ(Got.size(), 1u);
    EXPECT_FALSE(ThroughTinyproxy(Got[0]));
    ASSERT_EQ(Http->Requests().size(), 1u);
    EXPECT_TRUE(ThroughTinyproxy(Http->Requests()[0]));
}

TEST_F(ProxyTest, ProxyAuthenticationIsResentOnce)
{
    struct {
        const char* Name;
        const char* User;
        const char* Password;
        bool Reached;
    } const Cases[] = {
        { "RightCredentials", "user", "secret", true },
        { "WrongPassword", "user", "wrong", false },
        { "NoCredentials", "", "", false },
    };
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.Name);
        // Both methods are tried because a POST also has a body, which has to reach the server
        // whole despite the login exchange with the proxy.
        for (TMethod Method : { mtGet, mtPost }) {
            Http->ClearRequests();
            TStHttpRequest Request;
            UseProxy(Request, *Guarded);
            Request.Proxy.UserName = C.User;
            Request.Proxy.Password = C.Password;
            Request.Method = Method;
            Request.PostParams.Add("a=1");
            const std::string Content
                = Request.DownloadContent(Http->Url(Method == mtPost ? "/form" : "/page"));
            const auto Got = Http->Requests();
            if (C.Reached) {
                EXPECT_EQ(Content, Method == mtPost ? "posted" : "through");
                ASSERT_EQ(Got.size(), 1u);
                // PostParams is filled for both methods, but a GET sends none of it. The entry
                // gets a CRLF, so a=1 arrives as five bytes.
                EXPECT_EQ(Got[0].Body, Method == mtPost ? "a=1\r\n" : "");
                // The login is meant for the proxy and must not travel on to the web server.
                EXPECT_FALSE(Got[0].HasHeader("Proxy-Authorization"));
            } else {
                // The proxy's refusal of the resent credentials is the final answer.
                EXPECT_NE(Content.find("Unauthorized"), std::string::npos) << Content;
                EXPECT_TRUE(Got.empty());
            }
        }
    }
}

TEST_F(ProxyTest, AutoHonoursNoProxy)
{
    // The environment names a dead proxy port, so the page can arrive only if no_proxy is obeyed.
    setenv("http_proxy", ("http://127.0.0.1:" + std::to_string(UnusedPort())).c_str(), 1);
    setenv("no_proxy", "example.cz,127.0.0.1", 1);
    TStHttpRequest Request;
    const std::string Content = Request.DownloadContent(Http->Url("/page"));
    unsetenv("http_proxy");
    unsetenv("no_proxy");
    EXPECT_EQ(Content, "through");
}

TEST_F(ProxyTest, AutoUsesTheEnvironmentProxy)
{
    setenv("http_proxy", ("http://127.0.0.1:" + std::to_string(Open->Port())).c_str(), 1);
    TStHttpRequest Request;
    const std::string Content = Request.DownloadContent(Http->Url("/page"));
    // Unset before the checks: a failing ASSERT_EQ leaves the test at once and would let the
    // variable reach later tests.
    unsetenv("http_proxy");
    EXPECT_EQ(Content, "through");
    const auto Got = Http->Requests();
    ASSERT_EQ(Got.size(), 1u);
    EXPECT_TRUE(ThroughTinyproxy(Got[0]));
}

} // namespace
