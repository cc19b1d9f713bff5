/*
 * Drives the single-instance guard TStOneInstance from outside, by starting real probe processes
 * and reading what they print. A TProbe owns one child and the read end of its output pipe; the
 * fixture gives each test its own title, starts probes under it and records the versions used, so
 * that TearDown can unlink the shared memory and semaphores. A typical test starts an owner, waits
 * for its "running" line, and then starts later instances that must either hand their parameters
 * over and exit with 0 or go on running. Some tests also build guards in this process or open the
 * named objects directly.
 */
#include "core/StOneInstance.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <semaphore.h>
#include <signal.h>
#include <spawn.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

extern char** environ;

namespace {

using Params = std::vector<std::string>;
constexpr int LineWaitMs = 5000;

// A started one_instance_probe whose standard output the test reads line by line.
class TProbe {
public:
    explicit TProbe(const Params& args)
    {
        int pipeEnds[2];
        // O_CLOEXEC keeps both ends out of the children, while the copy that the dup2 action puts
        // on standard output is made without that flag. If another probe inherited this write end,
        // the end of this probe's output would stay unseen for as long as the other one lived.
        if (pipe2(pipeEnds, O_CLOEXEC) != 0)
            throw std::runtime_error("pipe");
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
        std::vector<std::string> all { ONE_INSTANCE_PROBE };
        all.insert(all.end(), args.begin(), args.end());
        // The pointers lead into the strings of "all", which must neither change nor go away
        // before posix_spawn has returned.
        std::vector<char*> argv;
        for (std::string& arg : all)
            argv.push_back(arg.data());
        argv.push_back(nullptr);
        // posix_spawn returns an error number instead of setting errno, so any nonzero value is a
        // failure. It is tested after the cleanup below, which both outcomes need.
        const int failed = posix_spawn(&Pid, ONE_INSTANCE_PROBE, &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        // The parent's copy of the write end has to be closed, or read would not report the end of
        // the output once the child has gone.
        close(pipeEnds[1]);
        Output = pipeEnds[0];
        if (failed)
            throw std::runtime_error("posix_spawn");
    }
    ~TProbe()
    {
        // Does nothing when WaitExit has already reaped the child, because Pid is -1 by then.
        Kill();
        close(Output);
    }
    // A copy would signal the same process and close the same descriptor a second time.
    TProbe(const TProbe&) = delete;
    TProbe& operator=(const TProbe&) = delete;

    pid_t Id() const { return Pid; }

    // The next line, or nullopt at the end of the output or after timeoutMs.
    std::optional<std::string> ReadLine(int timeoutMs = LineWaitMs)
    {
        // One deadline covers the whole call, so output that arrives in small pieces cannot extend
        // the wait.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        for (;;) {
            // Buffered text is served before the pipe is touched, since one read may bring several
            // lines. If "list 2\na\nb\n" arrives at once, three calls return "list 2", "a" and "b"
            // from a single read.
            if (const auto end = Pending.find('\n'); end != std::string::npos) {
                std::string line = Pending.substr(0, end);
                Pending.erase(0, end + 1);
                return line;
            }
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                deadline - std::chrono::steady_clock::now());
            pollfd watch { Output, POLLIN, 0 };
            // The remaining time is tested first because a negative timeout would make poll wait
            // without limit.
            if (left.count() <= 0 || poll(&watch, 1, static_cast<int>(left.count())) <= 0)
                return std::nullopt;
            char chunk[4096];
            const ssize_t got = read(Output, chunk, sizeof chunk);
            // Zero means the end of the output and a negative value an error. Text without a
            // closing line break stays in Pending and is not returned as a line.
            if (got <= 0)
                return std::nullopt;
            Pending.append(chunk, static_cast<std::size_t>(got));
        }
    }

