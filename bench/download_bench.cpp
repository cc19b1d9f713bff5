// A 200 MB download from the loopback fixture with the progress window open, against the same
// transfer without a window.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>

#include <QApplication>

#include "bench/QtBenchmarkMain.h"
#include "dialogs/StDownloadWindow.h"
#include "net/StDownloader.h"
#include "net/StWebUtils.h"
#include "tests/fixtures/TestServers.h"

namespace {

// A whole number of the 1 MiB blocks written below, 200 of them, so the file has exactly this
// size.
constexpr std::size_t FileBytes = 200u * 1024 * 1024;

struct TSite {
    // Declared before the server, so it is destroyed after it and the served folder outlasts the
    // server.
    TTempDir Files;
    std::unique_ptr<THttpFixture> Http;
    TSite()
    {
        // Keeps proxy settings of the calling shell from diverting the loopback transfer.
        ClearProxyEnvironment();
        std::filesystem::create_directory(Files.File("site"));
        std::filesystem::create_directory(Files.File("out"));
        std::ofstream Out(Files.File("site/big.bin"), std::ios::binary);
        std::string Block(1 << 20, '\0');
        for (std::size_t I = 0; I < Block.size(); ++I)
            Block[I] = static_cast<char>(I % 251);
        for (std::size_t Written = 0; Written < FileBytes; Written += Block.size())
            Out.write(Block.data(), static_cast<std::streamsize>(Block.size()));
        // Puts the last buffered bytes on disk before the server starts.
        Out.close();
        Http = std::make_unique<THttpFixture>();
        Http->SetRoutes({}, Files.File("site"));
    }
};

TSite& Site()
{
    // Built once, by the first benchmark, before its timed loop; the second uses the same file and
    // server.
    static TSite S;
    return S;
}

void Download(benchmark::State& State, bool WithWindow)
{
    TSite& S = Site();
    // Set for both variants, so that handling events is not counted as a cost of the window alone.
    SetPumpMessagesHook([] { QCoreApplication::processEvents(); });
    for (auto _ : State) {
        // Declared before the downloader, which holds its address and so must be destroyed first.
        TStDownloadWindow Window;
        TStDownloader D;
        D.DownloadDir = S.Files.File("out");
        D.DownloadFiles.Add(S.Http->Url("/big.bin"));
        // The only difference between the two variants.
        D.ShowDialog = WithWindow;
        D.Progress = &Window;
        D.Execute();
        if (std::filesystem::file_size(S.Files.File("out/big.bin")) != FileBytes)
            State.SkipWithError("incomplete download");
        // Each round starts without a file, so the size check cannot pass on an earlier one.
        std::filesystem::remove(S.Files.File("out/big.bin"));
    }
    SetPumpMessagesHook({});
    State.SetBytesProcessed(static_cast<std::int64_t>(State.iterations() * FileBytes));
}

void WithoutWindow(benchmark::State& State) { Download(State, false); }
void WithProgressWindow(benchmark::State& State) { Download(State, true); }

// Wall-clock time, because processor time would leave out the waiting for the server. Five rounds
// move 1,000 MiB.
BENCHMARK(WithoutWindow)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();
BENCHMARK(WithProgressWindow)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

} // namespace

int main(int argc, char** argv) { return RunWindowBenchmarks(argc, argv); }
