/*
 * The tests check the downloader in two steps: a table of entry strings is parsed without any
 * transfer, then whole transfers run against the suite's HTTP server. The fixture writes a small
 * and a 20 MiB file into a site folder, serves them and collects results in an out folder. Its
 * pump hook drains the queue of the recording window, so work handed over through Post runs while
 * a transfer waits. Each transfer test then compares the files left on disk with the calls the
 * window recorded.
 */
#include <deque>
#include <filesystem>
#include <mutex>

#include <gtest/gtest.h>

#include "net/StDownloader.h"
#include "net/StWebUtils.h"
#include "tests/fixtures/HttpSuiteTest.h"

namespace fs = std::filesystem;

namespace {

TEST(DownloadEntry, AddressNameAndTextPieces)
{
    const struct {
        const char* Entry;
        const char* Address;
        // An empty name means that the entry yields nothing that can be saved, as with ".." or an
        // address that ends in a slash.
        const char* Name;
        const char* Display;
        // This is the entry's own text if it has one, even when there is no file name, and
        // otherwise the full target path.
        const char* SaveAs;
    } Rows[] = {
        { "http://host/dir/file.zip", "http://host/dir/file.zip", "file.zip", "http://host/dir/file.zip",
            "/tmp/d/file.zip" },
        { "http://host/get.php?id=1>data.zip|Update 1.02", "http://host/get.php?id=1", "data.zip",
            "Update 1.02", "Update 1.02" },
        { "http://host/get.php?a=b", "http://host/get.php?a=b", "get.php_a=b", "http://host/get.php?a=b",
            "/tmp/d/get.php_a=b" },
        { "http://host/x.bin>", "http://host/x.bin", "x.bin", "http://host/x.bin>", "/tmp/d/x.bin" },
        { "http://host/a>../../etc/passwd", "http://host/a", ".._.._etc_passwd",
            "http://host/a>../../etc/passwd", "/tmp/d/.._.._etc_passwd" },
        { "http://host/a>..|Up", "http://host/a", "", "Up", "Up" },
        { "http://host/dir/", "http://host/dir/", "", "http://host/dir/", "" },
        { "http://host/a>b\x01\tc|t|u", "http://host/a", "b__c", "t|u", "t|u" },
        { "http://host/a>\x9a\xe8rn\xe1.txt", "http://host/a", "scrna.txt",
            "http://host/a>\x9a\xe8rn\xe1.txt", "/tmp/d/scrna.txt" },
    };
    for (const auto& R : Rows) {
        SCOPED_TRACE(R.Entry);
        const TDownloadEntry E = ParseDownloadEntry(R.Entry, "/tmp/d/");
        EXPECT_EQ(E.Address, R.Address);
        EXPECT_EQ(E.FileName, R.Name);
        // With an empty name the target has to be empty too, not the bare folder "/tmp/d/".
        EXPECT_EQ(E.Target, *R.Name ? std::string("/tmp/d/") + R.Name : "");
        EXPECT_EQ(E.DisplayText, R.Display);
        EXPECT_EQ(E.SaveAsText, R.SaveAs);
    }
}

// A progress window that records what it is told; handed-over work waits in a queue that the
// waiting loop of the transfer drains, as a window's event loop would.
class TRecordingProgress : public TStDownloadProgress {
public:
    // The tests compare this list exactly and in order, so it holds only calls whose number does
    // not depend on timing.
    std::vector<std::string> Calls;
    TStringList Fields;
    int DownloadedUpdates = 0;
    // The value -1 cannot come from a real update, so it shows that no byte count has arrived.
    std::int32_t LastBytes = -1;
    std::int32_t LastTotal = -1;
    bool CancelOnFirstUpdate = false;
    bool IsCanceled = false;
    // Guards Queue alone; the other members are read and written without it.
    std::mutex Lock;
    std::deque<std::function<void()>> Queue;

