/*
 * Runs update queries against a local HTTP server and a small installation in a temporary folder,
 * then compares outcome, requests and files on disk. Serve sets up the information text and the
 * archive, and Query fetches the text, decides whether a version is on offer and, when its first
 * argument is false, goes on to download, verify and stage it. The fixture's key pair ties the
 * steps together: archives are signed with it and the query checks them against its public half.
 * Staging writes new files beside the old ones and lists them in patcher.dat, and the separate
 * patcher program then puts them in place.
 */
#include "core/StUpdateQuery.h"

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/core/update/TestArchive.h"
#include "tests/fixtures/HttpSuiteTest.h"

namespace fs = std::filesystem;

namespace {

class UpdateQueryTest : public THttpSuiteTest {
protected:
    // The base SetUp has to come first, because the address of the server is taken from Http
    // below.
    void SetUp() override
    {
        THttpSuiteTest::SetUp();
        // The path is made canonical so that it can be compared as text with the lines of
        // patcher.dat. The blank in the folder name puts paths with blanks through staging and
        // patching as well.
        App = fs::canonical(Temp.Path()).string() + "/my app";
        fs::create_directories(App + "/Language");
        WriteFile(App + "/formsmith", "old program");
        WriteFile(App + "/Language/default.lng", "old language");
        Query.AppDir = App;
        Query.Title = "Sms Relayster Editor";
        Query.Version = "1.02";
        Query.RemoteFile = Http->Url("/update/kestrel.php");
        Query.PublicKey = Keys.PublicKey;
        Query.Connection.ConnectType = ctDirect;
    }

    // Serves the information text and, at /files/update.zip, the archive; declared >= 0
    // announces that many bytes, whatever the archive holds.
    void Serve(const std::string& info, const std::string& archive = "", int declared = -1)
    {
        // The archive goes through a file because both zip routes send their body from it. A
        // test's own OnDownload can read the same file without a transfer.
        WriteFile(Temp.File("served.zip"), archive);
        Http->SetRoutes({ Route("GET", "/update/kestrel.php", info),
            { .Method = "GET",
                .Path = "/files/update.zip",
                .Headers = { { "Content-Type", "application/zip" } },
                .BodyFile = Temp.File("served.zip"),
                .DeclaredLength = declared },
            { .Method = "GET",
                .Path = "/mirror/update.zip",
                .Headers = { { "Content-Type", "application/zip" } },
                .BodyFile = Temp.File("served.zip") } });
    }
    // Extra text follows the last key of [Main], so it can open a section of its own, as the
    // mirror test does.
    std::string Info(const std::string& version, const std::string& signature, const std::string& extra = "")
    {
        return "[Main]\r\nVersion=" + version + "\r\nFile=" + Http->Url("/files/update.zip")
            + "\r\nSignature=" + signature + "\r\n" + extra;
    }
    // Requests come back in the order received and pile up over several queries, so a test that
    // queries twice calls ClearRequests in between.
    std::vector<std::string> Paths() const
    {
        std::vector<std::string> paths;
        for (const TRecordedRequest& request : Http->Requests())
            paths.push_back(request.Path);
        return paths;
    }

    TTempDir Temp;
    std::string App;
    // Each test gets a new fixture object and so a new key pair; a signature can't carry over from
    // one test to another.
    TTestKeys Keys = MakeKeys();
    TStUpdateQuery Query;
    std::string NewVersion;
};

TEST_F(UpdateQueryTest, InformationCases)
{
    // The installed version is 1.02. Versions are compared for being different, not for being
    // higher: 1.01 is offered although it is older, and so is 1.02B. Section and key names are
    // also found in lower case.
    const struct {
        const char* Case;
        std::string Info;
        const char* Offered;
        TUpdateOutcome Outcome;
        int Declared = -1;
    } rows[] = {
        { "equal version", "[Main]\r\nVersion=1.02\r\nFile=http://x/u.zip\r\n", "",
            TUpdateOutcome::uoNoNewVersion },
        { "older version", "[Main]\r\nVersion=1.01\r\nFile=http://x/u.zip\r\n", "1.01",
            TUpdateOutcome::uoOffered },
        { "letter case counts", "[main]\r\nversion=1.02B\r\nfile=http://x/u.zip\r\n", "1.02B",
            TUpdateOutcome::uoOffered },
        { "no File: offered whatever it says", "[Main]\r\nVersion=1.02\r\n", "1.02",
            TUpdateOutcome::uoOffered },
        { "no Version", "[Main]\r\nFile=http://x/u.zip\r\n", "", TUpdateOutcome::uoNoNewVersion },
        { "not an information file", "<html>Not found</html>", "", TUpdateOutcome::uoNoNewVersion },
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.Case);
        Serve(row.Info);
        // A query with true stops after the information and returns false even for a version on
        // offer, so the result is read from Outcome and NewVersion.
        EXPECT_FALSE(Query.Query(true, NewVersion));
        // NewVersion is carried from row to row. The row without File leaves 1.02 in it, and the
        // next row expects it empty, so a query must also clear what an earlier one left.
        EXPECT_EQ(NewVersion, row.Offered);
        EXPECT_EQ(Query.Outcome(), row.Outcome);
    }

