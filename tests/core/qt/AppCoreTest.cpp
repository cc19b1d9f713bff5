/*
 * Tests the application core TStAppCore by its effects: the files in the test folder, the message
 * boxes recorded by StDialogHooks and the fields it fills. Files that steer construction must be
 * written before MakeCore, which already applies the installation settings and staged updates;
 * Start then loads the saved settings, fills the menu and registers the program. To check what was
 * saved, tests free the core and make a second one over the same folder, or read User/system.dat
 * directly.
 */
#include <filesystem>
#include <stdexcept>
#include <sys/stat.h>

#include <QAction>
#include <QMenu>

#include "CoreTestSupport.h"
#include "base/FileUtils.h"
#include "base/StIniFiles.h"
#include "core/StMessages.h"
#include "net/StInternetBase.h"
#include "net/StSmtp.h"

namespace {

class AppCoreTest : public CoreTest {
protected:
    void SetUp() override
    {
        CoreTest::SetUp();
        InstallLanguages();
    }
};

// EB and EC give an error with two class levels. Their names serve as keys in the language files
// and appear in the expected captions, so renaming them changes what the tests must expect.
class EB : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};
class EC : public EB {
public:
    using EB::EB;
};

TEST_F(AppCoreTest, ConstructionMakesTheUserFolderAndAPrivateSettingsFile)
{
    TStAppCore& core = MakeCore({ "one", "two" });
    EXPECT_EQ(core.AppDir, Dir());
    EXPECT_EQ(core.UserDir, Dir() + "User/");
    EXPECT_EQ(core.Params.Text(), "one\r\ntwo\r\n");
    EXPECT_EQ(core.RandomCode.size(), 32u);
    EXPECT_EQ(core.RandomCode.find('W'), std::string::npos);
    struct stat info { };
    ASSERT_EQ(::stat((Dir() + "User/system.dat").c_str(), &info), 0);
    // The mask drops the file type and leaves the permission bits, which must let the owner alone
    // read and write.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    EXPECT_EQ(core.PasswordKey, DefaultPasswordKey);
}

TEST_F(AppCoreTest, TemporaryNamesAreUniqueBeforeAnyFileIsWritten)
{
    TStAppCore& core = MakeCore({}, "Sms: Editor?");
    const std::string first = core.NewTempFileName();
    const std::string second = core.NewTempFileName();
    // The colon and the question mark, unfit for file names on some systems, are replaced by
    // underscores. No file exists yet when the second name is made, so the suffix "_1" has to come
    // from the list of names already given out.
    EXPECT_EQ(first, GetTempFolder() + "Sms_ Editor_");
    EXPECT_EQ(second, first + "_1");
    EXPECT_EQ(core.TempFiles.Count(), 2);
}

TEST_F(AppCoreTest, TemporaryFilesThatResistStayListed)
{
    TStAppCore& core = MakeCore();
    WriteFile("tmp/gone.txt", "x");
    std::filesystem::create_directories(Dir() + "tmp/busy");
    WriteFile("tmp/busy/inside", "x"); // a folder is never removed as a file
    core.AddTempFile(Dir() + "tmp/gone.txt");
    core.AddTempFile(Dir() + "tmp/busy");
    core.AddTempFile(Dir() + "tmp/never-written");
    // One entry that cannot be removed makes the result false, but the others are still dealt
    // with. The name without a file leaves the list as well, and no message box appears.
    EXPECT_FALSE(core.DeleteTempFiles());
    EXPECT_EQ(core.TempFiles.Text(), Dir() + "tmp/busy\r\n");
    EXPECT_FALSE(std::filesystem::exists(Dir() + "tmp/gone.txt"));
    EXPECT_TRUE(StDialogHooks::ShownMessages().empty());
}

