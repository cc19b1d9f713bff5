// Gateway definitions with many prefixes: loading and saving through the settings store. The
// per-prefix figures must stay flat from 2,000 to 32,000 prefixes.
#include <benchmark/benchmark.h>

#include <chrono>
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
        // Six digits for every count used here: 0 gives +42600000 and 31999 gives +42631999. The
        // prefixes are therefore distinct and equally long, and the two sizes differ only in their
        // number.
        const std::string prefix = "+42" + std::to_string(600000 + i);
        // Every fourth prefix has a third value, the others an empty one: 4 gives "04", 5 gives
        // "". A load and a save thus meet both cases at either size.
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
        // mkdtemp replaces the six X in place, so it needs a writable buffer of its own and not a
        // literal.
        std::string pattern = (std::filesystem::temp_directory_path() / "defbench-XXXXXX").string();
        Folder = mkdtemp(pattern.data());
        Path = (Folder / "many.def").string();
    }
    ~BenchFolder() { std::filesystem::remove_all(Folder); }

    std::filesystem::path Folder;
    std::string Path;
};

// Called after the timed loop, when the iteration count is final. The counter is inverted, so it
// shows time per prefix instead of prefixes per second: rounds of 4 ms with 2,000 prefixes give 2
// microseconds.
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
    // One save ahead of the loop provides the file that every round reads. When it fails, the
    // return keeps the loop from starting.
    if (!DefinitionWith(prefixes).Save(folder.Path)) {
        state.SkipWithError("cannot write the definition");
        return;
    }
    for (auto _ : state) {
        // A new object for each round, so the count checked below comes from this load alone.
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
    // Built once outside the loop; the rounds write the same definition to the same path, so
    // building the prefixes is not part of the figure.
    const TStGatewayDefinition definition = DefinitionWith(prefixes);
    for (auto _ : state)
        if (!definition.Save(folder.Path))
            state.SkipWithError("cannot write the definition");
    SetPerPrefix(state, prefixes);
}
BENCHMARK(BM_SaveDefinition)->Arg(2000)->Arg(32000)->Unit(benchmark::kMillisecond);

// The two sizes loaded and saved in turns, so that the machine's load of the moment weighs on both
// alike; load_ratio and save_ratio are the 32,000-prefix times over the 2,000-prefix ones (16
// when the cost per prefix stays flat).
void BM_ScalingFrom2000To32000(benchmark::State& state)
{
    // Each size has its own folder, because the file is called many.def in both.
    const BenchFolder small;
    const BenchFolder large;
    const TStGatewayDefinition smallDefinition = DefinitionWith(2000);
    const TStGatewayDefinition largeDefinition = DefinitionWith(32000);
    using TClock = std::chrono::steady_clock;
    // Index 0 is the small definition, 1 the large one. The braces set the sums to zero, which the
    // additions in measure rely on.
    TClock::duration load[2] {};
    TClock::duration save[2] {};
    // Saves and then loads the same file, so the save has to come first. One clock reading in the
    // middle ends the save and starts the load.
    auto measure = [&](const TStGatewayDefinition& definition, const BenchFolder& folder, int side) {
        const auto start = TClock::now();
        if (!definition.Save(folder.Path))
            state.SkipWithError("cannot write the definition");
        const auto saved = TClock::now();
        TStGatewayDefinition loaded;
        benchmark::DoNotOptimize(loaded.Load(folder.Path));
        save[side] += saved - start;
        // The clock is read before the prefix counts are compared, so the check is in neither sum.
        load[side] += TClock::now() - saved;
        if (loaded.Prefixes.size() != definition.Prefixes.size())
            state.SkipWithError("prefixes lost");
    };
    // The time the library itself reports for a round covers both sizes, saved and loaded; the
    // separate figures are in the counters.
    for (auto _ : state) {
        measure(smallDefinition, small, 0);
        measure(largeDefinition, large, 1);
    }
    // Turns a sum into the mean of one round, so it may be called only after the loop has ended.
    const auto ms = [&](TClock::duration total) {
        return std::chrono::duration<double, std::milli>(total).count() / static_cast<double>(state.iterations());
    };
    state.counters["load_2000_ms"] = ms(load[0]);
    state.counters["load_32000_ms"] = ms(load[1]);
    state.counters["save_2000_ms"] = ms(save[0]);
    state.counters["save_32000_ms"] = ms(save[1]);
    // The iteration count cancels out: 5 ms against 80 ms gives 16, the same cost per prefix, and
    // 160 ms would give 32, twice the cost.
    state.counters["load_ratio"] = ms(load[1]) / ms(load[0]);
    state.counters["save_ratio"] = ms(save[1]) / ms(save[0]);
}
BENCHMARK(BM_ScalingFrom2000To32000)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
