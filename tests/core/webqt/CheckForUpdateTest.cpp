/*
 * Checks for updates through a started core and compares the messages a user would see, in their
 * order, along with the staged files. The dialog hooks answer the boxes from queues filled
 * beforehand, so answers must be queued before the check is started. CheckUpdate is the menu
 * command with its messages, while QueryUpdate returns the outcome to its caller. One HTTP server
 * serves the whole suite, and each test sets the routes it needs.
 */
#include "core/StWebUpdate.h"

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "CoreTestSupport.h"
#include "core/StMessages.h"
#include "tests/core/update/TestArchive.h"
#include "tests/fixtures/TestServers.h"

namespace {

using StDialogHooks::ShownMessages;

class CheckForUpdateTest : public CoreTest {
protected:
    // The proxy variables are cleared before the server starts, so that requests to it don't go
    // through a proxy of the machine.
    static void SetUpTestSuite()
    {
        ClearProxyEnvironment();
        Http = std::make_unique<THttpFixture>();
    }
    static void TearDownTestSuite() { Http.reset(); }

    void SetUp() override
    {
        CoreTest::SetUp();
        InstallLanguages();
        // The public key reaches the core through the installation file, so the file is written
        // before the core is made. The address is set on the core afterwards.
        WriteFile("System/install.dat", "[WebUpdate]\r\nPublicKey=" + Keys.PublicKey + "\r\n");
        MakeCore({}, "Sms Relayster Editor");
        Core->WebUpdate.RemoteFile = Http->Url("/update/kestrel.php");
        Core->ConnectionType = ctDirect;
        InstallWebUpdate();
    }
    void TearDown() override
    {
        // The downloader is global and a test may have put in a lambda that refers to its own
        // local variables. It has to go before another test can call it.
        UpdateDownloader() = nullptr;
        CoreTest::TearDown();
    }

    void Serve(const std::string& info, const std::string& archive = "")
    {
        WriteFile("served.bin", archive);
        Http->SetRoutes({ Route("GET", "/update/kestrel.php", info),
            { .Method = "GET",
                .Path = "/u.zip",
                .Headers = { { "Content-Type", "application/zip" } },
                .BodyFile = Dir() + "served.bin" } });
    }
    std::string Info(const std::string& version, const std::string& signature, const std::string& extra = "")
    {
        return "[Main]\r\nVersion=" + version + "\r\nFile=" + Http->Url("/u.zip")
            + "\r\nSignature=" + signature + "\r\n" + extra;
    }
    std::vector<std::string> Texts() const
    {
        std::vector<std::string> texts;
        for (const auto& shown : ShownMessages())
            texts.push_back(shown.Text);
        return texts;
    }

    static inline std::unique_ptr<THttpFixture> Http;
    TTestKeys Keys = MakeKeys();
};

TEST_F(CheckForUpdateTest, MessagesOfTheMenuCommand)
{
    const std::string archive = MakeArchive({ { .Name = "Language/cs.lng", .Content = "cs" } });
    const std::string good = Sign(archive, Keys);
    // The core runs as version 1.0. Texts lists the messages in the order shown, the question
    // first and the result after it. The last row offers the same version 1.0, because information
    // without File is offered whatever its version; accepting it then fails for want of an
    // address.
    const struct {
        const char* Case;
        std::string Info;
        std::vector<int> Answers; // queued confirmation answers
        std::vector<std::string> Texts;
        bool Staged;
    } rows[] = {
        { "same version", Info("1.0", good), {}, { "No new version is available." }, false },
        { "newer version, declined", Info("1.1", good), { mrNo },
            { "A new version Sms Relayster Editor 1.1 is available. Download it and install it when the "
              "program "
              "ends?" },
            false },
        { "newer version, accepted", Info("1.1", good), { mrOk },
            { "A new version Sms Relayster Editor 1.1 is available. Download it and install it when the "
              "program "
              "ends?",
                "The update has been downloaded. It is installed when the program ends." },
            true },
        { "unsigned archive", Info("1.1", ""), { mrOk },
            { "A new version Sms Relayster Editor 1.1 is available. Download it and install it when the "
              "program "
              "ends?",
                "The downloaded update does not carry the maker's signature. It was deleted and nothing was "
                "installed." },
            false },
        { "no File", "[Main]\r\nVersion=1.0\r\n", { mrOk },
            { "A new version Sms Relayster Editor 1.0 is available. Download it and install it when the "
              "program "
              "ends?",
                "The update could not be downloaded or unpacked." },
            false },
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.Case);
        // A file staged by an earlier row would otherwise pass for one staged by this row.
        std::filesystem::remove(Dir() + "Language/cs._lng");
        Serve(row.Info, archive);
        StDialogHooks::ClearShownMessages();
        for (int answer : row.Answers)
            StDialogHooks::QueueNextAnswer(mkConfirm, answer);
        // An info and an error answer are queued for every row, whichever it needs. What is left
        // over is cleared after the check, so it can't answer a box of the next row.
        StDialogHooks::QueueNextAnswer(mkInfo, mrOk);
        StDialogHooks::QueueNextAnswer(mkError, mrOk);
        Core->CheckUpdate(true);
        StDialogHooks::ClearNextAnswers();
        EXPECT_EQ(Texts(), row.Texts);
        EXPECT_EQ(std::filesystem::exists(Dir() + "Language/cs._lng"), row.Staged);
    }