    // The parameters of the next hand-over the probe reports.
    std::optional<Params> ReadList()
    {
        // A report is a head line followed by one line per parameter: after "list 2" the loop
        // reads two more. "list 0" gives an empty list, which differs from the nullopt for a
        // missing or broken report. A parameter with a line break inside would be counted as two
        // lines.
        const auto head = ReadLine();
        if (!head || head->rfind("list ", 0) != 0)
            return std::nullopt;
        Params list;
        for (int n = std::stoi(head->substr(5)); n > 0; --n) {
            const auto line = ReadLine();
            if (!line)
                return std::nullopt;
            list.push_back(*line);
        }
        return list;
    }

    // The exit code, or nullopt when the process did not end normally within timeoutMs.
    std::optional<int> WaitExit(int timeoutMs = 30000)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        while (Pid > 0) {
            int status = 0;
            // waitpid has no timeout of its own, so the state is polled every 10 ms without
            // blocking.
            const pid_t done = waitpid(Pid, &status, WNOHANG);
            if (done == Pid) {
                // The system may give a reaped pid to another process, so it must be forgotten
                // before Kill can signal it. A further call of WaitExit then returns nullopt at
                // once.
                Pid = -1;
                if (WIFEXITED(status))
                    return WEXITSTATUS(status);
                return std::nullopt;
            }
            if (std::chrono::steady_clock::now() > deadline)
                return std::nullopt;
            usleep(10000);
        }
        return std::nullopt;
    }

    void Kill()
    {
        if (Pid <= 0)
            return;
        // SIGKILL cannot be handled, so the probe's guard gets no chance to clean up, which is the
        // state the take-over tests need. The waitpid after it ensures that the process is gone
        // before the test goes on.
        kill(Pid, SIGKILL);
        waitpid(Pid, nullptr, 0);
        Pid = -1;
    }

private:
    pid_t Pid = -1;
    int Output = -1;
    // Bytes read from the pipe but not yet returned by ReadLine.
    std::string Pending;
};

class OneInstanceTest : public testing::Test {
protected:
    void SetUp() override
    {
        const auto* info = testing::UnitTest::GetInstance()->current_test_info();
        // A "/" in the title checks that any title gives usable names.
        Title = "Guard/Test " + std::to_string(getpid()) + " " + info->name();
    }
    void TearDown() override
    {
        // The probes are ended first, so that none of them still uses the names or creates them
        // anew while they are unlinked. Unlinking a name that does not exist merely fails, and the
        // result is ignored.
        Probes.clear();
        for (const std::string& version : Versions) {
            shm_unlink(TStOneInstance::SharedMemoryName(Title, version).c_str());
            sem_unlink(TStOneInstance::SemaphoreName(Title, version).c_str());
        }
    }

    TProbe& Start(const std::string& version, const std::string& mode, const Params& params = {},
        int waitMs = TStOneInstance::DefaultWaitMs)
    {
        // Recorded before the probe starts, so that TearDown knows the version even if the start
        // throws.
        Versions.insert(version);
        Params args { Title, version, std::to_string(waitMs), mode };
        args.insert(args.end(), params.begin(), params.end());
        Probes.push_back(std::make_unique<TProbe>(args));
        // The reference stays valid while Probes grows, because the vector holds pointers and the
        // probe itself does not move. It ends with Probes.clear().
        return *Probes.back();
    }

    TProbe& StartOwner(const std::string& version, const std::string& mode = "serve")
    {
        TProbe& owner = Start(version, mode);
        // The probe prints this after its guard is constructed, so a start made after this call
        // meets a finished owner.
        EXPECT_EQ(owner.ReadLine(), "running");
        return owner;
    }

    // A later start that must hand its parameters over: it ends with 0 and never runs.
    void HandOver(const std::string& version, const Params& params)
    {
        TProbe& later = Start(version, "serve", params);
        // Waiting for the exit first closes the write end of the pipe, so the nullopt below comes
        // from the end of the output and not from a timeout.
        EXPECT_EQ(later.WaitExit(), 0);
        EXPECT_EQ(later.ReadLine(), std::nullopt);
    }

