/*
 * Runs the file helpers against a real scratch folder and compares the resulting names, bytes,
 * modes and times. FileUtilsTest creates and removes that folder, and TempFolderTest builds on it
 * by pointing TMPDIR there, so that GetTempFolder works inside it. TempFolderRefusal goes one step
 * further and places something unsuitable where the private folder belongs before asking for it.
 * Many cases also call the helpers with missing paths, because most of them report that by their
 * result and not by an exception.
 */
#include "base/FileUtils.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <vector>

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "base/CodePage.h"
#include "base/DateTimeUtils.h"
#include "base/StringList.h"

namespace {

// A file that cannot be opened reads as an empty string.
std::string ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Creates the file, or empties an existing one before writing the content.
void Touch(const std::string& path, std::string_view content = "")
{
    std::ofstream(path, std::ios::binary) << content;
}

// Uses lstat so that a link is not followed, and returns the type bits too, so callers mask out
// the permissions. On failure the test is marked failed and the result is 0.
mode_t ModeOf(const std::string& path)
{
    struct stat st { };
    EXPECT_EQ(::lstat(path.c_str(), &st), 0) << path;
    return st.st_mode;
}

} // namespace

// A scratch folder of its own per test, removed afterwards.
class FileUtilsTest : public testing::Test {
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/fileutils-XXXXXX";
        // A fatal failure in SetUp makes gtest skip the test body, so no test runs with an empty
        // Dir.
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        // Dir ends with a slash, so tests append names to it directly.
        Dir = std::string(pattern) + "/";
    }
    void TearDown() override { std::filesystem::remove_all(Dir); }
    std::string Dir;
};

TEST_F(FileUtilsTest, UniqueFileNameSkipsExistingAndTakenNames)
{
    Touch(Dir + "report");
    Touch(Dir + "report_1");
    // Passed without its trailing slash to show that the function puts one in when it joins folder
    // and name.
    const std::string folder = Dir.substr(0, Dir.size() - 1);
    EXPECT_EQ(UniqueFileName(folder, "report"), Dir + "report_2");
    EXPECT_EQ(UniqueFileName(Dir, "free.txt"), Dir + "free.txt");

    TStringList taken;
    taken.Add(Dir + "report_2");
    taken.Add(Dir + "new.txt");
    // "_1" exists on disk and "_2" is in the list, so the first free number is 3.
    EXPECT_EQ(UniqueFileName(Dir, "report", &taken), Dir + "report_3");
    // The number goes behind the whole name, extension included.
    EXPECT_EQ(UniqueFileName(Dir, "new.txt", &taken), Dir + "new.txt_1");
}

TEST(FileUtils, IncludeTrailingSlash)
{
    EXPECT_EQ(IncludeTrailingSlash(""), "");
    EXPECT_EQ(IncludeTrailingSlash("/tmp/"), "/tmp/");
    EXPECT_EQ(IncludeTrailingSlash("/tmp"), "/tmp/");
}

TEST(FileUtils, PathAndTextHelpers)
{
    EXPECT_EQ(RemoveFileExt("/a/b.def"), "/a/b");
    // Just the last extension goes, and in the next case a dot in a folder name does not count as
    // one.
    EXPECT_EQ(RemoveFileExt("/a/b.tar.gz"), "/a/b.tar");
    EXPECT_EQ(RemoveFileExt("/a.d/b"), "/a.d/b");
    EXPECT_EQ(RemoveFileExt("b"), "b");

    EXPECT_EQ(SafeFileName("a:b?c"), "a_b_c");
    // Nine characters that are replaced one for one, hence nine underscores.
    EXPECT_EQ(SafeFileName("\"*/:<>?\\|"), "_________");
    // The name is passed in Windows-1250, where an accented letter is one byte, and comes back
    // with plain letters.
    EXPECT_EQ(SafeFileName(Utf8ToCp1250("Žluťoučký kůň")), "Zlutoucky kun");

    // One CR LF pair is removed per call; a lone LF in the next case is left alone.
    EXPECT_EQ(TrimTrailingLineBreak("a\r\n\r\n"), "a\r\n");
    EXPECT_EQ(TrimTrailingLineBreak("a\n"), "a\n");
    EXPECT_EQ(TrimTrailingLineBreak(""), "");
}

TEST_F(FileUtilsTest, ForceFoldersCreatesEveryMissingLevel)
{
    ForceFolders(Dir + "a/b/c/");
    EXPECT_TRUE(FolderExists(Dir + "a/b/c"));
    // Repeating the call on an existing folder, an empty path and the root must all pass quietly.
    ForceFolders(Dir + "a/b/c");
    ForceFolders("");
    ForceFolders("/");
    Touch(Dir + "file");
    EXPECT_FALSE(FolderExists(Dir + "file"));
    // A plain file in the middle of the path blocks the creation. No exception comes out, so a
    // caller has to check with FolderExists.
    ForceFolders(Dir + "file/sub");
    EXPECT_FALSE(FolderExists(Dir + "file/sub"));
}

