// A 20 MB page fetched into a string: the HTTP request's DownloadContent against plain libcurl
// appending into a buffer reserved to the announced length, both from the native loopback server.
#include <benchmark/benchmark.h>

#include <string>

#include "bench/BenchServer.h"
#include "bench/PlainCurl.h"
#include "net/StHttpRequest.h"

namespace {

void BM_BigPageVsPlainCurl(benchmark::State& state)
{
    TBenchServer server;
    const std::string url = server.Url("/big");
    TPlainCurl plain;
    TStHttpRequest request;
    request.ConnectType = ctDirect;
    TPairedTimes times;
    times.Run(
        state,
        [&] {
            if (request.DownloadContent(url).size() < 20000000)
                state.SkipWithError("the page did not arrive");
        },
        [&] { benchmark::DoNotOptimize(plain.Fetch(url, nullptr, true)); });
}

} // namespace

BENCHMARK(BM_BigPageVsPlainCurl)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