    std::string Title;
    std::set<std::string> Versions;
    std::vector<std::unique_ptr<TProbe>> Probes;
};

// Received differs from Sent where the block's limits on the number and length of parameters cut
// something off.
struct HandOverCase {
    const char* Name;
    Params Sent;
    Params Received;
};

// Numbered(3, 5) gives p5, p6 and p7.
Params Numbered(int count, int first = 1)
{
    Params params;
    for (int i = first; i < first + count; ++i)
        params.push_back("p" + std::to_string(i));
    return params;
}

// Needs at least one parameter, as front() of an empty list is undefined.
Params WithLongFirst(Params params, std::size_t length)
{
    params.front() = std::string(length, 'x');
    return params;
}

class OneInstanceHandOverTest : public OneInstanceTest, public testing::WithParamInterface<HandOverCase> { };

TEST_P(OneInstanceHandOverTest, RunningInstanceReceivesTheParameters)
{
    const HandOverCase& row = GetParam();
    TProbe& owner = StartOwner("1.02");
    HandOver("1.02", row.Sent);
    EXPECT_EQ(owner.ReadList(), row.Received);

    // The block as another program of the family would read it.
    const int mapping = shm_open(TStOneInstance::SharedMemoryName(Title, "1.02").c_str(), O_RDONLY, 0);
    ASSERT_GE(mapping, 0);
    void* view = mmap(nullptr, TStOneInstance::BlockSize, PROT_READ, MAP_SHARED, mapping, 0);
    // The mapping stays valid after its descriptor is closed.
    close(mapping);
    ASSERT_NE(view, MAP_FAILED);
    const auto* block = static_cast<const char*>(view);
    // The block starts with two 4-byte integers, the owner's pid at offset 0 and the parameter
    // count at 4. Entries of 261 bytes follow from offset 8, each a zero-terminated text, so entry
    // 2 starts at 8 + 2 * 261 = 530.
    std::int32_t pid, count;
    std::memcpy(&pid, block, 4);
    std::memcpy(&count, block + 4, 4);
    EXPECT_EQ(pid, owner.Id());
    EXPECT_EQ(count, static_cast<int>(row.Received.size()));
    for (std::size_t i = 0; i < row.Received.size(); ++i)
        EXPECT_EQ(std::string(block + 8 + 261 * i), row.Received[i]) << i;
    munmap(view, TStOneInstance::BlockSize);
}

// The last row exceeds both limits: of 40 parameters the first 32 arrive, and the 300 characters
// of the first are cut to 260, which with the closing zero fills an entry of 261 bytes. The empty
// row still expects a report, "list 0", so a start without parameters must reach the owner too.
INSTANTIATE_TEST_SUITE_P(Rows, OneInstanceHandOverTest,
    testing::Values(HandOverCase { "language", { "lang=default.lng" }, { "lang=default.lng" } },
        HandOverCase { "none", {}, {} },
        HandOverCase {
            "forty_with_a_long_first", WithLongFirst(Numbered(40), 300), WithLongFirst(Numbered(32), 260) }),
    [](const auto& info) { return std::string(info.param.Name); });

TEST_F(OneInstanceTest, VersionsRunSideBySide)
{
    TProbe& first = StartOwner("1.02");
    TProbe& second = StartOwner("1.03");
    // Both owners are running by now, and the texts differ, so a message that went to the wrong
    // version would show in the lists.
    HandOver("1.02", { "to 1.02" });
    HandOver("1.03", { "to 1.03" });
    EXPECT_EQ(first.ReadList(), Params { "to 1.02" });
    EXPECT_EQ(second.ReadList(), Params { "to 1.03" });
}

