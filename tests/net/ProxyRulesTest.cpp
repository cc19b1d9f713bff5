/*
 * Tests the rules that decide which proxy, if any, a request uses, without network traffic. The
 * first tables cover the parts: completing a proxy address with a port, and matching a host
 * against a bypass list or a no_proxy list. The last test runs ChooseProxy, which combines such
 * rules with the connect type and the environment and returns an empty string for a direct
 * connection.
 */
#include "net/ProxyRules.h"

#include <cstdlib>

#include <gtest/gtest.h>

namespace {

TEST(ProxyRulesTest, ProxyAddressAndTheDefaultPort)
{
    // A port of zero or below adds nothing, so the host text is the whole address.
    EXPECT_EQ(ProxyAddress(TProxy { .Host = "proxy", .Port = 0 }), "proxy");
    EXPECT_EQ(ProxyAddress(TProxy { .Host = "proxy", .Port = -1 }), "proxy");
    EXPECT_EQ(ProxyAddress(TProxy { .Host = "proxy", .Port = 8080 }), "proxy:8080");
    // The default port 8080 goes in where an HTTP address has none, before a trailing slash.
    // Colons inside IPv6 brackets are not taken for a port separator, and a socks5 address stays
    // as it is.
    const std::pair<const char*, const char*> Cases[] = {
        { "proxy", "proxy:8080" },
        { "proxy:3128", "proxy:3128" },
        { "http://proxy", "http://proxy:8080" },
        { "http://user:pw@proxy/", "http://user:pw@proxy:8080/" },
        { "http://user:pw@proxy:3128/", "http://user:pw@proxy:3128/" },
        { "[::1]", "[::1]:8080" },
        { "[::1]:3128", "[::1]:3128" },
        { "socks5://proxy", "socks5://proxy" },
    };
    for (const auto& [Address, Expected] : Cases)
        EXPECT_EQ(WithProxyPort(Address), Expected) << Address;
}

TEST(ProxyRulesTest, BypassListSyntax)
{
    // A pattern has to cover the whole host, without regard to case, and a port in it has to match
    // too. Semicolons and commas both separate entries, and empty entries match nothing, so the
    // trailing ;; does not bypass d.cz.
    struct {
        const char* Bypass;
        const char* Host;
        int Port;
        bool Bypassed;
    } const Cases[] = {
        { "127.0.0.*", "127.0.0.1", 80, true },
        { "*.example.com", "www.example.com", 80, true },
        { "*.example.com", "example.com", 80, false },
        { "*127.0.0.1*", "127.0.0.1", 80, true },
        { "<local>", "intranet", 80, true },
        { "<local>", "intranet.example.com", 80, false },
        { "<local>", "127.0.0.1", 80, false },
        { "*.localhost", "localhost", 80, false },
        { "*.localhost", "app.localhost", 80, true },
        { "127.0.0.1:8080", "127.0.0.1", 8080, true },
        { "127.0.0.1:8080", "127.0.0.1", 80, false },
        { "*:8080", "any.example.com", 8080, true },
        { "EXAMPLE.com", "example.COM", 80, true },
        { "a.cz;*.b.cz, c ;<local>;;", "x.b.cz", 80, true },
        { "a.cz;*.b.cz, c ;<local>;;", "c", 80, true },
        { "a.cz;*.b.cz, c ;<local>;;", "d.cz", 80, false },
        { "*", "anything.example", 443, true },
        { "", "localhost", 80, false },
        { "example.com", "example.com.evil.net", 80, false },
    };
    for (const auto& C : Cases)
        EXPECT_EQ(BypassMatches(C.Bypass, C.Host, C.Port), C.Bypassed)
            << C.Bypass << " / " << C.Host << ":" << C.Port;
}

TEST(ProxyRulesTest, NoProxyListSyntax)
{
    // Unlike in a bypass list, a bare domain here also covers its subdomains, but at a label
    // boundary, so badexample.com does not match example.com.
    struct {
        const char* List;
        const char* Host;
        bool Direct;
    } const Cases[] = {
        { "example.com", "example.com", true },
        { "example.com", "www.example.com", true },
        { ".example.com", "www.example.com", true },
        { "example.com", "badexample.com", false },
        { "*", "anything", true },
        { "10.0.0.0/8, localhost", "10.1.2.3", true },
        { "10.0.0.0/8, localhost", "11.1.2.3", false },
        { "10.0.0.0/8, localhost", "localhost", true },
        { "", "localhost", false },
    };
    for (const auto& C : Cases)
        EXPECT_EQ(NoProxyMatches(C.List, C.Host), C.Direct) << C.List << " / " << C.Host;
}

TEST(ProxyRulesTest, EachConnectTypeChoosesItsProxy)
{
    ::setenv("http_proxy", "http://envproxy", 1);
    ::setenv("no_proxy", "skip.example", 1);
    TStInternetBase Settings;
    EXPECT_EQ(ChooseProxy(Settings, "http", "a.example", 80), "http://envproxy:8080");
    EXPECT_EQ(ChooseProxy(Settings, "http", "www.skip.example", 80), "");
    Settings.ConnectType = ctDirect;
    EXPECT_EQ(ChooseProxy(Settings, "http", "a.example", 80), "");
    Settings.ConnectType = ctProxy;
    // ctProxy with an empty host means a direct connection, not a fall back to http_proxy, which
    // is still set.
    EXPECT_EQ(ChooseProxy(Settings, "http", "a.example", 80), "");
    Settings.Proxy.Host = "proxy";
    Settings.Proxy.Bypass = "*.skip.example";
    // Proxy.Port is still 0, so the default port 8080 is filled in.
    EXPECT_EQ(ChooseProxy(Settings, "http", "a.example", 80), "proxy:8080");
    EXPECT_EQ(ChooseProxy(Settings, "http", "www.skip.example", 80), "");
    Settings.Proxy.Port = 3128;
    EXPECT_EQ(ChooseProxy(Settings, "https", "a.example", 443), "proxy:3128");
    ::unsetenv("http_proxy");
    ::unsetenv("no_proxy");
}

} // namespace
