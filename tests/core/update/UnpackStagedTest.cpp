/*
 * Checks that an archive is unpacked next to an installed program under staged names, and that a
 * refused or failed one leaves the folder as it was. The fixture's tests unpack into App, then
 * compare the Staged list and the tree of App with what is expected. Two table tests cover the
 * name rules: how a staged name is formed and which entry names are refused.
 */
#include "core/StUnpackStaged.h"

#include <csignal>
#include <filesystem>
#include <set>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include <gtest/gtest.h>

#include "base/StringList.h"
#include "patcher/Patcher.h"
#include "tests/core/update/TestArchive.h"
#include "tests/fixtures/TestServers.h"

namespace fs = std::filesystem;

namespace {

// Every path below root, links not followed, relative to root.
std::set<std::string> Tree(const std::string& root)
{
    std::set<std::string> paths;
    for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator(); ++it)
        paths.insert(fs::relative(it->path(), root).string());
    return paths;
}

std::vector<std::string> Lines(const TStringList& list) { return list.Lines(); }

class UnpackStagedTest : public testing::Test {
protected:
    void SetUp() override
    {
        // Staged paths are compared as text, so App starts from a path with links resolved.
        App = fs::canonical(Temp.Path()).string() + "/app";
        fs::create_directories(App + "/Language");
        WriteFile(App + "/formsmith", "old program");
    }

    TTempDir Temp;
    std::string App;
    // Receives the staged paths. Unpacking appends to it, and a failed run must leave earlier
    // entries in place.
    TStringList Staged;
};

TEST(StagedNameTest, MarkerGoesAfterTheLastDotAndTheApplierMapsItBack)
{
    // Only a dot in the last path part counts: lib.d/probelib has none there and gets ._ at its
    // end, while .hidden becomes ._hidden. archive.tar.gz is split at its last dot, giving
    // archive.tar._gz.
    const struct {
        const char* Final;
        const char* Staged;
    } rows[] = {
        { "/app/formsmith.exe", "/app/formsmith._exe" },
        { "/app/Language/default.lng", "/app/Language/default._lng" },
        { "/app/formsmith", "/app/formsmith._" },
        { "/app/lib.d/probelib", "/app/lib.d/probelib._" },
        { "/app/archive.tar.gz", "/app/archive.tar._gz" },
        { "/app/.hidden", "/app/._hidden" },
        { "/app/patcher.new", "/app/patcher._new" },
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.Final);
        EXPECT_EQ(StagedName(row.Final, "_"), row.Staged);
        EXPECT_EQ(FinalPath(row.Staged), row.Final);
    }
}

TEST(SafeEntryPathTest, RefusesNamesThatLeaveTheFolder)
{
    // An empty Path means refused. Backslashes count as separators, a drive prefix and a leading
    // separator are rejected, and .. is rejected as a whole part only, so a..b/c.. passes. A
    // folder name such as Language/ also gives an empty result.
    const struct {
        const char* Name;
        const char* Path;
    } rows[] = {
        { "formsmith", "formsmith" },
        { "Language/default.lng", "Language/default.lng" },
        { "Language\\default.lng", "Language/default.lng" },
        { "./System/probelib.so", "System/probelib.so" },
        { "a..b/c..", "a..b/c.." },
        { "../evil", "" },
        { "Language/../../evil", "" },
        { "Language\\..\\..\\evil", "" },
        { "..", "" },
        { "/etc/passwd", "" },
        { "\\etc\\passwd", "" },
        { "C:\\Windows\\evil.exe", "" },
        { "Language/", "" },
        { "", "" },
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.Name);
        EXPECT_EQ(SafeEntryPath(row.Name), row.Path);
    }
}

