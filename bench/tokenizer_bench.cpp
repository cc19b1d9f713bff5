// Throughput of the HTML tokenizer over generated portal pages and a page of tiny tags.
#include <benchmark/benchmark.h>

#include <cstddef>
#include <string>

#include "bench/PortalPage.h"
#include "engine/StHtmlParser.h"

namespace {

constexpr std::size_t kMiB = 1024 * 1024;

void CountEvents(TStHtmlParser& parser, long long& events)
{
    parser.OnTag = [&events](TStSgmlParser&, const std::string&, const std::string&, const TStringList&,
                       const TStringList&, bool) { ++events; };
    parser.OnText = [&events](TStSgmlParser&, const std::string&, bool) { ++events; };
}

void Tokenize(benchmark::State& state, const std::string& page)
{
    TStHtmlParser parser;
    long long events = 0;
    CountEvents(parser, events);
    for (auto _ : state) {
        parser.Execute(page);
        benchmark::DoNotOptimize(events);
    }
    state.SetBytesProcessed(static_cast<long long>(state.iterations() * page.size()));
    state.counters["events"] = static_cast<double>(events) / static_cast<double>(state.iterations());
}

void BM_PortalPage(benchmark::State& state)
{
    const std::string page = PortalPage(static_cast<std::size_t>(state.range(0)) * kMiB);
    Tokenize(state, page);
}
BENCHMARK(BM_PortalPage)->Arg(2)->Arg(20)->Unit(benchmark::kMillisecond);

// The same 2 MiB page assigned line by line, as a consumer holding a string list scans it.
void BM_PortalPageThroughLines(benchmark::State& state)
{
    const std::string page = PortalPage(2 * kMiB);
    TStHtmlParser parser;
    long long events = 0;
    CountEvents(parser, events);
    parser.Text.SetText(page);
    for (auto _ : state) {
        parser.Execute();
        benchmark::DoNotOptimize(events);
    }
    state.SetBytesProcessed(static_cast<long long>(state.iterations() * page.size()));
}
BENCHMARK(BM_PortalPageThroughLines)->Unit(benchmark::kMillisecond);

void BM_MillionTinyTags(benchmark::State& state)
{
    const std::string page = TinyTagsPage(1000000);
    Tokenize(state, page);
}
BENCHMARK(BM_MillionTinyTags)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
