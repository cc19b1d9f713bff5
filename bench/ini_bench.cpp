// Settings store: parsing a text, loading a file, and writes to a file-bound store that rewrites
// its whole file each time. The per-line figures must stay flat as the text grows.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "base/StIniFiles.h"

namespace {

// lineCount lines: a section header before every twentieth, the rest name=value lines.
std::string SettingsText(int lineCount)
{
    std::string text;
    for (int i = 0; i < lineCount; ++i) {
        if (i % 20 == 0)
            text += "[Section" + std::to_string(i / 20) + "]\r\n";
        else
            text += "Key" + std::to_string(i) + "=value number " + std::to_string(i) + "\r\n";
    }
    return text;
}

benchmark::Counter PerLine(int lineCount)
{
    return benchmark::Counter(
        lineCount, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

class BenchFile {
public:
    explicit BenchFile(int lineCount)
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "inibench-XXXXXX").string();
        Folder = mkdtemp(pattern.data());
        Path = (Folder / "settings.dat").string();
        std::ofstream(Path, std::ios::binary) << SettingsText(lineCount);
    }
    ~BenchFile() { std::filesystem::remove_all(Folder); }

    std::filesystem::path Folder;
    std::string Path;
};

void BM_ParseText(benchmark::State& state)
{
    const int lines = static_cast<int>(state.range(0));
    const std::string text = SettingsText(lines);
    for (auto _ : state) {
        TStMemIniFile ini;
        ini.SetText(text);
        benchmark::DoNotOptimize(ini.ReadString("Section0", "Key1"));
    }
    state.SetItemsProcessed(state.iterations() * lines);
    state.counters["time_per_line"] = PerLine(lines);
}
BENCHMARK(BM_ParseText)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

void BM_LoadFile(benchmark::State& state)
{
    const int lines = static_cast<int>(state.range(0));
    const BenchFile file(lines);
    for (auto _ : state) {
        TStIniFile ini(file.Path);
        benchmark::DoNotOptimize(ini.ReadString("Section0", "Key1"));
    }
    state.SetItemsProcessed(state.iterations() * lines);
    state.counters["time_per_line"] = PerLine(lines);
}
BENCHMARK(BM_LoadFile)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

// One iteration is one write, which saves the whole file (temporary file, flush, rename).
void BM_WriteToFile(benchmark::State& state)
{
    const int lines = static_cast<int>(state.range(0));
    const BenchFile file(lines);
    TStIniFile ini(file.Path);
    int n = 0;
    for (auto _ : state) {
        ini.WriteString("Section" + std::to_string(n % 7), "Key" + std::to_string(n % 13), std::to_string(n));
        ++n;
    }
    state.SetItemsProcessed(state.iterations() * lines);
    state.counters["time_per_line"] = PerLine(lines);
}
BENCHMARK(BM_WriteToFile)->Arg(1000)->Arg(10000)->Iterations(1000)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