TEST_F(AppCoreTest, UnhandledErrorWithoutTextsShowsUnknownAndTheClassChain)
{
    WriteFile("Language/bare.lng", "[_error]\r\n_unknown=Something broke\r\n");
    TStAppCore& core = MakeCore({ "lang=bare.lng" });
    // The language file has no text for EC or EB, so the _unknown text is shown. The message of
    // the exception becomes the source, and its caption lists the classes from base to derived.
    core.HandleException(EC("inner message"));
    ASSERT_EQ(StDialogHooks::ShownMessages().size(), 1u);
    const auto& box = StDialogHooks::ShownMessages()[0];
    EXPECT_EQ(box.Kind, mkError);
    EXPECT_EQ(box.Text, "Something broke");
    EXPECT_EQ(box.Source, "inner message");
    EXPECT_EQ(box.SourceCaption, "EB / EC");
    EXPECT_FALSE(box.SysInfo);
}

TEST_F(AppCoreTest, ErrorTextComesFromTheNearestClassWithOne)
{
    WriteFile(
        "Language/some.lng", "[_error]\r\n_unknown=unknown\r\nEB=B text\r\nEStBadPassword=bad password\r\n");
    TStAppCore& core = MakeCore({ "lang=some.lng" });
    // EC has no text of its own, so the one of its base EB is used. The bad_alloc below matches no
    // entry and falls back to _unknown, with EOutOfMemory as its caption.
    core.HandleException(EC("m"));
    core.HandleException(EStBadPassword("f.def"));
    core.HandleException(std::bad_alloc());
    const auto& shown = StDialogHooks::ShownMessages();
    ASSERT_EQ(shown.size(), 3u);
    EXPECT_EQ(shown[0].Text, "B text");
    EXPECT_EQ(shown[1].Text, "bad password");
    EXPECT_EQ(shown[1].SourceCaption, "EStBadPassword");
    EXPECT_EQ(shown[2].Text, "unknown");
    EXPECT_EQ(shown[2].SourceCaption, "EOutOfMemory");
}

TEST_F(AppCoreTest, CoreMenuHasItsItemsAndTheUpdateNeedsARemoteFile)
{
    for (const bool remote : { false, true }) {
        SCOPED_TRACE(remote ? "with RemoteFile" : "without RemoteFile");
        InstallPictures();
        TStAppCore& core = MakeCore();
        QMenu menu;
        // The menu and the remote file must be set before Start, which builds the items and
        // decides whether the update item, at index 2, is enabled.
        core.CoreMenu = &menu;
        if (remote)
            core.WebUpdate.RemoteFile = "https://example.org/update.txt";
        core.Start();
        const QList<QAction*> items = menu.actions();
        ASSERT_EQ(items.size(), 7);
        EXPECT_EQ(items[0]->text(), QStringLiteral("S&ettings..."));
        EXPECT_TRUE(items[1]->isSeparator());
        EXPECT_EQ(items[2]->isEnabled(), remote);
        EXPECT_EQ(items[6]->objectName(), QStringLiteral("itmAbout"));
        EXPECT_FALSE(items[0]->icon().isNull());
        items[0]->trigger(); // the settings window comes later: an information box stands in
        ASSERT_EQ(StDialogHooks::ShownMessages().size(), 1u);
        EXPECT_EQ(StDialogHooks::ShownMessages()[0].Kind, mkInfo);
        // Cleared so that the second round again counts exactly one message.
        StDialogHooks::ClearShownMessages();
        // The menu is a local object that ends with this round, so the core must let go of it
        // first.
        core.CoreMenu = nullptr;
        FreeCore();
    }
}

TEST_F(AppCoreTest, StartWithoutCoreMenuBuildsNone)
{
    TStAppCore& core = MakeCore();
    core.Start();
    // With CoreMenu left unset, Start must still run to its end.
    EXPECT_TRUE(core.Started);
}

