// The HTML tokenizer against libxml2's SAX parser for HTML on the same generated portal pages, in
// one run: each side counts the tags and text runs it reports.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstddef>
#include <string>

#include <libxml/HTMLparser.h>
#include <libxml/parser.h>
#include <libxml/parserInternals.h>

#include "bench/PortalPage.h"
#include "engine/StHtmlParser.h"

namespace {

constexpr std::size_t kMiB = 1024 * 1024;

// Both sides fill the same two counters, so each parser pays for one callback and one increment
// per event.
struct TCounts {
    long long Tags = 0;
    long long Texts = 0;
};

// What tokenize-count does with a page.
TCounts Tokenize(const std::string& page)
{
    // The callbacks capture counts by reference and the parser is a local, so nothing outlives the
    // call. Building the parser is part of the measured time, as building the context is in
    // LibxmlSax.
    TCounts counts;
    TStHtmlParser parser;
    parser.OnTag = [&counts](TStSgmlParser&, const std::string&, const std::string&, const TStringList&,
                       const TStringList&, bool) { ++counts.Tags; };
    parser.OnText = [&counts](TStSgmlParser&, const std::string&, bool) { ++counts.Texts; };
    parser.Execute(page);
    return counts;
}

// Start and end callbacks both add to Tags, so an element reported with both adds 2.
TCounts LibxmlSax(const std::string& page)
{
    TCounts counts;
    // Callbacks left null are skipped by libxml2, so no document tree is built and the run
    // measures parsing with event delivery alone.
    htmlSAXHandler sax {};
    sax.startElement
        = [](void* data, const xmlChar*, const xmlChar**) { ++static_cast<TCounts*>(data)->Tags; };
    sax.endElement = [](void* data, const xmlChar*) { ++static_cast<TCounts*>(data)->Tags; };
    sax.characters = [](void* data, const xmlChar*, int) { ++static_cast<TCounts*>(data)->Texts; };
    htmlParserCtxtPtr context = htmlCreateMemoryParserCtxt(page.data(), static_cast<int>(page.size()));
    // The options go first because they may write to the context's handler struct, which the next
    // line overwrites. Copying by value leaves that struct owned by the context, so
    // htmlFreeParserCtxt frees it and not the local one.
    htmlCtxtUseOptions(context, HTML_PARSE_NOERROR | HTML_PARSE_NOWARNING | HTML_PARSE_NONET);
    *context->sax = sax;
    // The callbacks get userData as their data argument and cast it to TCounts*, so it must be set
    // before parsing starts.
    context->userData = &counts;
    xmlSwitchEncoding(context, XML_CHAR_ENCODING_8859_2);
    htmlParseDocument(context);
    htmlFreeParserCtxt(context);
    return counts;
}

void BM_Tokenizer(benchmark::State& state)
{
    const std::string page = PortalPage(static_cast<std::size_t>(state.range(0)) * kMiB);
    for (auto _ : state)
        benchmark::DoNotOptimize(Tokenize(page));
    state.SetBytesProcessed(static_cast<long long>(state.iterations() * page.size()));
}
BENCHMARK(BM_Tokenizer)->ArgName("MiB")->Arg(2)->Arg(20)->Unit(benchmark::kMillisecond);

void BM_LibxmlSax(benchmark::State& state)
{
    const std::string page = PortalPage(static_cast<std::size_t>(state.range(0)) * kMiB);
    for (auto _ : state)
        benchmark::DoNotOptimize(LibxmlSax(page));
    state.SetBytesProcessed(static_cast<long long>(state.iterations() * page.size()));
}
BENCHMARK(BM_LibxmlSax)->ArgName("MiB")->Arg(2)->Arg(20)->Unit(benchmark::kMillisecond);

// Both on one page, alternating: tokenizer_mbps is the tokenizer's throughput and speedup its
// speed over libxml2's.
void BM_TokenizerAgainstLibxml(benchmark::State& state)
{
    // The page is built before the loop and stays out of both timings.
    const std::string page = PortalPage(static_cast<std::size_t>(state.range(0)) * kMiB);
    std::chrono::nanoseconds ours {};
    std::chrono::nanoseconds theirs {};
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(Tokenize(page));
        const auto middle = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(LibxmlSax(page));
        const auto end = std::chrono::steady_clock::now();
        ours += middle - start;
        theirs += end - middle;
    }
    // The counters use decimal megabytes: a 2 MiB page is 2,097,152 bytes, so 10 ms per pass gives
    // 209.7. If libxml2 took 30 ms, speedup would be 3.
    const double bytes = static_cast<double>(page.size()) * static_cast<double>(state.iterations());
    state.counters["tokenizer_mbps"] = bytes / 1e6 / (static_cast<double>(ours.count()) / 1e9);
    state.counters["libxml_mbps"] = bytes / 1e6 / (static_cast<double>(theirs.count()) / 1e9);
    state.counters["speedup"] = static_cast<double>(theirs.count()) / static_cast<double>(ours.count());
}
BENCHMARK(BM_TokenizerAgainstLibxml)->ArgName("MiB")->Arg(2)->Arg(20)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // Global setup runs before any benchmark, so its cost falls into no timing. The cleanup must
    // wait until the last context is freed.
    xmlInitParser();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    xmlCleanupParser();
    return 0;
}
