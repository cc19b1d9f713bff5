/*
 * Checks the settings that the HTTP and SMTP components share: the values a new object starts
 * with, and how AssignSettings carries them from one kind of component to the other. Both tests
 * work on objects in memory, with no server and no transfer.
 */
#include "net/StInternetBase.h"

#include <gtest/gtest.h>

#include "net/StHttpRequest.h"
#include "net/StSmtp.h"

namespace {

TEST(InternetBaseTest, NewComponentDefaults)
{
    TStHttpRequest Request;
    EXPECT_EQ(Request.ConnectType, ctAuto);
    EXPECT_EQ(Request.Port, 0);
    EXPECT_TRUE(Request.Proxy.Host.empty());
    EXPECT_EQ(Request.Proxy.Port, 0);
    EXPECT_FALSE(Request.Proxy.NoCache);
    EXPECT_EQ(Request.Agent, "Mozilla/4.0 (compatible; MSIE 5.0; Windows 98; DigExt)");
    EXPECT_EQ(Request.Accept, "*/*");
    EXPECT_EQ(Request.Method, mtGet);
    EXPECT_TRUE(Request.Request().Agent.empty());
    EXPECT_EQ(TStSmtp().Port, 25);
    // Both enumerations have to keep a one-byte underlying type; without one, the size would be
    // the compiler's choice, usually four bytes.
    EXPECT_EQ(sizeof(TConnectType), 1u);
    EXPECT_EQ(sizeof(TTransferDir), 1u);
}

TEST(InternetBaseTest, AssignSettingsCopiesEverythingButTheProgressEvent)
{
    TStHttpRequest Source;
    Source.ConnectType = ctProxy;
    Source.Host = "mail.local";
    Source.UserName = "user";
    Source.Password = "secret";
    Source.Port = 587;
    Source.Proxy = TProxy { "proxy", "puser", "ppass", 3128, "a;b", true };
    int SourceCalls = 0;
    Source.OnProgress
        = [&](TStInternetBase*, std::int64_t, std::int64_t, std::int64_t, TTransferDir) { ++SourceCalls; };

    TStSmtp Target;
    int TargetCalls = 0;
    Target.OnProgress
        = [&](TStInternetBase*, std::int64_t, std::int64_t, std::int64_t, TTransferDir) { ++TargetCalls; };
    Target.AssignSettings(Source);
    // Changing the source after the copy shows that Target holds its own proxy settings.
    Source.Proxy.Host = "changed";
    Source.Proxy.NoCache = false;

    EXPECT_EQ(Target.ConnectType, ctProxy);
    EXPECT_EQ(Target.Host, "mail.local");
    EXPECT_EQ(Target.UserName, "user");
    EXPECT_EQ(Target.Password, "secret");
    EXPECT_EQ(Target.Port, 587);
    EXPECT_EQ(Target.Proxy.Host, "proxy");
    EXPECT_EQ(Target.Proxy.UserName, "puser");
    EXPECT_EQ(Target.Proxy.Password, "ppass");
    EXPECT_EQ(Target.Proxy.Port, 3128);
    EXPECT_EQ(Target.Proxy.Bypass, "a;b");
    EXPECT_TRUE(Target.Proxy.NoCache);
    // Calling the handler by hand shows that the assignment neither replaced nor cleared it:
    // Target's counter goes to 1 and Source's stays 0.
    Target.OnProgress(&Target, 0, 0, 0, tdUpload);
    EXPECT_EQ(TargetCalls, 1);
    EXPECT_EQ(SourceCalls, 0);
}

} // namespace
