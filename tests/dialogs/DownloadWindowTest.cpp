/*
 * Downloads files from a local server with the progress window attached and checks both the saved
 * files and what the window showed. TStDownloader reports to the window, and TWatchedWindow passes
 * each report on to the real window while noting titles, tool tips and values. Time comes from a
 * clock of the fixture that moves by a second for each file, so speeds and remaining times can be
 * foretold.
 */
#include <filesystem>

#include "ui/StButton.h"
#include <QApplication>
#include <QGroupBox>

#include "dialogs/StDownloadWindow.h"
#include "net/StWebUtils.h"
#include "tests/dialogs/DialogTestHelpers.h"
#include "tests/fixtures/TestServers.h"

namespace fs = std::filesystem;

namespace {

// Notes what the window showed; the clock moves on by a second at every file.
class TWatchedWindow : public TStDownloadWindow {
public:
    TWatchedWindow(QWidget* Owner, TDateTime& Clock)
        : TStDownloadWindow(Owner)
        , Clock(Clock)
    {
    }
    // Refers to the fixture's clock, the same one the dialog code reads through SetClock, so
    // moving it here moves the time for the window.
    TDateTime& Clock;
    std::vector<std::string> FileHints;
    std::vector<std::string> DownloadedCaptions;
    std::map<std::string, std::string> Captions;
    std::map<std::string, std::string> Hints;
    std::vector<std::string> Values;
    bool CancelAtFirstFile = false;
    int Updates = 0;

    void SetFieldProgress(const std::string& Id, std::int32_t Position, std::int32_t Max, int Mode,
        const std::string& Units) override
    {
        // A TDateTime counts days, so a second is 1/86400. The clock moves before the call is
        // passed on, so the window already reckons with the new time.
        if (Id == "p_file")
            Clock += 1.0 / 86400.0;
        TStDownloadWindow::SetFieldProgress(Id, Position, Max, Mode, Units);
        // Read after the base class has done its work, since that is what sets the title.
        if (Id == "p_downloaded") {
            ++Updates;
            DownloadedCaptions.push_back(FromQString(XmlEdit().Params().FieldById(Id).Box->title()));
        }
        if (Id == "p_file")
            FileHints.push_back(FromQString(XmlEdit().Params().FieldById(Id).Box->toolTip()));
        // The click comes in the middle of Execute, at the first report of a file, before any file
        // is finished.
        if (Id == "p_file" && CancelAtFirstFile)
            CurrentXmlEditForm()->btnCancel->click();
    }
    void SetFieldValue(const std::string& Id, const std::string& Value) override
    {
        Values.push_back(Id + "=" + Value);
        TStDownloadWindow::SetFieldValue(Id, Value);
    }
    void EndProgress() override
    {
        // The last titles and tool tips are copied before the base class ends the progress and
        // closes the window.
        TEditParams& P = XmlEdit().Params();
        for (int I = 0; I < P.Count; ++I) {
            Captions[P.Items[I].Id] = FromQString(P.Items[I].Box->title());
            Hints[P.Items[I].Id] = FromQString(P.Items[I].Box->toolTip());
        }
        TStDownloadWindow::EndProgress();
    }
};

class DownloadWindowTest : public TDialogTest {
protected:
    void SetUp() override
    {
        TDialogTest::SetUp();
        ClearProxyEnvironment();
        fs::create_directory(Files.File("site"));
        fs::create_directory(Files.File("out"));
        Big.resize(20 * 1024 * 1024);
        // The pattern repeats every 253 bytes, which fits no power of two, so blocks of such a
        // size that were swapped or lost would show up in the comparison.
        for (std::size_t I = 0; I < Big.size(); ++I)
            Big[I] = static_cast<char>(I % 253);
        WriteFile(Files.File("site/big.bin"), Big);
        WriteFile(Files.File("site/small.txt"), "small");
        Http.SetRoutes({}, Files.File("site"));
        // The download runs in the same thread as the window, so Qt's events are handled from
        // within it through this hook.
        SetPumpMessagesHook([] { QCoreApplication::processEvents(); });
        TStXmlEdit::SetClock([this] { return Clock; });
        Owner.show();
    }
    void TearDown() override
    {
        SetPumpMessagesHook({});
        TDialogTest::TearDown();
    }

