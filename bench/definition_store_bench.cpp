// Gateway definitions with many prefixes: loading and saving through the settings store. The
// per-prefix figures must stay flat from 2,000 to 32,000 prefixes.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/StGatewayDefinition.h"

namespace {

TStGatewayDefinition DefinitionWith(int prefixCount)
{
    TStGatewayDefinition definition;
    definition.Title = "Many prefixes";
    definition.GateURL = "http://127.0.0.1/form";
    definition.SentOk = { "OK" };
    for (int i = 0; i < prefixCount; ++i) {
        const std::string prefix = "+42" + std::to_string(600000 + i);
        definition.Prefixes.push_back({ prefix, "6", i % 4 == 0 ? "0" + std::to_string(i) : "" });
    }
    definition.Fields.push_back({ "number", "", TStFieldKind::fkField, "<prefix><number>" });
    definition.Fields.push_back({ "text", "", TStFieldKind::fkField, "<message>" });
    return definition;
}

class BenchFolder {
public:
    BenchFolder()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "defbench-XXXXXX").string();
        Folder = mkdtemp(pattern.data());
        Path = (Folder / "many.def").string();
    }
    ~BenchFolder() { std::filesystem::remove_all(Folder); }

    std::filesystem::path Folder;
    std::string Path;
};

void SetPerPrefix(benchmark::State& state, int prefixes)
{
    state.SetItemsProcessed(state.iterations() * prefixes);
    state.counters["time_per_prefix"] = benchmark::Counter(
        prefixes, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_LoadDefinition(benchmark::State& state)
{
    const int prefixes = static_cast<int>(state.range(0));
    const BenchFolder folder;
    if (!DefinitionWith(prefixes).Save(folder.Path)) {
        state.SkipWithError("cannot write the definition");
        return;
    }
    for (auto _ : state) {
        TStGatewayDefinition loaded;
        benchmark::DoNotOptimize(loaded.Load(folder.Path));
        if (static_cast<int>(loaded.Prefixes.size()) != prefixes)
            state.SkipWithError("prefixes lost");
    }
    SetPerPrefix(state, prefixes);
}
BENCHMARK(BM_LoadDefinition)->Arg(2000)->Arg(32000)->Unit(benchmark::kMillisecond);

void BM_SaveDefinition(benchmark::State& state)
{
    const int prefixes = static_cast<int>(state.range(0));
    const BenchFolder folder;
    const TStGatewayDefinition definition = DefinitionWith(prefixes);
    for (auto _ : state)
        if (!definition.Save(folder.Path))
            state.SkipWithError("cannot write the definition");
    SetPerPrefix(state, prefixes);
}
BENCHMARK(BM_SaveDefinition)->Arg(2000)->Arg(32000)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