    // The brackets show in the recorded text which words went through translation and which were
    // passed on as they are.
    std::string Translate(const std::string& Key) override { return "[" + Key + "]"; }
    void Open(const std::string& Title, const TStringList& F, bool AllowCancel) override
    {
        Fields.Assign(F);
        Calls.push_back("open " + Title + (AllowCancel ? " cancel" : ""));
    }
    void SetFieldValue(const std::string& Id, const std::string& Value) override
    {
        Calls.push_back(Id + "=" + Value);
    }
    void SetFieldProgress(const std::string& Id, std::int32_t Position, std::int32_t Max, int Mode,
        const std::string& Units) override
    {
        // How many byte updates arrive depends on the speed of the transfer, so they are counted
        // and only the last one is kept.
        if (Id == "p_downloaded") {
            ++DownloadedUpdates;
            LastBytes = Position;
            LastTotal = Max;
            EXPECT_EQ(Units, " b");
            // From the first byte update on, Canceled() answers true, which places the cancel in
            // the middle of a running transfer.
            if (CancelOnFirstUpdate)
                IsCanceled = true;
            return;
        }
        Calls.push_back(Id + " " + std::to_string(Position) + "/" + std::to_string(Max) + " mode "
            + std::to_string(Mode) + Units);
    }
    void EndProgress() override { Calls.push_back("end"); }
    bool Canceled() override { return IsCanceled; }
    void Post(std::function<void()> Work) override
    {
        std::lock_guard<std::mutex> Guard(Lock);
        Queue.push_back(std::move(Work));
    }
    // Runs until the queue is empty, including work that is added meanwhile.
    void Drain()
    {
        for (;;) {
            std::function<void()> Work;
            {
                std::lock_guard<std::mutex> Guard(Lock);
                if (Queue.empty())
                    return;
                Work = std::move(Queue.front());
                Queue.pop_front();
            }
            // The lock is released before the call, because work that itself calls Post would
            // otherwise block on the same mutex.
            Work();
        }
    }
};

class DownloaderTest : public THttpSuiteTest {
protected:
    void SetUp() override
    {
        THttpSuiteTest::SetUp();
        fs::create_directory(Files.File("site"));
        Small = "small file\r\n";
        // This gives 20971520 bytes, the size the first transfer test expects.
        Big.resize(20 * 1024 * 1024);
        // The pattern repeats every 251 bytes, which is no divisor of the usual power-of-two
        // buffer sizes, so blocks written in the wrong order or twice change the content.
        for (std::size_t I = 0; I < Big.size(); ++I)
            Big[I] = static_cast<char>(I * 7 % 251);
        WriteFile(Files.File("site/small.txt"), Small);
        WriteFile(Files.File("site/big.bin"), Big);
        // The route announces 100000 bytes but its body has only 9, so the transfer ends before
        // the announced length is reached.
        Http->SetRoutes(
            { { .Path = "/short.bin", .Body = "only part", .DeclaredLength = 100000 } }, Files.File("site"));
        fs::create_directory(Files.File("out"));
        SetPumpMessagesHook([this] { View.Drain(); });
    }
    // The hook holds a pointer to this fixture and has to go before the fixture is destroyed.
    void TearDown() override { SetPumpMessagesHook({}); }

    // Lists the out folder as "name:size", sorted because directory iteration has no fixed order.
    // Comparing the whole list also reveals leftover temporary files.
    std::vector<std::string> Folder() const
    {
        std::vector<std::string> Names;
        for (const auto& E : fs::directory_iterator(Files.File("out")))
            Names.push_back(E.path().filename().string() + ":" + std::to_string(fs::file_size(E.path())));
        std::sort(Names.begin(), Names.end());
        return Names;
    }

