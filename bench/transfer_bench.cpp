// A 20 MB page fetched into a string: the HTTP request's DownloadContent against plain libcurl
// appending into a buffer reserved to the announced length, both from the native loopback server;
// and the 20 KB form page the same way, a new request object each time as the web form makes them.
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

// The form page of a web send alone: what the request layer adds to one small transfer.
void BM_FormPageVsPlainCurl(benchmark::State& state)
{
    TBenchServer server;
    const std::string url = server.Url("/sms/index.html?lang=cs");
    TPlainCurl plain;
    TPairedTimes times;
    times.Run(
        state,
        [&] {
            TStHttpRequest request;
            request.ConnectType = ctDirect;
            if (request.DownloadContent(url).empty())
                state.SkipWithError("the page did not arrive");
        },
        [&] { benchmark::DoNotOptimize(plain.Fetch(url)); });
}

} // namespace

BENCHMARK(BM_BigPageVsPlainCurl)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FormPageVsPlainCurl)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