    // Without messages, only a new version speaks up.
    Serve(Info("1.0", good), archive);
    StDialogHooks::ClearShownMessages();
    Core->CheckUpdate(false);
    EXPECT_TRUE(ShownMessages().empty());
}

TEST_F(CheckForUpdateTest, UnreachableServerSaysSo)
{
    Core->WebUpdate.RemoteFile = "http://127.0.0.1:" + std::to_string(UnusedPort()) + "/update/kestrel.php";
    StDialogHooks::QueueNextAnswer(mkError, mrOk);
    Core->CheckUpdate(true);
    // Ends the test if the count is wrong, since the lines below read the first message.
    ASSERT_EQ(ShownMessages().size(), 1u);
    EXPECT_EQ(ShownMessages()[0].Kind, mkError);
    EXPECT_EQ(ShownMessages()[0].Text,
        "The update server cannot be reached. Check the connection settings or try again later.");
}

TEST_F(CheckForUpdateTest, MirrorsAreChosenFromTheListAndTheDownloaderIsUsed)
{
    const std::string archive = MakeArchive({ { .Name = "formsmith", .Content = "new" } });
    // The mirror has the same address as the main server, so the index chosen below decides just
    // which entry is taken, and the expected address is the same.
    Serve(Info("1.1", Sign(archive, Keys), "[Mirrors]\r\nBrno=" + Http->Url("/u.zip") + "\r\n"), archive);
    std::vector<std::string> downloads;
    UpdateDownloader()
        = [&](const std::string& address, const std::string& caption, const std::string& folder) {
              downloads.push_back(address + "|" + caption);
              // The plain transfer does the real work, so the archive arrives and is verified and
              // staged as usual while the address and caption are noted.
              PlainDownload(TStInternetBase(), address, folder);
          };
    // Index 0 is the main server and 1 the mirror Brno. Without a queued index there would be
    // nobody to choose from the list.
    StDialogHooks::QueueNextListIndex(1);
    std::string newVersion;
    EXPECT_TRUE(QueryUpdate(false, newVersion));
    EXPECT_EQ(newVersion, "1.1");
    EXPECT_EQ(downloads, std::vector<std::string> { Http->Url("/u.zip") + "|Sms Relayster Editor 1.1" });
    EXPECT_EQ(ReadFile("patcher.dat"), Dir() + "formsmith._\r\n");

    StDialogHooks::QueueNextListIndex(-1);
    // The outcome is an optional last argument; the call above does without it. It tells a
    // cancelled choice from the other reasons for false.
    TUpdateOutcome outcome;
    EXPECT_FALSE(QueryUpdate(false, newVersion, &outcome));
    EXPECT_EQ(outcome, TUpdateOutcome::uoCancelled);
}

} // namespace