    TTempDir Files;
    THttpFixture Http;
    std::string Big;
    TDateTime Clock = 45000;
    QWidget Owner;
};

TEST_F(DownloadWindowTest, FilesInARunningWindow)
{
    TWatchedWindow Window(&Owner, Clock);
    TStDownloader D;
    D.DownloadDir = Files.File("out");
    D.DownloadFiles.Add(Http.Url("/small.txt"));
    // After the address, ">" gives the name to save under and "|" a label. The label is then shown
    // in place of both the address and the target, as the list of expected values below has it.
    D.DownloadFiles.Add(Http.Url("/big.bin") + ">big copy.bin|Big file");
    D.DownloadFiles.Add(Http.Url("/small.txt") + ">again.txt");
    D.Progress = &Window;
    D.Execute();

    EXPECT_EQ(ReadFile(Files.File("out/small.txt")), "small");
    EXPECT_EQ(ReadFile(Files.File("out/big copy.bin")), Big);
    EXPECT_EQ(ReadFile(Files.File("out/again.txt")), "small");
    EXPECT_EQ(Window.Captions["p_file"], Tr("file") + " (3 / 3)");
    // One file a second: at the second, one more second to go.
    ASSERT_EQ(Window.FileHints.size(), 3u);
    EXPECT_EQ(Window.FileHints[0], "");
    EXPECT_EQ(
        Window.FileHints[1], DurationText(1000, Tr("days", 1), false) + "\r\n1 " + Tr("units", 1) + " / s");
    const auto& Shown = Window.DownloadedCaptions;
    // How often the transfer is reported depends on timing, so the full size, 20 * 1024 * 1024 =
    // 20971520 bytes, is looked for anywhere among the titles.
    EXPECT_NE(
        std::find(Shown.begin(), Shown.end(), Tr("downloaded") + " (20971520 b / 20971520 b)"), Shown.end());
    EXPECT_EQ(Window.Captions["p_downloaded"], Tr("downloaded") + " (5 b / 5 b)");
    EXPECT_EQ(VarToInt(Window.XmlEdit().Params().FieldById("p_downloaded").Value), 100);
    // The window hears of the transfer a few times a second, never once per piece received.
    EXPECT_LT(Window.Updates, 100);
    // An entry without a label is shown as it was added, with its ">again.txt", while the target
    // is the finished path.
    const std::vector<std::string> Want = { "l_downloading=" + Http.Url("/small.txt"),
        "l_saveas=" + Files.File("out") + "/small.txt", "l_downloading=Big file", "l_saveas=Big file",
        "l_downloading=" + Http.Url("/small.txt") + ">again.txt",
        "l_saveas=" + Files.File("out") + "/again.txt" };
    EXPECT_EQ(Window.Values, Want);
    EXPECT_EQ(CurrentXmlEditForm(), nullptr);
    EXPECT_TRUE(Owner.isEnabled());
}

TEST_F(DownloadWindowTest, CancelledFromTheWindowLeavesTheFolderAsItWas)
{
    // The second download would replace this file, so its old content shows that cancelling
    // stopped the whole list and not just the first file.
    WriteFile(Files.File("out/small.txt"), "old");
    TWatchedWindow Window(&Owner, Clock);
    Window.CancelAtFirstFile = true;
    // Cancelling asks for confirmation during Execute, so the answer has to be waiting beforehand.
    AnswerYes();
    TStDownloader D;
    D.DownloadDir = Files.File("out");
    D.DownloadFiles.Add(Http.Url("/big.bin"));
    D.DownloadFiles.Add(Http.Url("/small.txt"));
    D.AllowCancel = true;
    D.Progress = &Window;
    D.Execute();
    EXPECT_TRUE(D.Canceled());
    EXPECT_EQ(Questions(), std::vector<std::string> { Tr("cancelop") });
    std::vector<std::string> Names;
    for (const auto& E : fs::directory_iterator(Files.File("out")))
        Names.push_back(E.path().filename().string());
    // Nothing of big.bin may remain, not even under a temporary name, so the whole folder is
    // listed.
    EXPECT_EQ(Names, std::vector<std::string> { "small.txt" });
    EXPECT_EQ(ReadFile(Files.File("out/small.txt")), "old");
}

} // namespace