    // Accepting a version without File fails without any download.
    Serve("[Main]\r\nVersion=1.03\r\n");
    Http->ClearRequests();
    EXPECT_FALSE(Query.Query(false, NewVersion));
    EXPECT_EQ(NewVersion, "1.03");
    EXPECT_EQ(Query.Outcome(), TUpdateOutcome::uoDownloadFailed);
    EXPECT_EQ(Paths(), std::vector<std::string> { "/update/kestrel.php" });

    // Nothing listens on this port. An unreachable server has an outcome of its own, apart from a
    // reply that can't be read, and clears the 1.03 of the query before.
    Query.RemoteFile = "http://127.0.0.1:" + std::to_string(UnusedPort()) + "/update/kestrel.php";
    EXPECT_FALSE(Query.Query(true, NewVersion));
    EXPECT_EQ(NewVersion, "");
    EXPECT_EQ(Query.Outcome(), TUpdateOutcome::uoUnreachable);
}

TEST_F(UpdateQueryTest, MirrorsAreOfferedAfterTheMainServer)
{
    const std::string archive = MakeArchive({ { .Name = "Language/cs.lng", .Content = "cs" } });
    // One signature covers the archive wherever it is fetched from. The second mirror points to a
    // closed port, which does no harm as long as it is just listed and not chosen.
    Serve(Info("1.03", Sign(archive, Keys),
              "[Mirrors]\r\nMirror one=" + Http->Url("/mirror/update.zip")
                  + "\r\nMirror two=http://127.0.0.1:" + std::to_string(UnusedPort()) + "/u.zip\r\n"),
        archive);
    Query.MainServer = "Main server";
    std::vector<std::string> offered;
    Query.OnSelectSource = [&](const TStringList& labels) {
        offered = labels.Lines();
        // The answer is an index from 0 into the labels, with the main server first: 1 is "Mirror
        // one", so /mirror/update.zip is requested and /files/update.zip is not.
        return 1;
    };
    EXPECT_TRUE(Query.Query(false, NewVersion));
    EXPECT_EQ(offered, (std::vector<std::string> { "Main server", "Mirror one", "Mirror two" }));
    EXPECT_EQ(Paths(), (std::vector<std::string> { "/update/kestrel.php", "/mirror/update.zip" }));

    // A negative index cancels. The information has been fetched by then, since it holds the list
    // of mirrors, but no archive is requested.
    Query.OnSelectSource = [](const TStringList&) { return -1; };
    Http->ClearRequests();
    EXPECT_FALSE(Query.Query(false, NewVersion));
    EXPECT_EQ(Query.Outcome(), TUpdateOutcome::uoCancelled);
    EXPECT_EQ(Paths(), std::vector<std::string> { "/update/kestrel.php" });
}

TEST_F(UpdateQueryTest, FullUpdateIsAppliedByTheRealApplier)
{
    // The modes are octal Unix modes: 0100755 is a regular file with rwxr-xr-x. The patched
    // program has to end up executable.
    const std::string archive = MakeArchive({
        { .Name = "formsmith", .Content = "new program", .Mode = 0100755 },
        { .Name = "Language/default.lng", .Content = "new language" },
        { .Name = "Language/cs.lng", .Content = "czech" },
    });
    Serve(Info("1.03", Sign(archive, Keys)), archive);
    // Remains of an earlier run: a list naming a file that is not in this archive and a
    // half-finished download. The query must replace the first and clear away the second.
    WriteFile(App + "/patcher.dat", App + "/stale._txt\r\n");
    fs::create_directories(App + "/WebUpdate");
    WriteFile(App + "/WebUpdate/leftover.zip", "an interrupted download");
    std::string caption;
    Query.OnDownload = [&](const std::string& address, const std::string& text, const std::string& folder) {
        caption = text;
        // The folder arrives with its closing separator, so the name is simply appended. The query
        // takes the archive from there under the name DownloadFileName gives, here update.zip.
        WriteFile(folder + DownloadFileName(address), ReadFile(Temp.File("served.zip")));
    };

    // The rest works on the staged files, so the test ends here if there are none.
    ASSERT_TRUE(Query.Query(false, NewVersion));
    EXPECT_EQ(Query.Outcome(), TUpdateOutcome::uoStaged);
    EXPECT_EQ(caption, "Sms Relayster Editor 1.03");
    // A staged file keeps its folder and gets an underscore at the start of its extension:
    // default.lng becomes default._lng, and formsmith, which has none, becomes formsmith._
    // instead. Each line is a full path ended by CR LF.
    EXPECT_EQ(ReadFile(App + "/patcher.dat"),
        App + "/formsmith._\r\n" + App + "/Language/default._lng\r\n" + App + "/Language/cs._lng\r\n");
    EXPECT_TRUE(fs::is_empty(App + "/WebUpdate"));
    EXPECT_EQ(ReadFile(App + "/formsmith"), "old program");

    fs::copy_file(PATCHER_PROGRAM, App + "/patcher");
    // The command goes through the shell, so the single quotes hold the path with its blank
    // together. The call returns when the patcher has ended, and the files can be checked at once.
    ASSERT_EQ(std::system(("'" + App + "/patcher'").c_str()), 0);
    EXPECT_EQ(ReadFile(App + "/formsmith"), "new program");
    EXPECT_EQ(fs::status(App + "/formsmith").permissions() & fs::perms::owner_exec, fs::perms::owner_exec);
    EXPECT_EQ(ReadFile(App + "/Language/default.lng"), "new language");
    EXPECT_EQ(ReadFile(App + "/Language/cs.lng"), "czech");
    EXPECT_FALSE(fs::exists(App + "/patcher.dat"));
    EXPECT_FALSE(fs::exists(App + "/formsmith._"));
}

