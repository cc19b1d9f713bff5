// The SMS sender against plain libcurl: one web send (the form page fetched, the form filled and
// posted) beside the same GET and POST made on one easy handle, both served by the native
// loopback server; the sender's form scan alone; and its memory over 10,000 sends.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>

#include "bench/BenchServer.h"
#include "bench/PlainCurl.h"
#include "bench/PortalPage.h"
#include "engine/StSmsSender.h"
#include "engine/StWebForm.h"

namespace {

int Forms(const std::string& Page)
{
    int count = 0;
    for (std::size_t at = Page.find("<form"); at != std::string::npos; at = Page.find("<form", at + 1))
        ++count;
    return count;
}

// A definitions folder of a few gateways; the one used sorts in the middle.
class TBenchSetup {
public:
    explicit TBenchSetup(int RepeatNum)
    {
        // The gateway's form stands halfway down the page, so half the page is scanned for it.
        const std::string formIndex = std::to_string(Forms(PortalPage(20000)) / 2);
        std::string pattern = (std::filesystem::temp_directory_path() / "senderbench-XXXXXX").string();
        Folder = ::mkdtemp(pattern.data());
        Write("alpha.def", "[Main]\r\nGateURL=http://127.0.0.1:1/\r\n[Prefixes]\r\n601=6\r\n");
        Write("omega.def", "[Main]\r\nGateURL=http://127.0.0.1:1/\r\n[Prefixes]\r\n605=9\r\n");
        Write("portal.def",
            "[Main]\r\nGateURL=" + Server.Url("/sms/index.html?lang=cs")
                + "\r\nMaxLength=160\r\nMessageLength=60\r\n" + "FormIndex=" + formIndex
                + "\r\nRepeat=" + std::to_string(RepeatNum)
                + "\r\n[Messages]\r\nSentOk=neodesl\xE1na|byla odesl\xE1na\r\nTimeout=po\xE8kejte\r\n"
                  "[Prefixes]\r\n602=6\r\n603=6\r\n[PrefixesSubsts]\r\n602=+420602\r\n[Substs]\r\nNormal="
                  "0\r\n"
                  "[Fields]\r\nnumber=<prefix><number>\r\nmessage=<message> (<charleft>)\r\n"
                  "prefix=<prefix>\r\n@4=<messages[0]>|<messages[1]>|<type>\r\n");
        Sender.DefsDir = Folder.string();
        Sender.ConnectType = ctDirect;
        Sender.Prefix = "602";
        Sender.Number = "123456";
        Sender.Message.SetText(
            "Ahoj, p\xF8ijedu z\xEDtra v sedm ve\xE8\x65r. Vezmi s sebou kl\xED\xE8\x65 od chaty.");
        Sender.Refresh();
    }

    ~TBenchSetup() { std::filesystem::remove_all(Folder); }

    // The transfers one send makes, on one plain easy handle.
    void PlainTransfers(int Posts)
    {
        static const std::string body
            = "id=0&number=%2B420602123456&message=Ahoj%2C+prijedu+zitra+v+sedm+vecer%2E&prefix=%2B420602"
              "&agree=0%7C1&number2=x\r\n";
        benchmark::DoNotOptimize(Plain.Fetch(Server.Url("/sms/index.html?lang=cs")));
        for (int i = 0; i < Posts; ++i)
            benchmark::DoNotOptimize(Plain.Fetch(Server.Url("/sms/send.php"), &body));
    }

    void Write(const std::string& Name, const std::string& Text)
    {
        std::ofstream(Folder / Name, std::ios::binary) << Text;
    }

    TBenchServer Server;
    std::filesystem::path Folder;
    TStSmsSender Sender;
    TPlainCurl Plain;
};

long ResidentKilobytes()
{
    std::ifstream statm("/proc/self/statm");
    long size = 0;
    long resident = 0;
    statm >> size >> resident;
    return resident * (::sysconf(_SC_PAGESIZE) / 1024);
}

// One send and the same transfers made plainly, in turns; ratio is the send's real time over the
// plain transfers' (cpu_ratio the same for process CPU time).
void BM_SendVsPlainCurl(benchmark::State& state)
{
    const int repeat = static_cast<int>(state.range(0));
    TBenchSetup setup(repeat);
    TPairedTimes times;
    times.Run(
        state,
        [&] {
            if (setup.Sender.Send() != 0)
                state.SkipWithError("the send failed");
        },
        [&] { setup.PlainTransfers(repeat + 1); });
}

// The scan of the form page alone, the largest part of the sender's own cost.
void BM_ParseFormPage(benchmark::State& state)
{
    const std::string page = PortalPage(20000);
    TStWebForm form;
    form.FormURL = "http://127.0.0.1/sms/index.html";
    form.FormIndex = Forms(page) / 2;
    for (auto _ : state)
        form.ParseForm(page);
}

// Resident memory after 1,000 sends and its growth over the next 10,000.
void BM_MemoryOver10000Sends(benchmark::State& state)
{
    TBenchSetup setup(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        for (int i = 0; i < 1000; ++i)
            setup.Sender.Send();
        const long before = ResidentKilobytes();
        for (int i = 0; i < 10000; ++i)
            setup.Sender.Send();
        state.counters["rss_kb"] = static_cast<double>(before);
        state.counters["growth_kb"] = static_cast<double>(ResidentKilobytes() - before);
    }
}

} // namespace

// repeat: the definition's "Repeat" (extra submissions on the answer page).
BENCHMARK(BM_SendVsPlainCurl)->ArgName("repeat")->Arg(0)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ParseFormPage)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MemoryOver10000Sends)->ArgName("repeat")->Arg(0)->Iterations(1)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