TEST_F(AppCoreTest, SettingsDefaults)
{
    TStAppCore& core = MakeCore();
    core.Start();
    EXPECT_TRUE(core.GrayedInactive);
    EXPECT_EQ(core.FontName, "");
    EXPECT_EQ(core.FontSize, 8);
    EXPECT_EQ(core.ConnectionType, ctAuto);
    EXPECT_EQ(core.CoreSmtp.Port, 25);
    EXPECT_EQ(core.CoreProxy.Port, 0); // detected nothing: no proxy in the environment
}

TEST_F(AppCoreTest, SettingsRoundTripWithScrambledPasswords)
{
    {
        TStAppCore& core = MakeCore();
        core.ConnectionType = ctProxy;
        core.CoreProxy.Host = "proxy.example.org";
        core.CoreProxy.Port = 3128;
        core.CoreProxy.UserName = "me";
        // The byte above 0x7F checks that scrambling and the settings file keep characters outside
        // ASCII.
        core.CoreProxy.Password = "pr\x9Axy secret";
        core.CoreProxy.Bypass = "localhost;intranet";
        core.CoreProxy.NoCache = true;
        core.SaveConnection();
        core.CoreSmtp = { "me@example.org", "mail.example.org", 587, "mailer", "smtp secret" };
        core.SaveSmtp();
    }
    // Ends the first core, so that the values checked below come from the file and not from
    // memory.
    FreeCore();
    const std::string saved = ReadFile("User/system.dat");
    // Both passwords contain this word, so one search covers the proxy and the SMTP password.
    EXPECT_EQ(saved.find("secret"), std::string::npos);
    TStAppCore& core = MakeCore();
    core.Start();
    EXPECT_EQ(core.ConnectionType, ctProxy);
    EXPECT_EQ(core.CoreProxy.Host, "proxy.example.org");
    EXPECT_EQ(core.CoreProxy.Port, 3128);
    EXPECT_EQ(core.CoreProxy.Password, "pr\x9Axy secret");
    EXPECT_EQ(core.CoreProxy.Bypass, "localhost;intranet");
    EXPECT_TRUE(core.CoreProxy.NoCache);
    EXPECT_EQ(core.CoreSmtp.Host, "mail.example.org");
    EXPECT_EQ(core.CoreSmtp.Port, 587);
    EXPECT_EQ(core.CoreSmtp.Password, "smtp secret");

    // The settings must also reach the network components that are handed to the core.
    TStSmtp smtp;
    core.AssignSmtp(smtp);
    EXPECT_EQ(smtp.Host, "mail.example.org");
    EXPECT_EQ(smtp.Password, "smtp secret");
    TStInternetBase component;
    core.AssignConnection(component);
    EXPECT_EQ(component.ConnectType, ctProxy);
    EXPECT_EQ(component.Proxy.Host, "proxy.example.org");
    EXPECT_EQ(component.Proxy.UserName, "me");
}

TEST_F(AppCoreTest, PasswordKeyIsAnInstallationSetting)
{
    // Written before MakeCore because the key is expected right after construction, without Start.
    WriteFile("System/install.dat", "[Passwords]\r\nKey=another key\r\n");
    {
        TStAppCore& core = MakeCore();
        EXPECT_EQ(core.PasswordKey, "another key");
        core.CoreSmtp = { "me@example.org", "mail.example.org", 25, "u", "secret" };
        core.SaveSmtp();
    }
    FreeCore();
    TStIniFile settings(Dir() + "User/system.dat");
    // Unscrambling with the installation's key gives the password back, and the default key must
    // not, which shows that the saved text depends on the key.
    EXPECT_EQ(ScrambleText(settings.ReadString("Smtp", "Password"), "another key", false, true), "secret");
    EXPECT_NE(
        ScrambleText(settings.ReadString("Smtp", "Password"), DefaultPasswordKey, false, true), "secret");
}