TEST_F(FileUtilsTest, FindFilesMatchesLastComponentAndSkipsFolders)
{
    Touch(Dir + "one.def");
    Touch(Dir + "two.def");
    Touch(Dir + ".hidden.def");
    Touch(Dir + "three.txt");
    Touch(Dir + "FOUR.DEF");
    ForceFolders(Dir + "dir.def");
    // The old entry must vanish, because the last argument of FindFiles is true and the list is
    // cleared first.
    TStringList found("stale");
    FindFiles(Dir + "*.def", found, true);
    found.Sort();
    // The match ignores letter case and includes dot files, while the folder dir.def is left out
    // although its name fits.
    EXPECT_EQ(found.Lines(),
        (std::vector<std::string> {
            Dir + ".hidden.def", Dir + "FOUR.DEF", Dir + "one.def", Dir + "two.def" }));

    // With false the matches are appended: four entries plus two.def once more makes five, the new
    // one last because nothing sorts the list again.
    FindFiles(Dir + "t?o.*", found, false);
    EXPECT_EQ(found.Count(), 5);
    EXPECT_EQ(found[4], Dir + "two.def");

    // A folder that does not exist gives no matches, but the list is still cleared.
    FindFiles(Dir + "missing/*", found, true);
    EXPECT_TRUE(found.Empty());
}

TEST_F(FileUtilsTest, FileModifiedTimeIsUtcDateTime)
{
    const std::string path = Dir + "f";
    Touch(path);
    // 2000-01-01 12:00:00 UTC
    const timespec times[2] = { { 946728000, 0 }, { 946728000, 0 } };
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
    // 946728000 seconds are 10957.5 days, and adding 25569 for the Unix epoch gives 36526.5.
    EXPECT_DOUBLE_EQ(FileModifiedTime(path), 36526.5);
    EXPECT_EQ(FileModifiedTime(Dir + "missing"), 0.0);
}

TEST_F(FileUtilsTest, ClearFileAttributesMakesFileWritable)
{
    const std::string path = Dir + "ro";
    Touch(path);
    ::chmod(path.c_str(), 0444);
    ClearFileAttributes(path);
    // Write permission returns for the owner, while group and others can still only read.
    EXPECT_EQ(ModeOf(path) & 0777, 0644u);
    // A missing file must be tolerated without an exception.
    ClearFileAttributes(Dir + "missing");
}

TEST_F(FileUtilsTest, AppendTextToFileForcesFolderAndAppendsLines)
{
    const std::string path = Dir + "new/sub/log.txt";
    AppendTextToFile(path, "first");
    // An empty text still adds its line end, which gives the blank line in the expected content.
    AppendTextToFile(path, "");
    AppendTextToFile(path, "second");
    EXPECT_EQ(ReadAll(path), "first\r\n\r\nsecond\r\n");
}

TEST_F(FileUtilsTest, AppendTextToFileReportsPathAndReason)
{
    Touch(Dir + "plain");
    // The first path needs a folder where a plain file stands, the second is itself a folder, so
    // creating the parent fails in one and opening the file in the other.
    for (const std::string& path : { Dir + "plain/log.txt", Dir.substr(0, Dir.size() - 1) }) {
        try {
            AppendTextToFile(path, "x");
            ADD_FAILURE() << "no error for " << path;
        } catch (const EStFileError& error) {
            // The message has to contain the path, so that a user can tell which file was meant.
            EXPECT_NE(std::string(error.what()).find(path), std::string::npos) << error.what();
        }
    }
    EXPECT_EQ(ReadAll(Dir + "plain"), "");
}

// GetTempFolder is run with TMPDIR pointing into the scratch folder.
class TempFolderTest : public FileUtilsTest {
protected:
    void SetUp() override
    {
        // The base SetUp comes first because it fills Dir, which the lines below use.
        FileUtilsTest::SetUp();
        if (const char* old = std::getenv("TMPDIR"))
            OldTmpDir = old;
        ::setenv("TMPDIR", Dir.c_str(), 1);
        // The user id is part of the name, so users who share one temporary folder get separate
        // ones.
        Expected = Dir + "formsmith-" + std::to_string(::getuid()) + "/";
    }
    void TearDown() override
    {
        // The environment belongs to the whole process, so later tests would inherit a TMPDIR that
        // no longer exists. The optional tells a variable that was unset from one that was empty.
        if (OldTmpDir)
            ::setenv("TMPDIR", OldTmpDir->c_str(), 1);
        else
            ::unsetenv("TMPDIR");
        FileUtilsTest::TearDown();
    }
    std::optional<std::string> OldTmpDir;
    std::string Expected;
};