// None of these may change the installation; each leaves an empty list and working folder.
TEST_F(UpdateQueryTest, ArchivesThatFailAreNeverStaged)
{
    // The second entry is stored uncompressed, so its text stands readable in the archive and can
    // be found and altered below.
    const std::vector<TTestEntry> entries = {
        { .Name = "formsmith", .Content = "new program" },
        { .Name = "Language/default.lng", .Content = "SPOIL-THIS-CONTENT", .Stored = true },
    };
    const std::string good = MakeArchive(entries);
    std::string tampered = good;
    // Flipping bit 0x20 turns the S (0x53) into s (0x73). The archive keeps its length and
    // structure, but neither the signature nor the checksum of the entry fits any more.
    tampered[tampered.find("SPOIL")] ^= 0x20;
    // The first entry is harmless, so a failure at the second must also take back what was
    // unpacked before it. From the program folder, ../../evil leads to the parent of the temporary
    // folder, where the loop looks for it.
    std::string slip
        = MakeArchive({ { .Name = "formsmith", .Content = "x" }, { .Name = "../../evil", .Content = "x" } });
    // In mode 0120777 the leading 012 marks a symbolic link, whose content is its target.
    std::string link
        = MakeArchive({ { .Name = "Language/cs.lng", .Content = "/etc/passwd", .Mode = 0120777 } });
    const TTestKeys other = MakeKeys();
    // The signature is checked before unpacking. The rows with a missing, foreign or malformed
    // signature end as rejected; the damaged, escaping and link archives are properly signed, so
    // they get past that check and fail in the unpacker.
    const struct {
        const char* Case;
        std::string Served;
        std::string Signature;
        TUpdateOutcome Outcome;
        int Declared = -1;
    } rows[] = {
        { "tampered archive", tampered, Sign(good, Keys), TUpdateOutcome::uoRejected },
        { "unsigned archive", good, "", TUpdateOutcome::uoRejected },
        { "signed with another key", good, Sign(good, other), TUpdateOutcome::uoRejected },
        { "signature no Base64", good, "!!not base64!!", TUpdateOutcome::uoRejected },
        { "signature too short", good, Sign(good, Keys).substr(0, 40), TUpdateOutcome::uoRejected },
        { "damaged archive, signed as it is", tampered, Sign(tampered, Keys),
            TUpdateOutcome::uoUnpackFailed },
        { "zip slip, signed", slip, Sign(slip, Keys), TUpdateOutcome::uoUnpackFailed },
        { "symbolic link, signed", link, Sign(link, Keys), TUpdateOutcome::uoUnpackFailed },
        { "nothing downloaded", "", Sign(good, Keys), TUpdateOutcome::uoDownloadFailed },
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.Case);
        Serve(Info("1.03", row.Signature), row.Served, row.Declared);
        // Unset: the plain transfer of the query itself.
        Query.OnDownload = nullptr;
        // A downloader that does nothing leaves no file behind, which counts as a failed download
        // and not as a bad signature.
        if (row.Served.empty())
            Query.OnDownload = [](const std::string&, const std::string&, const std::string&) {};
        // Written anew for each row, so that the empty list expected afterwards proves that this
        // query cleared it.
        WriteFile(App + "/patcher.dat", App + "/stale._txt\r\n");
        EXPECT_FALSE(Query.Query(false, NewVersion));
        EXPECT_EQ(Query.Outcome(), row.Outcome);
        EXPECT_EQ(ReadFile(App + "/patcher.dat"), "");
        EXPECT_TRUE(fs::is_empty(App + "/WebUpdate"));
        EXPECT_FALSE(fs::exists(App + "/formsmith._"));
        EXPECT_FALSE(fs::exists(App + "/Language/default._lng"));
        EXPECT_FALSE(fs::exists(fs::path(App).parent_path().parent_path() / "evil"));
    }
}

TEST(DownloadFileNameTest, LastPartOfTheAddress)
{
    EXPECT_EQ(DownloadFileName("http://h/files/update-1.03.zip?x=1#top"), "update-1.03.zip");
    EXPECT_EQ(DownloadFileName("http://h/files/"), "update.zip");
    // The query part is cut off before the last slash is looked for; otherwise this would give
    // "b". What remains is "..", which is no file name, so the default is used as for an empty
    // last part.
    EXPECT_EQ(DownloadFileName("http://h/files/..?a=/b"), "update.zip");
}

} // namespace
