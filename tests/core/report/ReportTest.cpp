/*
 * Checks the steps behind an error report: a core block is built as XML, placed into the document
 * gathered with a library loaded at run time, and a document is mailed with the user's message.
 * The mail tests share the setup of a local SMTP server, a temporary application folder and a
 * filled-in mail, which a test may change before it calls SendReport.
 */
#include <filesystem>
#include <string>
#include <vector>

#include <dlfcn.h>
#include <gtest/gtest.h>

#include "core/StReportMail.h"
#include "core/StSystemInfo.h"
#include "net/StSmtp.h"
#include "net/StWebUtils.h"
#include "tests/fixtures/TestServers.h"

namespace fs = std::filesystem;

namespace {

TCoreInfo SampleCore()
{
    return { .Title = "Sms Relayster Editor",
        .Version = "1.02",
        .BuildDate = "22.12.2026 6:00:00",
        .LastRun = "22.12.2026 7:30:15",
        .Compiler = "GCC 12",
        .AppDir = "/opt/formsmith/",
        .ConnectionType = 2 };
}

TEST(CoreInfoTest, FourEmptyElementsInsideCore)
{
    // The version in the last element is not part of the sample; BuildCoreInfo supplies it, so
    // this expected text changes with it.
    EXPECT_EQ(BuildCoreInfo(SampleCore()),
        "<core><app name=\"Sms Relayster Editor\" version=\"1.02\" date=\"22.12.2026 6:00:00\""
        " lastrun=\"22.12.2026 7:30:15\" compiler=\"GCC 12\"/><environment dir=\"/opt/formsmith/\"/>"
        "<connection type=\"2\"/><version main=\"2.14.1\"/></core>");
}

TEST(GatherSystemInfoTest, CoreBlockIsTheLastChildOfInfo)
{
    TTempDir app;
    fs::create_directories(app.File("System"));
    // The library has to lie in the System folder below the application folder before
    // GatherSystemInfo is called.
    fs::copy_file(PROBELIB_PATH, app.File("System/probelib.so"));
    const std::string block = BuildCoreInfo(SampleCore());
    // Receives the handle of the loaded library. The caller closes it, which does not affect the
    // document, a string of its own.
    void* library = nullptr;
    const std::string document = GatherSystemInfo(library, app.Path(), block, "Error", "unused", true);
    ASSERT_NE(library, nullptr);
    dlclose(library);
    EXPECT_EQ(document.rfind("<?xml version=\"1.0\"?><info><system>", 0), 0u) << document.substr(0, 80);
    EXPECT_TRUE(document.ends_with("</files>" + block + "</info>")) << document.substr(document.size() - 300);
    EXPECT_NE(document.find("<file title=\"probelib.so\""), std::string::npos);
}

TEST(GatherSystemInfoTest, MissingLibraryGivesOneErrorElement)
{
    TTempDir app;
    void* library = nullptr;
    const std::string path = SystemInfoLibraryPath(app.Path());
    // Without the library the fourth argument becomes the element name and the fifth its title;
    // the core block is dropped.
    EXPECT_EQ(GatherSystemInfo(library, app.Path(), "<core/>", "Chyba", "Soubor " + path + " nenalezen"),
        "<Chyba title=\"Soubor " + path + " nenalezen\">");
}

class ReportMailTest : public testing::Test {
protected:
    void SetUp() override
    {
        Smtp.Host = "127.0.0.1";
        // The server member is constructed before SetUp runs, so its port can be asked for here.
        Smtp.Port = Server.Port();
        Mail = { .To = "support@example.cz",
            .Subject = "Sms Relayster Editor 1.02 Report",
            .From = "me@example.cz",
            .Message = "It broke.",
            .Error = "Error\r\nAccess violation",
            .Document = "<info><core/></info>" };
    }

    TSmtpFixture Server;
    TTempDir App;
    TStSmtp Smtp;
    TReportMail Mail;
    std::vector<std::string> TempFiles;
    // Collects the paths SendReport hands over as temporary files, so a test can compare them with
    // the attachment's path.
    std::function<void(const std::string&)> AddTempFile
        = [this](const std::string& path) { TempFiles.push_back(path); };
};

TEST_F(ReportMailTest, SystemInformationTravelsAsSysinfoXml)
{
    WriteFile(App.File("old.txt"), "");
    ASSERT_TRUE(SendReport(Smtp, Mail, App.Path(), AddTempFile));
    const std::string attachment = ReportAttachmentPath(App.Path());
    EXPECT_EQ(TempFiles, std::vector<std::string> { attachment });
    // The file gets a line end the document did not have; the Base64 text below is built from the
    // same bytes.
    EXPECT_EQ(ReadFile(attachment), "<info><core/></info>\r\n");

    const auto messages = Server.Messages();
    ASSERT_EQ(messages.size(), 1u);
    const std::string& content = messages[0].Content;
    EXPECT_EQ(messages[0].RcptTos, std::vector<std::string> { "support@example.cz" });
    EXPECT_NE(content.find("\r\nSubject: Sms Relayster Editor 1.02 Report\r\n"), std::string::npos);
    EXPECT_NE(content.find("filename=\"sysinfo.xml\""), std::string::npos);
    EXPECT_NE(content.find(EncodeBase64("<info><core/></info>\r\n")), std::string::npos);
    EXPECT_NE(content.find("\r\n\r\nIt broke.\r\n\r\nError\r\nAccess violation\r\n"), std::string::npos)
        << content;
}

TEST_F(ReportMailTest, WithoutSystemInformationNothingIsAttachedOrWritten)
{
    Mail.AttachSystemInfo = false;
    ASSERT_TRUE(SendReport(Smtp, Mail, App.Path(), AddTempFile));
    EXPECT_TRUE(TempFiles.empty());
    EXPECT_FALSE(fs::exists(ReportAttachmentPath(App.Path())));
    const auto messages = Server.Messages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].Content.find("sysinfo.xml"), std::string::npos);
    // With nothing to attach the mail is not split into parts.
    EXPECT_EQ(messages[0].Content.find("multipart"), std::string::npos);
}

TEST_F(ReportMailTest, NoServerGivesFalse)
{
    Smtp.Port = UnusedPort();
    EXPECT_FALSE(SendReport(Smtp, Mail, App.Path(), AddTempFile));
    // An empty host gives the same result as a port nobody listens on.
    Smtp.Host = "";
    EXPECT_FALSE(SendReport(Smtp, Mail, App.Path(), AddTempFile));
}

} // namespace