    TTempDir Files;
    std::string Small;
    std::string Big;
    TRecordingProgress View;
};

TEST_F(DownloaderTest, TwoFilesWithTheWindowFedInFewUpdates)
{
    TStDownloader D;
    D.DownloadDir = Files.File("out");
    D.DownloadFiles.Add(Http->Url("/small.txt"));
    // The file is saved as copy.bin, while the window shows "The big one" in both labels.
    D.DownloadFiles.Add(Http->Url("/big.bin") + ">copy.bin|The big one");
    D.Progress = &View;
    D.Execute();

    EXPECT_EQ(ReadFile(Files.File("out/small.txt")), Small);
    EXPECT_EQ(ReadFile(Files.File("out/copy.bin")), Big);
    EXPECT_EQ(Folder(), (std::vector<std::string> { "copy.bin:20971520", "small.txt:12" }));
    EXPECT_FALSE(D.Canceled());

    EXPECT_EQ(View.Fields.Text(),
        "<label title=\"[downloading]\" id=\"l_downloading\">\r\n<label title=\"[saveas]\" "
        "id=\"l_saveas\">\r\n"
        "<progress title=\"[downloaded]\" id=\"p_downloaded\">\r\n"
        "<progress title=\"[file]\" id=\"p_file\" setcaption>\r\n");
    // Both labels are set before a file's transfer, and p_file moves on after it: 1/2, then 2/2.
    // The first entry has no text of its own, so its address and its target path are shown.
    const std::vector<std::string> Want = { "open [progress]", "l_downloading=" + Http->Url("/small.txt"),
        "l_saveas=" + Files.File("out") + "/small.txt", "p_file 1/2 mode 2", "l_downloading=The big one",
        "l_saveas=The big one", "p_file 2/2 mode 2", "end" };
    EXPECT_EQ(View.Calls, Want);
    // Although updates are thinned out, the last one still has to report the complete size.
    EXPECT_EQ(View.LastBytes, 20971520);
    EXPECT_EQ(View.LastTotal, 20971520);
    // About 20,000 pieces arrive; the window hears of them a handful of times per file.
    EXPECT_LT(View.DownloadedUpdates, 200);
}

// Four of the five entries fail, each in its own way: a body cut short, an address without a file
// name, a port nobody listens on and the name "..". The fifth is saved inside the folder, its
// slashes replaced by underscores. One failure does not stop the entries after it.
TEST_F(DownloaderTest, FailedDownloadsLeaveTheFolderAsItWas)
{
    // These 10 bytes must survive the broken transfer of the same name.
    WriteFile(Files.File("out/short.bin"), "older copy");
    TStDownloader D;
    // The folder is given with a closing slash here and without one in the other tests; both forms
    // have to work.
    D.DownloadDir = Files.File("out") + "/";
    D.DownloadFiles.SetText(Http->Url("/short.bin") + "\n" + Http->Url("/nothing/") + "\n"
        + "http://127.0.0.1:" + std::to_string(UnusedPort()) + "/x.bin\n" + Http->Url("/small.txt>..\n")
        + Http->Url("/small.txt>sub/../../escape.txt"));
    D.ShowDialog = false;
    D.Progress = &View;
    D.Execute();
    EXPECT_EQ(ReadFile(Files.File("out/short.bin")), "older copy");
    EXPECT_EQ(ReadFile(Files.File("out/sub_.._.._escape.txt")), Small);
    EXPECT_EQ(Folder(), (std::vector<std::string> { "short.bin:10", "sub_.._.._escape.txt:12" }));
    EXPECT_TRUE(View.Calls.empty()) << "no window without ShowDialog";
}

// The cancel arrives during the first of two files. The older big.bin stays, no partial file
// remains and the second file is never fetched.
TEST_F(DownloaderTest, CancelEndsTheTransferAndSkipsTheRest)
{
    WriteFile(Files.File("out/big.bin"), "older copy");
    View.CancelOnFirstUpdate = true;
    TStDownloader D;
    D.DownloadDir = Files.File("out");
    D.DownloadFiles.Add(Http->Url("/big.bin"));
    D.DownloadFiles.Add(Http->Url("/small.txt"));
    D.AllowCancel = true;
    D.HideSaveAs = true;
    D.Progress = &View;
    D.Execute();
    EXPECT_TRUE(D.Canceled());
    EXPECT_EQ(Folder(), (std::vector<std::string> { "big.bin:10" }));
    // HideSaveAs leaves out the l_saveas label, so three of the usual four fields remain.
    EXPECT_EQ(View.Fields.Count(), 3);
    EXPECT_EQ(View.Calls.front(), "open [progress] cancel");
    EXPECT_EQ(View.Calls.back(), "end");
    EXPECT_EQ(std::count(View.Calls.begin(), View.Calls.end(), "p_file 2/2 mode 2"), 0);
}

} // namespace