struct TakeOverCase {
    const char* Name;
    // The probe's mode: "serve" answers hand-over messages, while "deaf" keeps the guard alive
    // without serving any.
    const char* OwnerMode;
    bool KillOwner;
    // The semaphore is brought to 0 and nobody in the test raises it again.
    bool SemaphoreLeftTaken;
    int SecondWaitMs;
};

class OneInstanceTakeOverTest : public OneInstanceTest, public testing::WithParamInterface<TakeOverCase> { };

// The second start goes on running and receives the later starts. For a killed owner it does so
// with the full wait and still answers well within it.
TEST_P(OneInstanceTakeOverTest, SecondStartRunsAndTakesTheBlock)
{
    const TakeOverCase& row = GetParam();
    TProbe& owner = StartOwner("1.02", row.OwnerMode);
    if (row.KillOwner)
        owner.Kill();
    sem_t* semaphore = SEM_FAILED;
    if (row.SemaphoreLeftTaken) {
        // Without O_CREAT this opens an existing semaphore only, so it also shows that the owner
        // has created it.
        semaphore = sem_open(TStOneInstance::SemaphoreName(Title, "1.02").c_str(), 0);
        ASSERT_NE(semaphore, SEM_FAILED);
        // Succeeds only if the idle semaphore stood above 0. Taking it without a later post leaves
        // the state of a writer that died in the middle of a hand-over.
        ASSERT_EQ(sem_trywait(semaphore), 0);
    }

    TProbe& second = Start("1.02", "serve", { "second" }, row.SecondWaitMs);
    EXPECT_EQ(second.ReadLine(), "running");
    // The third start shows that the block now leads to the second one, and that a hand-over works
    // again even in the rows where the semaphore was left taken.
    HandOver("1.02", { "third" });
    EXPECT_EQ(second.ReadList(), Params { "third" });
    if (semaphore != SEM_FAILED)
        sem_close(semaphore);
}

INSTANTIATE_TEST_SUITE_P(Rows, OneInstanceTakeOverTest,
    testing::Values(TakeOverCase { "owner_serves_no_messages", "deaf", false, false, 500 },
        TakeOverCase { "owner_killed", "serve", true, false, TStOneInstance::DefaultWaitMs },
        TakeOverCase { "semaphore_left_taken_by_a_dead_writer", "serve", false, true, 500 },
        TakeOverCase { "owner_and_writer_dead", "serve", true, true, TStOneInstance::DefaultWaitMs }),
    [](const auto& info) { return std::string(info.param.Name); });

TEST_F(OneInstanceTest, ExitStepIsReplaceable)
{
    // Guards built in this process bypass Start, so their version has to be recorded by hand for
    // TearDown.
    Versions.insert("1.02");
    {
        TStOneInstance first(Title, "1.02", {});
        EXPECT_TRUE(first.CanStart());
        EXPECT_GE(first.MessageSocket(), 0);
    }
    // The owner above has ended while its process goes on, so the probe finds no one listening
    // and takes the block at once.
    TProbe& owner = StartOwner("1.02");
    int exits = 0;
    // The last argument replaces the step that ends the process after a hand-over. With the
    // default one the test program itself would exit here; with this one the constructor returns
    // and the object can be examined.
    TStOneInstance later(Title, "1.02", { "a", "b" }, TStOneInstance::DefaultWaitMs, [&] { ++exits; });
    EXPECT_EQ(exits, 1);
    EXPECT_FALSE(later.CanStart());
    EXPECT_EQ(later.MessageSocket(), -1);
    EXPECT_EQ(owner.ReadList(), (Params { "a", "b" }));
}

