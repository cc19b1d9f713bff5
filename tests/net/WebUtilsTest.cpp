/*
 * Most of these tests feed tables of strings to helpers for addresses, encodings and proxy
 * settings and compare the results. The last two depend on process state instead: environment
 * variables, and a message hook that belongs to one thread. They put their values in place, call
 * the helpers and remove the values again, so that later tests do not see them.
 */
#include "net/StWebUtils.h"

#include <cstdlib>
#include <thread>

#include <gtest/gtest.h>

namespace {

// One address with the parts expected from it; Name becomes the last part of the test's name.
struct TSplitCase {
    const char* Name;
    const char* URL;
    const char* Host;
    const char* Path;
    int Port;
    const char* Scheme;
};

class SplitURLTest : public testing::TestWithParam<TSplitCase> { };

TEST_P(SplitURLTest, TakesTheAddressApart)
{
    const TSplitCase& C = GetParam();
    // The outputs start with values no case expects, so a part that SplitURL leaves unset fails
    // the comparison.
    std::string Host = "old", Path = "old", Scheme = "old";
    int Port = -1;
    SplitURL(C.URL, Host, Path, Port, Scheme);
    EXPECT_EQ(Host, C.Host);
    EXPECT_EQ(Path, C.Path);
    EXPECT_EQ(Port, C.Port);
    EXPECT_EQ(Scheme, C.Scheme);
}

INSTANTIATE_TEST_SUITE_P(Cases, SplitURLTest,
    testing::Values(
        TSplitCase { "PortPathQuery", "http://host:8080/a/b.php?x=1", "host", "/a/b.php?x=1", 8080, "http" },
        TSplitCase { "UpperCaseSchemeNoPath", "HTTP://host", "host", "/", 80, "http" },
        TSplitCase { "NoScheme", "host/x", "host", "/x", 80, "http" },
        TSplitCase { "EmptyPort", "http://host:/", "host", "/", 80, "http" },
        TSplitCase { "PortNotANumber", "host:abc", "host", "/", 80, "http" },
        TSplitCase { "NegativePort", "host:-5/", "host", "/", 80, "http" },
        TSplitCase { "TenDigitPort", "host:1234567890/", "host", "/", 1234567890, "http" },
        TSplitCase { "PortBeyondInt", "host:99999999999/", "host", "/", 80, "http" },
        TSplitCase { "UserAndPassword", "http://user:pw@host/x", "user", "/x", 80, "http" },
        TSplitCase { "UserBeforeHostPort", "http://user@host:81/", "user@host", "/", 81, "http" },
        TSplitCase { "QueryWithoutPath", "http://host?x=1", "host?x=1", "/", 80, "http" },
        TSplitCase { "HttpsEmptyPort", "https://h:/x", "h", "/x", 443, "https" },
        TSplitCase { "Https", "https://secure.example/p", "secure.example", "/p", 443, "https" },
        TSplitCase { "HttpsWithPort", "HTTPS://secure:8443", "secure", "/", 8443, "https" },
        TSplitCase { "OtherSchemeIsHost", "ftp://host/f", "ftp", "//host/f", 80, "http" },
        TSplitCase { "Empty", "", "", "/", 80, "http" }),
    [](const auto& Info) { return std::string(Info.param.Name); });

// The overload without a scheme argument still recognises the https prefix and takes it off.
TEST(WebUtilsTest, SplitURLWithoutSchemeMatchesTheLongForm)
{
    std::string Host, Path;
    int Port = 0;
    SplitURL("https://h:1/x", Host, Path, Port);
    EXPECT_EQ(Host + Path, "h/x");
    EXPECT_EQ(Port, 1);
}

// Only ASCII letters and digits pass unchanged. A space becomes "+", and each other byte becomes
// "%" with two upper-case hex digits, including "-", "_", "." and "~", which many encoders leave
// alone.
TEST(WebUtilsTest, EncodeURLValue)
{
    const std::pair<std::string, std::string> Cases[] = {
        { "a b+c", "a+b%2Bc" },
        { "", "" },
        { "AZaz09", "AZaz09" },
        { "-._*~", "%2D%2E%5F%2A%7E" },
        { "\xE8", "%E8" },
        { std::string("\0\n", 2), "%00%0A" },
    };
    for (const auto& [Input, Expected] : Cases)
        EXPECT_EQ(EncodeURLValue(Input), Expected) << Input;
}

TEST(WebUtilsTest, EncodeBase64)
{
    // Input of one or two bytes is padded with "=" to four characters. The last row needs an
    // explicit length because it ends in a zero byte.
    const std::pair<std::string, std::string> Cases[] = {
        { "abc", "YWJj" },
        { "ab", "YWI=" },
        { "a", "YQ==" },
        { "", "" },
        { "user:secret", "dXNlcjpzZWNyZXQ=" },
        { std::string("\xFF\xFE\x00", 3), "//4A" },
    };
    for (const auto& [Input, Expected] : Cases)
        EXPECT_EQ(EncodeBase64(Input), Expected) << Input;
    const std::string Long(1000, 'x');
    // Each started group of three bytes gives four characters: for 1000 bytes that is 334 groups,
    // or 1336 characters. No line breaks may be added, however long the input is.
    EXPECT_EQ(EncodeBase64(Long).size(), 4 * ((Long.size() + 2) / 3));
    EXPECT_EQ(EncodeBase64(Long).find('\n'), std::string::npos);
}

TEST(WebUtilsTest, IsEmailAddress)
{
    EXPECT_FALSE(IsEmailAddress("a@b.cz"));
    EXPECT_TRUE(IsEmailAddress("ab@c.cz"));
    EXPECT_FALSE(IsEmailAddress("abcdefgh.cz"));
    EXPECT_FALSE(IsEmailAddress("abcdef@gh"));
    EXPECT_TRUE(IsEmailAddress("@.xxxxx"));
}

// The cut comes right after the last slash, so path and file name joined give the input again.
TEST(WebUtilsTest, ExtractURLParts)
{
    EXPECT_EQ(ExtractURLFileName("http://host/dir/file.zip"), "file.zip");
    EXPECT_EQ(ExtractURLPath("http://host/dir/file.zip"), "http://host/dir/");
    EXPECT_EQ(ExtractURLFileName("file.zip"), "file.zip");
    EXPECT_EQ(ExtractURLPath("file.zip"), "");
    EXPECT_EQ(ExtractURLFileName("http://host/dir/"), "");
}

// In a list by protocol the http entry counts wherever it stands. A port that is missing or not a
// number becomes 8080.
TEST(WebUtilsTest, SplitProxyServer)
{
    struct {
        const char* Server;
        const char* Host;
        int Port;
    } const Cases[] = {
        { "http=proxy:3128;ftp=other:21", "proxy", 3128 },
        { "ftp=other:21;http=proxy:3128", "proxy", 3128 },
        { "proxy", "proxy", 8080 },
        { "proxy:abc", "proxy", 8080 },
        { "proxy:3128", "proxy", 3128 },
    };
    for (const auto& C : Cases) {
        std::string Host;
        int Port = 0;
        SplitProxyServer(C.Server, Host, Port);
        EXPECT_EQ(Host, C.Host) << C.Server;
        EXPECT_EQ(Port, C.Port) << C.Server;
    }
}

// User and password are dropped from the proxy address. The brackets of an IPv6 address stay, and
// the colons inside them do not start a port: "[fe80::1]" gets the default 8080. An empty variable
// counts the same as an unset one.
TEST(WebUtilsTest, SystemSettingsComeFromTheEnvironment)
{
    struct {
        const char* HttpProxy;
        bool Enabled;
        const char* Host;
        int Port;
    } const Cases[] = {
        { nullptr, false, "", 0 },
        { "", false, "", 0 },
        { "http://proxy.local:3128/", true, "proxy.local", 3128 },
        { "http://user:pw@proxy.local:3128", true, "proxy.local", 3128 },
        { "proxy.local", true, "proxy.local", 8080 },
        { "http://[::1]:3128/", true, "[::1]", 3128 },
        { "http://[fe80::1]", true, "[fe80::1]", 8080 },
    };
    for (const auto& C : Cases) {
        if (C.HttpProxy == nullptr)
            unsetenv("http_proxy");
        else
            setenv("http_proxy", C.HttpProxy, 1);
        // Starting from the opposite value shows that the call really sets the flag.
        bool Enabled = !C.Enabled;
        std::string Host = "old";
        int Port = -1;
        GetSystemProxy(Enabled, Host, Port);
        EXPECT_EQ(Enabled, C.Enabled) << (C.HttpProxy ? C.HttpProxy : "unset");
        EXPECT_EQ(Host, C.Host);
        EXPECT_EQ(Port, C.Port);
    }
    unsetenv("http_proxy");

    setenv("EMAIL", "me@example.cz", 1);
    EXPECT_EQ(GetDefaultMailAddress(), "me@example.cz");
    unsetenv("EMAIL");
    EXPECT_EQ(GetDefaultMailAddress(), "");
    EXPECT_EQ(GetDefaultSmtpServer(), "");
    EXPECT_EQ(GetSystemUserAgent("fallback"), "fallback");
}

// Both argument values run the hook on the thread that installed it, which makes two calls. The
// other thread and the call after removal add none.
TEST(WebUtilsTest, PumpMessagesRunsTheHookOnlyOnItsThread)
{
    int Calls = 0;
    SetPumpMessagesHook([&] { ++Calls; });
    PumpMessages(false);
    PumpMessages(true);
    // Starts as true so that only an actual answer from the other thread can make the check pass.
    bool OtherThreadSeesHook = true;
    std::thread([&] {
        OtherThreadSeesHook = PumpMessagesInstalledHere();
        PumpMessages(false);
    }).join();
    SetPumpMessagesHook({});
    PumpMessages(false);
    EXPECT_EQ(Calls, 2);
    EXPECT_FALSE(OtherThreadSeesHook);
    EXPECT_FALSE(PumpMessagesInstalledHere());
}

} // namespace