TEST_F(TempFolderTest, CreatesPrivateFolder)
{
    // With the mask cleared, the mode 0700 checked below must come from GetTempFolder itself and
    // not from the user's umask.
    const mode_t oldMask = ::umask(0);
    EXPECT_EQ(GetTempFolder(), Expected);
    ::umask(oldMask);
    EXPECT_EQ(ModeOf(Expected) & 07777, 0700u);
    // The second call finds the folder made by the first and must accept it.
    EXPECT_EQ(GetTempFolder(), Expected);
    // The name is appended unchanged; the colon is not replaced as SafeFileName would do.
    EXPECT_EQ(TempFileName("a:b"), Expected + "a:b");
}

// One thing to place at the temporary folder's path before GetTempFolder is called.
struct PlantedRow {
    const char* Name;
    // False when this machine cannot set the case up.
    std::function<bool(const std::string& folder)> Plant;
};

class TempFolderRefusal : public TempFolderTest, public testing::WithParamInterface<PlantedRow> { };

TEST_P(TempFolderRefusal, RefusesWhatItCannotTrust)
{
    // Without the trailing slash, so that a link or a plain file can be created under this name.
    const std::string folder = Expected.substr(0, Expected.size() - 1);
    if (!GetParam().Plant(folder))
        GTEST_SKIP() << "needs root";
    // Refusal is reported as an empty string, and TempFileName passes it on instead of returning a
    // bare file name.
    EXPECT_EQ(GetTempFolder(), "");
    EXPECT_EQ(TempFileName("x"), "");
}

// All but the last row occupy the expected path; the last one points TMPDIR at a folder that does
// not exist, so nothing can be created there.
INSTANTIATE_TEST_SUITE_P(Planted, TempFolderRefusal,
    testing::Values(PlantedRow { "OpenToOthers",
                        [](const std::string& f) {
                            // The mode given to mkdir is reduced by the umask, so chmod sets the
                            // exact bits afterwards.
                            return ::mkdir(f.c_str(), 0700) == 0 && ::chmod(f.c_str(), 0755) == 0;
                        } },
        PlantedRow { "WritableByGroup",
            [](const std::string& f) {
                return ::mkdir(f.c_str(), 0700) == 0 && ::chmod(f.c_str(), 0770) == 0;
            } },
        PlantedRow { "OwnedBySomeoneElse",
            [](const std::string& f) {
                // Giving the folder away needs root. For other users chown fails, the row returns
                // false and the test is skipped.
                return ::mkdir(f.c_str(), 0700) == 0 && ::chown(f.c_str(), 65534, 65534) == 0;
            } },
        PlantedRow { "LinkToPrivateFolder",
            [](const std::string& f) {
                // The link's target is private and belongs to the user, so the link itself is the
                // one reason left to refuse.
                return ::mkdir((f + "-real").c_str(), 0700) == 0
                    && ::symlink((f + "-real").c_str(), f.c_str()) == 0;
            } },
        PlantedRow { "PlainFile",
            [](const std::string& f) {
                Touch(f);
                return true;
            } },
        PlantedRow { "MissingTmpDir",
            [](const std::string&) { return ::setenv("TMPDIR", "/nonexistent-dir", 1) == 0; } }),
    [](const testing::TestParamInfo<PlantedRow>& info) { return info.param.Name; });

// Only a regular file is read; anything else fails at once with a reason, the caller's data
// untouched. The string list shares the reader.
TEST_F(FileUtilsTest, OnlyRegularFilesAreRead)
{
    Touch(Dir + "text", "line 1\nline 2");
    // Opening a pipe for reading normally waits for a writer, so a reader that did so would hang
    // the test here.
    ASSERT_EQ(::mkfifo((Dir + "pipe").c_str(), 0600), 0);
    struct Row {
        const char* Name;
        std::string Path;
        const char* Reason;
    };
    const std::vector<Row> rows = {
        { "folder", Dir, "Is a directory" },
        { "named pipe without writer", Dir + "pipe", "Not a regular file" },
        { "device", "/dev/null", "Not a regular file" },
        { "missing file", Dir + "none", "No such file or directory" },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.Name);
        // The preset text shows whether a failed read touched the caller's string.
        std::string data = "kept", reason;
        EXPECT_FALSE(ReadFileBytes(row.Path, data, &reason));
        EXPECT_EQ(data, "kept");
        EXPECT_EQ(reason, row.Reason);
        TStringList list("kept");
        EXPECT_FALSE(list.LoadFromFile(row.Path));
        // The list is unchanged too; Text puts a line end after its single entry.
        EXPECT_EQ(list.Text(), "kept\r\n");
    }
    std::string data;
    // The reason argument may be left out, and the bytes arrive as stored, with no line end added.
    EXPECT_TRUE(ReadFileBytes(Dir + "text", data));
    EXPECT_EQ(data, "line 1\nline 2");
}