TEST_F(UnpackStagedTest, StagesEveryFileInArchiveOrderBesideTheOldOnes)
{
    // The backslash entry needs the folder System, which has no entry of its own and must be
    // created. Language/ is in the archive but adds nothing to Staged.
    const std::string archive = MakeArchive({
        { .Name = "formsmith", .Content = "new program", .Mode = S_IFREG | 0755 },
        { .Name = "Language/", .Content = "" },
        { .Name = "Language/default.lng", .Content = "[_dict]\r\n" },
        { .Name = "System\\probelib.so", .Content = "library" },
        { .Name = "patcher.new", .Content = "applier" },
    });
    const std::string file = Temp.File("update.zip");
    WriteFile(file, archive);
    ASSERT_TRUE(UnpackStaged(file, App, "_", Staged));

    EXPECT_EQ(Lines(Staged),
        (std::vector<std::string> { App + "/formsmith._", App + "/Language/default._lng",
            App + "/System/probelib._so", App + "/patcher._new" }));
    EXPECT_EQ(ReadFile(App + "/formsmith"), "old program");
    EXPECT_EQ(ReadFile(App + "/formsmith._"), "new program");
    EXPECT_EQ(ReadFile(App + "/Language/default._lng"), "[_dict]\r\n");
    EXPECT_EQ(ReadFile(App + "/System/probelib._so"), "library");
    // The mode 0755 from the archive must reach the staged file, or the new program could not be
    // started.
    EXPECT_TRUE(access((App + "/formsmith._").c_str(), X_OK) == 0);
    EXPECT_EQ(Tree(App),
        (std::set<std::string> { "formsmith", "formsmith._", "Language", "Language/default._lng", "System",
            "System/probelib._so", "patcher._new" }));
}

// Each archive starts with a harmless file, so a check made while writing would leave it behind.
TEST_F(UnpackStagedTest, RefusedArchivesWriteNothing)
{
    const std::string outside = Temp.Path() + "/outside";
    fs::create_directories(outside);
    // Escape leads out of App and must be refused; Lang leads to a folder inside and is accepted
    // at the end.
    fs::create_directory_symlink(outside, App + "/Escape");
    fs::create_directory_symlink(App + "/Language", App + "/Lang");
    // busy.txt would be staged as busy._txt, a name this folder already takes.
    fs::create_directories(App + "/busy._txt");
    WriteFile(App + "/plain", "a file where a folder is needed");
    const struct {
        const char* Case;
        TTestEntry Bad;
    } rows[] = {
        { "zip slip", { .Name = "../evil.txt", .Content = "x" } },
        { "deep zip slip", { .Name = "Language/../../evil.txt", .Content = "x" } },
        { "absolute path", { .Name = "/tmp/evil.txt", .Content = "x" } },
        { "symbolic link", { .Name = "Language/link", .Content = "/etc/passwd", .Mode = S_IFLNK | 0777 } },
        { "named pipe", { .Name = "fifo", .Content = "", .Mode = S_IFIFO | 0644 } },
        { "link in the folder leading out", { .Name = "Escape/evil.txt", .Content = "x" } },
        { "link in the folder leading out, deeper", { .Name = "Escape/sub/evil.txt", .Content = "x" } },
        { "folder at the staged name", { .Name = "busy.txt", .Content = "x" } },
        { "file where a folder is needed", { .Name = "plain/x.txt", .Content = "x" } },
    };
    const std::set<std::string> before = Tree(App);
    for (const auto& row : rows) {
        SCOPED_TRACE(row.Case);
        const std::string archive
            = MakeArchive({ { .Name = "NewFolder/first.txt", .Content = "first" }, row.Bad });
        Staged.Clear();
        EXPECT_FALSE(UnpackStagedBytes(archive, App, "_", Staged));
        EXPECT_TRUE(Staged.Empty());
        EXPECT_EQ(Tree(App), before);
        // The tree of App does not reach through the link, so the outside folder is checked by
        // itself.
        EXPECT_TRUE(fs::is_empty(outside));
    }

    // A link that stays inside the folder is followed like the folder itself.
    ASSERT_TRUE(
        UnpackStagedBytes(MakeArchive({ { .Name = "Lang/cs.lng", .Content = "x" } }), App, "_", Staged));
    EXPECT_EQ(ReadFile(App + "/Language/cs._lng"), "x");
}

