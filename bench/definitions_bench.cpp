// One send of a long-running sender after Refresh, with 10 and with 10,000 definitions in its
// folder: the cost a large folder adds to every send.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "bench/StaticPageServer.h"
#include "engine/StSmsSender.h"

namespace {

const std::string kPage = "<html><body><form action=\"/sms/send.php\" method=\"post\">"
                          "<input type=\"hidden\" name=\"id\" value=\"7\"><input name=\"number\">"
                          "<textarea name=\"message\"></textarea><input type=\"submit\" value=\"Odeslat\">"
                          "</form></body></html>";
// The accented letters are single bytes. The SentOk text of the middle definition holds the same
// byte \xE1, so it occurs in this answer as written.
const std::string kAnswer = "<p>Zpr\xE1va byla odesl\xE1na.</p>";

// Started at the first call and kept until the process ends, so the address written into the
// definitions stays valid for every folder, and all sends go to one server.
TStaticPageServer& Server()
{
    static TStaticPageServer server({ { "/sms/index.html", kPage } }, kAnswer);
    return server;
}

// A folder of Count definitions; the one of prefix 602 sorts in the middle and uses the
// placeholders that look the definition up again.
class TDefinitionsFolder {
public:
    explicit TDefinitionsFolder(int Count)
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "defsbench-XXXXXX").string();
        Folder = ::mkdtemp(pattern.data());
        for (int i = 0; i < Count; ++i) {
            char name[32];
            // The zeros make the order of names the order of numbers, up to gate09999 for 10,000
            // files. Without them gate10 would sort before gate2.
            std::snprintf(name, sizeof name, "gate%05d.def", i);
            std::ofstream file(Folder / name, std::ios::binary);
            // The file the sends need: gate00005 of 10, gate05000 of 10,000. The other files have
            // prefixes from 10000 and from 30000 upwards, so 602 occurs in this one alone, and the
            // GateURL of the others is never the server's.
            if (i == Count / 2)
                file
                    << "[Main]\r\nGateURL=" << Server().Url("/sms/index.html")
                    << "\r\nMaxLength=160\r\n[Messages]\r\nSentOk=byla odesl\xE1na\r\n[Prefixes]\r\n602=6\r\n"
                       "[PrefixesSubsts]\r\n602=+420602\r\n[Substs]\r\nNormal=0\r\n"
                       "[Fields]\r\nnumber=<prefix><number>\r\nmessage=<message> (<charleft>) <type>\r\n";
            else
                file << "[Main]\r\nTitle=Gateway " << i
                     << "\r\nGateURL=http://127.0.0.1:1/\r\nMaxLength=160\r\n"
                     << "[Messages]\r\nSentOk=OK\r\n[Prefixes]\r\n"
                     << 10000 + i << "=6\r\n"
                     << 30000 + i << "=9\r\n[Fields]\r\nmsg=<message>\r\n";
        }
        // The folder has to be known before Refresh is called at the end of the constructor.
        Sender.DefsDir = Folder.string();
        Sender.ConnectType = ctDirect;
        // The middle definition has this prefix at both sizes, so the two senders load the same
        // page and post the same fields.
        Sender.Prefix = "602";
        Sender.Number = "123456";
        Sender.Message.SetText("Ahoj, p\xF8ijedu z\xEDtra.");
        // Comes after the last file is written and closed, and before any timed loop, so the cost
        // of Refresh itself is not in the figures.
        Sender.Refresh();
    }

    ~TDefinitionsFolder() { std::filesystem::remove_all(Folder); }

    // A copy would remove the folder in its destructor while the first object still used it.
    TDefinitionsFolder(const TDefinitionsFolder&) = delete;
    TDefinitionsFolder& operator=(const TDefinitionsFolder&) = delete;

    std::filesystem::path Folder;
    TStSmsSender Sender;
};

void BM_SendAmongDefinitions(benchmark::State& state)
{
    // Writing up to 10,000 files happens here, outside the timing.
    TDefinitionsFolder folder(static_cast<int>(state.range(0)));
    for (auto _ : state)
        if (folder.Sender.Send() != TStSmsSender::srSent)
            state.SkipWithError("the send failed");
}
BENCHMARK(BM_SendAmongDefinitions)
    ->ArgName("definitions")
    ->Arg(10)
    ->Arg(10000)
    ->Unit(benchmark::kMicrosecond);

// Both folders side by side, sends alternating; ratio is the 10,000-definition send's time over
// the 10-definition one's.
void BM_TenThousandAgainstTen(benchmark::State& state)
{
    TDefinitionsFolder few(10);
    TDefinitionsFolder many(10000);
    // Both sums start at zero through the braces; the loop only adds to them.
    std::chrono::nanoseconds fewTime {};
    std::chrono::nanoseconds manyTime {};
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        // The results are kept and compared after the last clock reading, so the check weighs on
        // neither side.
        const int a = few.Sender.Send();
        const auto middle = std::chrono::steady_clock::now();
        const int b = many.Sender.Send();
        const auto end = std::chrono::steady_clock::now();
        if (a != TStSmsSender::srSent || b != TStSmsSender::srSent)
            state.SkipWithError("a send failed");
        // The middle reading ends the first send and starts the second, with no gap between the
        // two.
        fewTime += middle - start;
        manyTime += end - middle;
    }
    const double iterations = static_cast<double>(state.iterations());
    // Nanoseconds to microseconds, then the mean of one send: 3,000,000 ns over 10 rounds gives
    // 300.
    state.counters["ten_us"] = static_cast<double>(fewTime.count()) / 1000.0 / iterations;
    state.counters["tenthousand_us"] = static_cast<double>(manyTime.count()) / 1000.0 / iterations;
    // Taken from the sums, as the number of rounds is the same for both. A value near 1 means that
    // the larger folder adds next to nothing to a send.
    state.counters["ratio"] = static_cast<double>(manyTime.count()) / static_cast<double>(fewTime.count());
}
BENCHMARK(BM_TenThousandAgainstTen)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
