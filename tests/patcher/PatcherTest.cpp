/*
 * These tests run the built applier as a separate process on a temporary program folder. A test
 * writes staged files such as "formsmith._" and lists their paths in patcher.dat, then starts the
 * applier and waits for its exit. It then checks which files took their final names and whether
 * the list is gone. The optional first parameter is a command line for the applier to start, and a
 * small script records the words that reach it.
 */
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <linux/fs.h>
#include <spawn.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

// POSIX leaves this declaration to the program; the child is started with the same environment as
// the test.
extern char** environ;

namespace fs = std::filesystem;

namespace {

using Lines = std::vector<std::string>;

// A program folder (with a blank in its name) holding a copy of the built applier and a small
// program that records the parameters it was started with.
class PatcherTest : public testing::Test {
protected:
    void SetUp() override
    {
        const char* tmp = std::getenv("TMPDIR");
        std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/patcher-test-XXXXXX";
        // mkdtemp writes the random letters into the string itself, so it needs a buffer that can
        // be changed.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        // Resolves links in the temporary path, so that the paths put in the list are the real
        // ones.
        Root = fs::canonical(pattern).string();
        Prog = Root + "/my prog";
        fs::create_directory(Prog);
        // The copy makes Prog the applier's own folder, where the tests also put patcher.dat.
        fs::copy_file(PATCHER_PROGRAM, Prog + "/patcher");
        // The script writes to a ".part" file and renames it when finished, so started.txt is
        // complete as soon as it exists.
        Write("record.sh",
            "#!/bin/sh\n"
            "out=\"$(dirname \"$0\")/started.txt\"\n"
            "for a in \"$@\"; do printf '[%s]\\n' \"$a\"; done > \"$out.part\"\n"
            "mv \"$out.part\" \"$out\"\n");
        fs::permissions(Prog + "/record.sh", fs::perms::owner_all);
    }
    void TearDown() override { fs::remove_all(Root); }

    // Missing parent folders are created. A name may begin with "../", which puts the file in
    // Root, outside the program folder.
    void Write(const std::string& name, const std::string& content)
    {
        const fs::path path = fs::path(Prog) / name;
        fs::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << content;
    }
    // No value means that the file cannot be opened, which keeps a missing file apart from an
    // empty one.
    std::optional<std::string> Read(const std::string& name) const
    {
        std::ifstream file(fs::path(Prog) / name, std::ios::binary);
        if (!file)
            return std::nullopt;
        std::ostringstream content;
        content << file.rdbuf();
        return content.str();
    }
    bool Exists(const std::string& name) const
    {
        // Looks at the entry itself without following links, so a link with a missing target
        // counts as existing.
        return fs::exists(fs::symlink_status(fs::path(Prog) / name));
    }

    // Each line ends in CR LF, so the applier has to strip the carriage return as well.
    void WriteList(const Lines& lines)
    {
        std::string text;
        for (const std::string& line : lines)
            text += line + "\r\n";
        Write("patcher.dat", text);
    }
    std::string Staged(const std::string& name) const { return Prog + "/" + name; }
    // Parameter 1 that starts the recorder with the given words.
    std::string RecorderLine(const std::string& words) const { return "'" + Prog + "/record.sh' " + words; }

