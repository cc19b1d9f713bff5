// Throughput of the HTML tokenizer over generated portal pages and a page of tiny tags.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstddef>
#include <fstream>
#include <string>

#include "bench/PortalPage.h"
#include "engine/StHtmlParser.h"
#include "engine/StWebForm.h"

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

// The web form's scan of a 20 MiB page whose only form stands at its end: every tag is looked at,
// and only form and field tags are split.
void BM_WebFormScanToTheEnd(benchmark::State& state)
{
    std::string page = PortalPage(20 * kMiB);
    for (std::size_t at = page.find("<form"); at != std::string::npos; at = page.find("<form", at))
        page.replace(at, 5, "<div ");
    page += "<form action=/send><input name=a value=1></form>\n";
    TStWebForm form;
    for (auto _ : state) {
        form.Fields.Clear();
        form.Values.Clear();
        form.ParseForm(page);
    }
    if (form.Fields.Count() != 1)
        state.SkipWithError("the form was not found");
    state.SetBytesProcessed(static_cast<long long>(state.iterations() * page.size()));
}
BENCHMARK(BM_WebFormScanToTheEnd)->Unit(benchmark::kMillisecond);

// One form of many fields, each collected once in page order; the cost must grow with their
// number, not its square.
void BM_WebFormManyFields(benchmark::State& state)
{
    std::string page = "<form action=/send method=post>";
    for (long long i = 0; i < state.range(0); ++i)
        page += "<input type=hidden name=f" + std::to_string(i) + " value=" + std::to_string(i) + ">";
    page += "</form>";
    TStWebForm form;
    for (auto _ : state) {
        form.Fields.Clear();
        form.Values.Clear();
        form.ParseForm(page);
    }
    if (form.Fields.Count() != state.range(0))
        state.SkipWithError("fields were lost");
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_WebFormManyFields)->Arg(100000)->Arg(200000)->Unit(benchmark::kMillisecond);

// The process's peak resident set in MiB since the last ResetPeakMemory.
double PeakMemoryMiB()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0)
            return std::stod(line.substr(6)) / 1024.0;
    return 0;
}

void ResetPeakMemory() { std::ofstream("/proc/self/clear_refs") << "5"; }

// One tag of 50 MiB without its ">", made of short items: every scan must stay linear, and its
// memory a small multiple of the page. Reported through the two consumers: one that takes every
// tag (tokenize-count) and the web form, which reads only form and field tags.
const std::string& UnterminatedTagPage()
{
    static const std::string page = [] {
        std::string text = "<html><body><form action=/send><input ";
        text.reserve(50 * kMiB + 64);
        while (text.size() < 50 * kMiB)
            text += "<div ";
        return text;
    }();
    return page;
}

void ReportMemory(benchmark::State& state, const std::string& page, double peak)
{
    state.SetBytesProcessed(static_cast<long long>(state.iterations() * page.size()));
    state.counters["page_mib"] = static_cast<double>(page.size()) / kMiB;
    state.counters["peak_mib"] = peak;
    state.counters["peak_per_page"] = peak / (static_cast<double>(page.size()) / kMiB);
}

void BM_UnterminatedTagEveryTag(benchmark::State& state)
{
    const std::string& page = UnterminatedTagPage();
    TStHtmlParser parser;
    long long events = 0;
    CountEvents(parser, events);
    double peak = 0;
    for (auto _ : state) {
        ResetPeakMemory();
        parser.Execute(page);
        peak = std::max(peak, PeakMemoryMiB());
    }
    ReportMemory(state, page, peak);
}
BENCHMARK(BM_UnterminatedTagEveryTag)->Iterations(3)->Unit(benchmark::kMillisecond);

void BM_UnterminatedTagWebForm(benchmark::State& state)
{
    const std::string& page = UnterminatedTagPage();
    TStWebForm form;
    double peak = 0;
    for (auto _ : state) {
        ResetPeakMemory();
        form.Fields.Clear();
        form.Values.Clear();
        form.ParseForm(page);
        peak = std::max(peak, PeakMemoryMiB());
    }
    ReportMemory(state, page, peak);
}
BENCHMARK(BM_UnterminatedTagWebForm)->Iterations(3)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
