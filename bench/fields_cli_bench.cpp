// formsmith-cli fields on a 20 MiB page whose only form stands at its end, against curl fetching
// the same page into /dev/null: the command's time and peak memory beside the bare transfer's.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <fcntl.h>
#include <fstream>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "bench/PortalPage.h"
#include "bench/StaticPageServer.h"

extern char** environ;

namespace {

constexpr std::size_t kMiB = 1024 * 1024;

// A portal page without forms, closed by the one form the command reads.
std::string FormAtTheEnd()
{
    std::string page = PortalPage(20 * kMiB);
    for (std::size_t at = page.find("<form"); at != std::string::npos; at = page.find("<form", at))
        page.replace(at, 5, "<div ");
    for (std::size_t at = page.find("</form>"); at != std::string::npos; at = page.find("</form>", at))
        page.replace(at, 7, "</div> ");
    return page
        + "<form method=post action=/sms/send.php><input type=hidden name=id value=1>"
          "<input name=number><textarea name=message></textarea></form>\n";
}

struct TRun {
    std::chrono::nanoseconds Time {};
    long PeakKiB = 0;
};

// Runs the program with its output sent to /dev/null, under /usr/bin/time, which tells the peak
// resident set of the program alone (a child's own count would include this process's pages,
// shared with it until it starts the program).
TRun Run(const std::vector<std::string>& Command)
{
    char report[] = "/tmp/fieldsbench-XXXXXX";
    const int reportFd = ::mkstemp(report);
    if (reportFd < 0)
        std::abort();
    ::close(reportFd);
    std::vector<std::string> line { "/usr/bin/time", "-f", "%M", "-o", report };
    line.insert(line.end(), Command.begin(), Command.end());
    std::vector<char*> argv;
    for (const std::string& arg : line)
        argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = -1;
    if (::posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0)
        std::abort();
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    ::waitpid(pid, &status, 0);
    TRun run;
    run.Time = std::chrono::steady_clock::now() - start;
    std::ifstream(report) >> run.PeakKiB;
    ::unlink(report);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        run.PeakKiB = -1;
    return run;
}

// The two commands alternate; time_ratio is the command's time over curl's, and the peak is
// given against the wanted bound of one and a half pages plus 10 MiB.
void BM_FieldsAgainstCurl(benchmark::State& state)
{
    const std::string page = FormAtTheEnd();
    TStaticPageServer server({}, page);
    const std::string url = server.Url("/sms/index.html");
    std::chrono::nanoseconds ours {};
    std::chrono::nanoseconds theirs {};
    long peak = 0;
    for (auto _ : state) {
        const TRun fields = Run({ FORMSMITH_CLI, "fields", "--url", url });
        const TRun curl = Run({ "/usr/bin/curl", "-s", "-o", "/dev/null", url });
        if (fields.PeakKiB < 0 || curl.PeakKiB < 0)
            state.SkipWithError("a command failed");
        ours += fields.Time;
        theirs += curl.Time;
        peak = std::max(peak, fields.PeakKiB);
    }
    const double pageMiB = static_cast<double>(page.size()) / kMiB;
    const double iterations = static_cast<double>(state.iterations());
    state.counters["fields_ms"] = static_cast<double>(ours.count()) / 1e6 / iterations;
    state.counters["curl_ms"] = static_cast<double>(theirs.count()) / 1e6 / iterations;
    state.counters["time_ratio"] = static_cast<double>(ours.count()) / static_cast<double>(theirs.count());
    state.counters["page_mib"] = pageMiB;
    state.counters["peak_mib"] = static_cast<double>(peak) / 1024.0;
    state.counters["bound_mib"] = 1.5 * pageMiB + 10;
}
BENCHMARK(BM_FieldsAgainstCurl)->Iterations(10)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