// Two starts at the same moment: exactly one runs, the other hands its parameters to it.
TEST_F(OneInstanceTest, PairedStartsGiveExactlyOneOwner)
{
    for (int pair = 0; pair < 100; ++pair) {
        SCOPED_TRACE(pair);
        // A version of its own gives each round fresh names, so no round finds a block left by an
        // earlier one.
        const std::string version = "pair " + std::to_string(pair);
        TProbe& first = Start(version, "serve", { "from first" });
        // Started without waiting for the first one's "running", so that the two constructors can
        // overlap.
        TProbe& second = Start(version, "serve", { "from second" });
        const auto firstLine = first.ReadLine();
        const auto secondLine = second.ReadLine();
        // Compares two truth values, so it fails when both are true or both are false. The start
        // that hands over prints nothing and yields nullopt at the end of its output.
        ASSERT_NE(firstLine == "running", secondLine == "running") << "both or neither run";
        TProbe& owner = firstLine == "running" ? first : second;
        TProbe& later = firstLine == "running" ? second : first;
        EXPECT_EQ(later.WaitExit(), 0);
        // The expected text is that of the start that lost, whichever of the two it was.
        EXPECT_EQ(owner.ReadList(), Params { &later == &first ? "from first" : "from second" });
        // Ends both processes before the next round; the references above are invalid from here
        // on.
        Probes.clear();
    }
}

// A guard that can raise the semaphore on demand.
class TReleasingGuard : public TStOneInstance {
public:
    using TStOneInstance::Release;
    using TStOneInstance::TStOneInstance;
};

// Releases from two guards at once (one that took over from an owner that did not answer, and the
// owner) leave the semaphore at 1 at most, so that only one later start at a time writes the block.
TEST_F(OneInstanceTest, ConcurrentReleasesNeverRaiseTheSemaphoreAboveOne)
{
    Versions.insert("1.02");
    TReleasingGuard owner(Title, "1.02", {});
    // The owner's message socket is not served in this process, so this guard gets no answer
    // within its 50 ms and takes over. The empty exit step lets a failed take-over reach the
    // assertion below instead of ending the test program.
    TReleasingGuard takenOver(Title, "1.02", {}, 50, [] {});
    ASSERT_TRUE(takenOver.CanStart());
    sem_t* semaphore = sem_open(TStOneInstance::SemaphoreName(Title, "1.02").c_str(), 0);
    ASSERT_NE(semaphore, SEM_FAILED);
    std::atomic<bool> stop = false;
    std::atomic<int> highest = 0;
    const auto release = [&](TReleasingGuard& guard) {
        while (!stop)
            guard.Release();
    };
    std::thread a(release, std::ref(owner)), b(release, std::ref(takenOver));
    for (int i = 0; i < 200000; ++i) {
        int value = 0;
        sem_getvalue(semaphore, &value);
        highest = std::max(highest.load(), value);
        // Taking the semaphore again and again gives the two threads a fresh chance to raise it
        // from 0 together. Left at 1, it would hardly put the race to the test.
        sem_trywait(semaphore);
    }
    stop = true;
    // Both threads use the guards by reference, so they must end before the guards are destroyed.
    a.join();
    b.join();
    EXPECT_LE(highest, 1);
    sem_close(semaphore);
}

struct PlantedCase {
    const char* Name;
    bool Block; // else the semaphore
    bool OtherUser; // else our own, open to others
};

class OneInstancePlantedTest : public OneInstanceTest, public testing::WithParamInterface<PlantedCase> { };