TEST_F(UnpackStagedTest, FailurePartWayRemovesWhatThisUnpackWrote)
{
    WriteFile(App + "/Language/default._lng", "staged by an earlier update");
    const std::string marker = "SPOIL-THIS-CONTENT";
    std::string damaged = MakeArchive({
        { .Name = "formsmith", .Content = "new program" },
        { .Name = "Help/deep/first.txt", .Content = "first" },
        { .Name = "Help/deep/second.txt", .Content = marker, .Stored = true },
    });
    // Storing the entry keeps the marker readable in the archive bytes. Flipping bit 0x20 turns
    // its first letter S into s, so the content no longer fits its checksum, and the failure comes
    // after two good files.
    damaged[damaged.find(marker)] ^= 0x20;
    Staged.Add(App + "/earlier._archive");

    EXPECT_FALSE(UnpackStagedBytes(damaged, App, "_", Staged));
    EXPECT_EQ(Lines(Staged), std::vector<std::string> { App + "/earlier._archive" });
    // The new folders Help and Help/deep have to go as well as the files in them.
    EXPECT_EQ(Tree(App), (std::set<std::string> { "formsmith", "Language", "Language/default._lng" }));
}

TEST_F(UnpackStagedTest, FullDiskRemovesWhatThisUnpackWrote)
{
    const std::string archive = MakeArchive({
        { .Name = "formsmith", .Content = "new program" },
        { .Name = "Language/big.lng", .Content = std::string(64 * 1024, 'x') },
    });
    // Writes beyond the file size limit fail with EFBIG, as on a full disk.
    rlimit saved;
    getrlimit(RLIMIT_FSIZE, &saved);
    // By default SIGXFSZ ends the process; when it is ignored, the write returns an error instead.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    // Only the soft limit is lowered, so it can be raised again. The first file has 11 bytes and
    // fits under 4096, the second has 65536 and does not.
    small.rlim_cur = 4096;
    setrlimit(RLIMIT_FSIZE, &small);
    const bool unpacked = UnpackStagedBytes(archive, App, "_", Staged);
    // Limit and handler are restored before the checks, because both hold for the whole process,
    // including files the test run itself writes.
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);

    EXPECT_FALSE(unpacked);
    EXPECT_TRUE(Staged.Empty());
    EXPECT_EQ(Tree(App), (std::set<std::string> { "formsmith", "Language" }));
}

TEST_F(UnpackStagedTest, UnwritableFolderFailsAndLeavesNoTrace)
{
    if (geteuid() == 0)
        GTEST_SKIP() << "root writes into any folder";
    // Without write permission no file can be created there, while the folder can still be listed
    // and entered.
    fs::permissions(App + "/Language", fs::perms::owner_read | fs::perms::owner_exec);
    const std::string archive = MakeArchive({
        { .Name = "formsmith", .Content = "new program" },
        { .Name = "Language/cs.lng", .Content = "x" },
    });
    EXPECT_FALSE(UnpackStagedBytes(archive, App, "_", Staged));
    // Restored before the checks, so the temporary folder can be removed whatever they give.
    fs::permissions(App + "/Language", fs::perms::owner_all);
    EXPECT_TRUE(Staged.Empty());
    EXPECT_EQ(Tree(App), (std::set<std::string> { "formsmith", "Language" }));
}

TEST_F(UnpackStagedTest, WhatIsNoArchiveIsRefused)
{
    // Covers no bytes at all, the start of a ZIP header without the rest, and plain filler.
    for (const std::string& bytes :
        { std::string(), std::string("PK\x03\x04 not really"), std::string(5000, 'z') }) {
        EXPECT_FALSE(UnpackStagedBytes(bytes, App, "_", Staged));
    }
    EXPECT_FALSE(UnpackStaged(Temp.File("missing.zip"), App, "_", Staged));
    EXPECT_TRUE(Staged.Empty());
    EXPECT_EQ(Tree(App), (std::set<std::string> { "formsmith", "Language" }));
}

} // namespace
