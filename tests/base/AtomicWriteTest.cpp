/*
 * Saves files through WriteFileAtomic in a fresh folder per test and checks what is on disk
 * afterwards: the target's content, owner and mode, and the number of directory entries, which
 * shows whether a temporary file stayed behind. Forked children act as the writer that dies
 * part-way and as the writers that compete for one file. The parent waits for them before it
 * judges the final state of the folder.
 */
#include "base/AtomicWrite.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

class AtomicWrite : public ::testing::Test {
protected:
    void SetUp() override
    {
        // mkdtemp replaces the X's in place, so it needs a writable buffer and not the path object
        // itself.
        std::string pattern = (fs::temp_directory_path() / "atomic-XXXXXX").string();
        Folder = mkdtemp(pattern.data());
    }
    void TearDown() override { fs::remove_all(Folder); }

    std::string Read(const fs::path& path) const
    {
        std::ifstream in(path, std::ios::binary);
        return { std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>() };
    }
    // Counts everything directly in the folder, so a leftover temporary file shows up beside the
    // targets.
    long Entries() const { return std::distance(fs::directory_iterator(Folder), fs::directory_iterator()); }

    fs::path Folder;
};

TEST_F(AtomicWrite, NamesNearTheFileSystemLimitCanBeSaved)
{
    // At 255 characters, the usual limit for one name, nothing can be appended to the target's
    // name to form a temporary one.
    for (std::size_t length : { 200u, 236u, 255u }) {
        SCOPED_TRACE(length);
        const fs::path file = Folder / std::string(length, 'n');
        ASSERT_TRUE(WriteFileAtomic(file, "first"));
        // The second save goes over an existing file, the first creates it.
        ASSERT_TRUE(WriteFileAtomic(file, "second"));
        EXPECT_EQ(Read(file), "second");
        fs::remove(file);
    }
    EXPECT_EQ(Entries(), 0);
}

TEST_F(AtomicWrite, ReplacementKeepsOwnerAndGroup)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "only root can give a file to another user";
    const fs::path file = Folder / "user.dat";
    for (TStFileMode mode : { TStFileMode::fmKeep, TStFileMode::fmPrivate }) {
        SCOPED_TRACE(static_cast<int>(mode));
        std::ofstream(file) << "old";
        ASSERT_EQ(chown(file.c_str(), 12345, 23456), 0);
        ASSERT_EQ(chmod(file.c_str(), 0640), 0);
        ASSERT_TRUE(WriteFileAtomic(file, "new", mode));
        struct stat st { };
        ASSERT_EQ(stat(file.c_str(), &st), 0);
        EXPECT_EQ(st.st_uid, 12345u);
        EXPECT_EQ(st.st_gid, 23456u);
        // The mode was set to 0640 above, so fmKeep must show 0640 and fmPrivate must narrow it to
        // 0600.
        EXPECT_EQ(st.st_mode & 0777, mode == TStFileMode::fmPrivate ? 0600u : 0640u);
        EXPECT_EQ(Read(file), "new");
    }
}

// A writer killed while writing (here by the file size limit) leaves its temporary file; the next
// save of that file removes it.
TEST_F(AtomicWrite, TemporariesOfKilledWritersAreRemovedByTheNextSave)
{
    const fs::path file = Folder / "settings.dat";
    ASSERT_TRUE(WriteFileAtomic(file, "old"));
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The soft limit of 16 bytes is set in the child only. Writing 4096 bytes runs past it and
        // raises SIGXFSZ, whose default action ends the process.
        rlimit limit { 16, RLIM_INFINITY };
        setrlimit(RLIMIT_FSIZE, &limit);
        WriteFileAtomic(file, std::string(4096, 'x'));
        // Reached only if the signal did not come, which WIFSIGNALED below then reports.
        _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status));
    // The two entries are settings.dat and the dead child's temporary file.
    EXPECT_EQ(Entries(), 2);
    EXPECT_EQ(Read(file), "old");

    ASSERT_TRUE(WriteFileAtomic(Folder / "other.dat", "other"));
    EXPECT_EQ(Entries(), 3) << "only saves of the same file clean up";
    ASSERT_TRUE(WriteFileAtomic(file, "new"));
    // Three entries less the leftover: settings.dat and other.dat.
    EXPECT_EQ(Entries(), 2);
    EXPECT_EQ(Read(file), "new");
}

// The clean-up never takes the temporary file of a writer that still runs.
TEST_F(AtomicWrite, ConcurrentWritersAllSucceed)
{
    const fs::path file = Folder / "shared.dat";
    std::vector<pid_t> children;
    for (int i = 0; i < 4; ++i) {
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // The four children save 200 times each, so saves overlap and a clean-up can meet
            // another child's temporary file.
            for (int n = 0; n < 200; ++n)
                if (!WriteFileAtomic(file, std::string(2000, static_cast<char>('a' + i))))
                    _exit(1);
            _exit(0);
        }
        children.push_back(child);
    }
    for (pid_t child : children) {
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    EXPECT_EQ(Entries(), 1);
    // Which child saves last is open, so only the length can be checked.
    EXPECT_EQ(Read(file).size(), 2000u);
}

} // namespace