TEST_F(AppCoreTest, HistoryKeepsEachHostOnce)
{
    TStAppCore& core = MakeCore();
    // Hosts are compared without regard to case, or "A.example.org" would add a third entry. After
    // the four saves two entries remain, and the host saved last stands first.
    for (const char* host : { "a.example.org", "b.example.org", "A.example.org", "a.example.org" }) {
        core.CoreProxy.Host = host;
        core.SaveConnection();
        core.CoreSmtp.Host = host;
        core.SaveSmtp();
    }
    TStIniFile settings(Dir() + "User/system.dat");
    TStringList proxies;
    settings.ReadValues("Proxies", proxies);
    EXPECT_EQ(proxies.Text(), "a.example.org\r\nb.example.org\r\n");
    TStringList smtps;
    settings.ReadValues("Smtps", smtps);
    EXPECT_EQ(smtps.Text(), "a.example.org\r\nb.example.org\r\n");
}

TEST_F(AppCoreTest, UnchangedSettingsAreNotWrittenAgain)
{
    TStAppCore& core = MakeCore();
    core.Start(); // nothing detected: empty SMTP values are written
    // A save replaces the file by a new one, so a changed inode number shows that it was written.
    // The first SaveConnection writes; the SMTP saves and the repeated connection save find
    // nothing changed and must leave the file alone.
    struct stat first { };
    ASSERT_EQ(::stat((Dir() + "User/system.dat").c_str(), &first), 0);
    core.SaveSmtp();
    core.SaveConnection();
    core.SaveConnection();
    struct stat second { };
    ASSERT_EQ(::stat((Dir() + "User/system.dat").c_str(), &second), 0);
    core.SaveSmtp();
    struct stat third { };
    ASSERT_EQ(::stat((Dir() + "User/system.dat").c_str(), &third), 0);
    EXPECT_EQ(second.st_ino, third.st_ino);
    EXPECT_NE(first.st_ino, second.st_ino); // the connection was written once
}

TEST_F(AppCoreTest, DetectedSmtpIsWrittenAtTheFirstStart)
{
    ::setenv("EMAIL", "user@example.org", 1);
    TStAppCore& core = MakeCore();
    // The variable has to be set up to here, as detection happens during the start. It is removed
    // right after, so that later tests do not detect it.
    core.Start();
    ::unsetenv("EMAIL");
    EXPECT_EQ(core.CoreSmtp.Email, "user@example.org");
    TStIniFile settings(Dir() + "User/system.dat");
    EXPECT_EQ(settings.ReadString("Smtp", "Email"), "user@example.org");
    // The fallback of 0 shows that 25 really stands in the file.
    EXPECT_EQ(settings.ReadInteger("Smtp", "Port", 0), 25);
}

TEST_F(AppCoreTest, StagedUpdateAppliersReplaceTheOldOneInTurn)
{
    // The three contents reveal the order: "patcher.new" is applied first and "patcher._new" after
    // it, so "second" remains. The reverse order would leave "first".
    WriteFile("patcher", "old");
    WriteFile("patcher.new", "first");
    WriteFile("patcher._new", "second");
    MakeCore();
    EXPECT_EQ(ReadFile("patcher"), "second");
    EXPECT_FALSE(std::filesystem::exists(Dir() + "patcher.new"));
    EXPECT_FALSE(std::filesystem::exists(Dir() + "patcher._new"));
}

TEST_F(AppCoreTest, ProgramIsRegistered)
{
    TStAppCore& core = MakeCore({}, "Registered Title");
    core.Start();
    // XDG_CONFIG_HOME must be set at this point, because a std::string cannot be made from the
    // null pointer that getenv returns for a missing variable.
    TStIniFile registry(std::string(std::getenv("XDG_CONFIG_HOME")) + "/Quillworks/registry.dat");
    EXPECT_EQ(registry.ReadString("Software\\Quillworks\\Registered Title", "Version"), "1.0");
    EXPECT_EQ(registry.ReadString("Software\\Quillworks\\Registered Title", "Path"), core.ExeName);
    EXPECT_EQ(registry.ReadString("Software\\Quillworks\\Registered Title", "LastRun").size(), 16u);
}

} // namespace