// Objects of the guard's names that another user created first, or that others may open, are
// never used: their content stays as it was, and every start runs.
TEST_P(OneInstancePlantedTest, ForeignObjectsAreNeverUsed)
{
    const PlantedCase& row = GetParam();
    if (row.OtherUser && geteuid() != 0)
        GTEST_SKIP() << "only root can plant an object of another user";
    Versions.insert("1.02");
    const std::string block = TStOneInstance::SharedMemoryName(Title, "1.02");
    const std::string semaphoreName = TStOneInstance::SemaphoreName(Title, "1.02");
    // On Linux, shared memory appears under /dev/shm by its name, and glibc stores a semaphore
    // "/x" as "sem.x" there. The block's name keeps its leading slash as the separator, while the
    // semaphore's loses it.
    const std::string path = row.Block ? "/dev/shm" + block : "/dev/shm/sem." + semaphoreName.substr(1);
    std::string planted(TStOneInstance::BlockSize, '\0');
    // The planted block names a living process, this one, as its owner, with a parameter count of
    // 0.
    const std::int32_t ourPid = getpid();
    std::memcpy(planted.data(), &ourPid, 4);
    sem_t* semaphore = SEM_FAILED;
    if (row.Block) {
        // O_EXCL makes the call fail if the name exists, so the object under test is surely the
        // planted one.
        const int mapping = shm_open(block.c_str(), O_RDWR | O_CREAT | O_EXCL, 0644);
        ASSERT_GE(mapping, 0);
        ASSERT_EQ(write(mapping, planted.data(), planted.size()), static_cast<ssize_t>(planted.size()));
        close(mapping);
    } else {
        // Starts at 0, so a guard that raised this semaphore would change the value checked at the
        // end.
        semaphore = sem_open(semaphoreName.c_str(), O_CREAT | O_EXCL, 0600, 0);
        ASSERT_NE(semaphore, SEM_FAILED);
    }
    // The mode is set afterwards because the umask would strip bits from one given at creation.
    // The change of owner comes last too, when the content is already in place.
    ASSERT_EQ(row.OtherUser ? chown(path.c_str(), 12345, 12345) : chmod(path.c_str(), 0666), 0);

    TProbe& first = Start("1.02", "serve");
    EXPECT_EQ(first.ReadLine(), "running");
    // This start would hand its parameter over if the two shared a block. It must run instead, and
    // the comparison below shows that neither a pid nor the parameter was written to the planted
    // block.
    TProbe& second = Start("1.02", "serve", { "--token=SECRET" }, 500);
    EXPECT_EQ(second.ReadLine(), "running");
    if (row.Block) {
        std::ifstream in(path, std::ios::binary);
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()), planted);
    } else {
        int value = -1;
        EXPECT_EQ(sem_getvalue(semaphore, &value), 0);
        EXPECT_EQ(value, 0);
        sem_close(semaphore);
    }
}

INSTANTIATE_TEST_SUITE_P(Rows, OneInstancePlantedTest,
    testing::Values(PlantedCase { "block_of_another_user", true, true },
        PlantedCase { "block_open_to_others", true, false },
        PlantedCase { "semaphore_of_another_user", false, true },
        PlantedCase { "semaphore_open_to_others", false, false }),
    [](const auto& info) { return std::string(info.param.Name); });

TEST(OneInstanceNames, TitleAndVersionFollowThePrefixes)
{
    struct Row {
        std::string Title, Suffix, Block, Semaphore;
    };
    // A slash becomes %2F, a percent sign %25 and a zero byte %00. Escaping the percent sign keeps
    // titles apart: "a/b%2F" gives "a%2Fb%252F", while "a/b/" would give "a%2Fb%2F". The third
    // title is built with an explicit length, as its zero byte would otherwise end it after "x".
    const std::vector<Row> rows {
        { "Sms Relayster Editor", "1.02", "/StAppCoreObjSms Relayster Editor1.02",
            "/StAppCoreMsgSms Relayster Editor1.02" },
        { "a/b%2F", "1/0", "/StAppCoreObja%2Fb%252F1%2F0", "/StAppCoreMsga%2Fb%252F1%2F0" },
        { std::string("x\0y", 3), "", "/StAppCoreObjx%00y", "/StAppCoreMsgx%00y" },
    };
    // Every user has guards of their own.
    const std::string user = "." + std::to_string(geteuid());
    for (const Row& row : rows) {
        EXPECT_EQ(TStOneInstance::SharedMemoryName(row.Title, row.Suffix), row.Block + user);
        EXPECT_EQ(TStOneInstance::SemaphoreName(row.Title, row.Suffix), row.Semaphore + user);
    }
}

} // namespace