    // Starts the applier from Root with its output going to a file.
    pid_t Spawn(const Lines& args)
    {
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        const std::string output = Root + "/output.txt";
        posix_spawn_file_actions_addopen(
            &actions, STDOUT_FILENO, output.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
        posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
        // The working folder is Root rather than Prog, so a relative path does not lead to the
        // files in the program folder.
        posix_spawn_file_actions_addchdir_np(&actions, Root.c_str());
        std::vector<std::string> all { Prog + "/patcher" };
        all.insert(all.end(), args.begin(), args.end());
        // These pointers refer to the strings in the vector above, which must not change until the
        // process has been started.
        std::vector<char*> argv;
        for (std::string& arg : all)
            argv.push_back(arg.data());
        argv.push_back(nullptr);
        pid_t child = -1;
        EXPECT_EQ(posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), environ), 0);
        posix_spawn_file_actions_destroy(&actions);
        return child;
    }
    // The exit code; the applier must have written nothing.
    int Finish(pid_t child)
    {
        int status = 0;
        EXPECT_EQ(waitpid(child, &status, 0), child);
        // Both output streams go to this file, so a size of zero covers normal and error output.
        EXPECT_EQ(fs::file_size(Root + "/output.txt"), 0u);
        // A child ended by a signal has no exit code and gives -1, which no test expects.
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    int Run(const Lines& args = {}) { return Finish(Spawn(args)); }

    // What the recorder wrote, once it has run.
    std::optional<std::string> Started()
    {
        // The started script may still be running when the applier has exited, so this waits up to
        // 1000 times 10 ms, about 10 seconds.
        for (int i = 0; i < 1000 && !Exists("started.txt"); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        return Read("started.txt");
    }

    // Makes the file name undeletable, or deletable again: nothing but the immutable flag stops
    // root, and for anyone else a read-only folder does.
    void Hold(const std::string& name, bool held)
    {
        const std::string path = Prog + "/" + name;
        if (geteuid() != 0) {
            // Deleting a file needs write permission on its folder, not on the file. This locks
            // everything else in that folder too, so a held file belongs in a subfolder, away from
            // patcher.dat.
            fs::permissions(fs::path(path).parent_path(), held ? fs::perms(0555) : fs::perms::owner_all);
            return;
        }
        const int file = open(path.c_str(), O_RDONLY | O_CLOEXEC);
        ASSERT_GE(file, 0);
        int flags = 0;
        // The current flags are read first so that only the immutable bit changes.
        bool set = ioctl(file, FS_IOC_GETFLAGS, &flags) == 0;
        if (set) {
            flags = held ? flags | FS_IMMUTABLE_FL : flags & ~FS_IMMUTABLE_FL;
            set = ioctl(file, FS_IOC_SETFLAGS, &flags) == 0;
        }
        close(file);
        // The skip leaves only this function, so callers have to check IsSkipped() themselves
        // before they go on.
        if (!set)
            GTEST_SKIP() << "the file system keeps no immutable flag";
    }

    std::string Root;
    std::string Prog;
};

TEST_F(PatcherTest, AppliesEveryLineAndDeletesTheList)
{
    Write("formsmith", "old program");
    // The old program is read-only, which must not prevent its replacement.
    fs::permissions(Prog + "/formsmith", fs::perms::owner_read | fs::perms::group_read);
    Write("formsmith._", "new program");
    Write("Language/default._lng", "new language");
    Write("README", "stays");
    Write("keep", "kept");
    // A zero byte cuts the path the system sees; such a line names no file.
    WriteList({ Staged("formsmith._"), "", Staged("gone._txt"), Staged("Language/./default._lng"),
        Staged("README"), Staged(std::string("keep\0._", 8)) });

    EXPECT_EQ(Run(), 0);
    EXPECT_EQ(Read("formsmith"), "new program");
    EXPECT_EQ(Read("Language/default.lng"), "new language");
    EXPECT_EQ(Read("README"), "stays");
    // Cut at the zero byte, the staged path would be that of this file, which has to stay
    // untouched.
    EXPECT_EQ(Read("keep"), "kept");
    EXPECT_FALSE(Exists("formsmith._"));
    EXPECT_FALSE(Exists("Language/default._lng"));
    // The empty line, the missing "gone._txt" and README, which has no marker, do not count as
    // failures, so the list is still deleted.
    EXPECT_FALSE(Exists("patcher.dat"));
}

struct RefusedCase {
    const char* Name;
    const char* Line; // {prog} stands for the program folder
};

class PatcherRefusedTest : public PatcherTest, public testing::WithParamInterface<RefusedCase> { };

// A tampered list cannot move files outside the program folder; the rest is still applied and the
// list stays.
TEST_P(PatcherRefusedTest, LineOutsideTheFolderIsSkippedAndKeepsTheList)
{
    // Outside the program folder there is a staged file and a target for it, so a wrongly accepted
    // line would visibly replace "outside old".
    Write("../outside._txt", "outside new");
    Write("../outside.txt", "outside old");
    Write("../elsewhere/outside._txt", "elsewhere new");
    // The path through this link begins with the program folder but ends up outside it, so
    // comparing the text of paths would not be enough.
    fs::create_directory_symlink(Root + "/elsewhere", Prog + "/linked");
    Write("good._txt", "good");
    std::string line = GetParam().Line;
    // The folder's name is known only at run time. The relative case has no placeholder and goes
    // into the list as it stands.
    if (const auto at = line.find("{prog}"); at != std::string::npos)
        line.replace(at, 6, Prog);
    WriteList({ line, Staged("good._txt") });

    // Refused lines do not change the exit code; only the remaining list tells of them.
    EXPECT_EQ(Run(), 0);
    EXPECT_EQ(Read("good.txt"), "good");
    EXPECT_EQ(Read("../outside._txt"), "outside new");
    EXPECT_EQ(Read("../outside.txt"), "outside old");
    EXPECT_EQ(Read("../elsewhere/outside._txt"), "elsewhere new");
    EXPECT_FALSE(Exists("../elsewhere/outside.txt"));
    EXPECT_TRUE(Exists("patcher.dat"));
}

INSTANTIATE_TEST_SUITE_P(Rows, PatcherRefusedTest,
    testing::Values(RefusedCase { "dot_dot", "{prog}/../outside._txt" },
        RefusedCase { "link_to_a_folder_outside", "{prog}/linked/outside._txt" },
        RefusedCase { "relative", "outside._txt" }),
    [](const auto& info) { return std::string(info.param.Name); });

// The applier has to keep trying while the target cannot be replaced, and finish the job once it
// is released.
TEST_F(PatcherTest, TargetHeldForThreeSecondsIsReplaced)
{
    Write("bin/formsmith", "old program");
    Write("bin/formsmith._", "new program");
    WriteList({ Staged("bin/formsmith._") });
    Hold("bin/formsmith", true);
    if (IsSkipped())
        return;

    const pid_t child = Spawn({});
    std::this_thread::sleep_for(std::chrono::seconds(3));
    // With WNOHANG a result of 0 means that the child is still running. It is not reaped here, so
    // Finish can wait for it later.
    EXPECT_EQ(waitpid(child, nullptr, WNOHANG), 0) << "the applier gave up while the target was held";
    Hold("bin/formsmith", false);

    EXPECT_EQ(Finish(child), 0);
    EXPECT_EQ(Read("bin/formsmith"), "new program");
    EXPECT_FALSE(Exists("bin/formsmith._"));
    EXPECT_FALSE(Exists("patcher.dat"));
}

// Once the applier gives up on the held file, the other line is still applied, the list stays and
// the command is still started.
TEST_F(PatcherTest, TargetThatStaysHeldKeepsTheListAndStillStarts)
{
    Write("bin/formsmith", "old program");
    Write("bin/formsmith._", "new program");
    Write("Language/default._lng", "new language");
    WriteList({ Staged("bin/formsmith._"), Staged("Language/default._lng") });
    Hold("bin/formsmith", true);
    if (IsSkipped())
        return;

    EXPECT_EQ(Run({ RecorderLine("again") }), 0);
    // Released before the checks, so that TearDown can delete the folder whatever they find.
    Hold("bin/formsmith", false);
    EXPECT_EQ(Read("bin/formsmith._"), "new program");
    EXPECT_EQ(Read("bin/formsmith"), "old program");
    EXPECT_EQ(Read("Language/default.lng"), "new language");
    EXPECT_TRUE(Exists("patcher.dat"));
    EXPECT_EQ(Started(), "[again]\n");
}

// A folder at a target's name is never removed, empty or not: that line fails at once.
TEST_F(PatcherTest, FolderAtTheTargetNameFailsItsLine)
{
    // One target name is an empty folder, which a plain remove would delete, and the other is a
    // folder with a file in it.
    fs::create_directory(Prog + "/formsmith");
    Write("Language/default/kept", "kept");
    Write("formsmith._", "new program");
    Write("Language/default._", "new language");
    Write("good._txt", "good");
    WriteList({ Staged("formsmith._"), Staged("Language/default._"), Staged("good._txt") });

    EXPECT_EQ(Run(), 0);
    EXPECT_TRUE(fs::is_directory(Prog + "/formsmith"));
    EXPECT_EQ(Read("Language/default/kept"), "kept");
    EXPECT_EQ(Read("formsmith._"), "new program");
    EXPECT_EQ(Read("Language/default._"), "new language");
    EXPECT_EQ(Read("good.txt"), "good");
    EXPECT_TRUE(Exists("patcher.dat"));
}

// Two situations in which there is nothing to apply: no list at all, or a folder in its place that
// cannot be read as a file.
struct StartOnlyCase {
    const char* Name;
    bool ListIsAFolder;
};

class PatcherStartOnlyTest : public PatcherTest, public testing::WithParamInterface<StartOnlyCase> { };

TEST_P(PatcherStartOnlyTest, OnlyParameterOneIsStarted)
{
    if (GetParam().ListIsAFolder)
        fs::create_directory(Prog + "/patcher.dat");
    // Counted after the setup, so the later difference comes from the run alone.
    const auto before = std::distance(fs::directory_iterator(Prog), fs::directory_iterator());

    // The words use each kind of quoting and end with an empty one, which must arrive as a
    // parameter of its own. The second parameter is not passed on.
    EXPECT_EQ(Run({ RecorderLine(R"(one 'two words' three\ four "fi\"ve" '')"), "ignored" }), 0);
    EXPECT_EQ(Started(), "[one]\n[two words]\n[three four]\n[fi\"ve]\n[]\n");
    // The one new entry is started.txt; the applier itself must leave nothing behind.
    EXPECT_EQ(std::distance(fs::directory_iterator(Prog), fs::directory_iterator()), before + 1);
}

INSTANTIATE_TEST_SUITE_P(Rows, PatcherStartOnlyTest,
    testing::Values(StartOnlyCase { "no_list", false }, StartOnlyCase { "list_cannot_be_read", true }),
    [](const auto& info) { return std::string(info.param.Name); });

} // namespace
