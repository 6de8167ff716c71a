#pragma once
// What the Google Benchmark programs share: their main, the counters of a timed loop, and the run
// of the benchmarks the arguments name on the open installation.

#include "generate.h"

#include "core/books.h"
#include "core/globals.h"
#include "platform/db/connection.h"

#include <benchmark/benchmark.h>
#include <algorithm>
#include <vector>

namespace benchdata {

// The median, 90th percentile and largest of a loop's times in ms, as the benchmark's counters.
inline void reportTimes(benchmark::State& state, std::vector<double>& ms)
{
    if (ms.empty()) // stopped before its first sample
        return;
    std::sort(ms.begin(), ms.end());
    state.counters["median_ms"] = ms[ms.size() / 2];
    state.counters["p90_ms"] = ms[ms.size() * 9 / 10];
    state.counters["max_ms"] = ms.back();
}

// Runs the benchmarks the arguments name, then closes the installation's connections: those of
// `books` (when given) first, before the application object and Qt's SQL registry go.
inline void runBenchmarks(int& argc, char** argv, Books* books = nullptr)
{
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (books)
        *books = {};
    ResetGlobals();
    db::Connection::closeAll();
}

// A benchmark program's main: --data=DIR and the listing read from the arguments, the application
// object (App) made with the rest, and `run` given the folder, whether only the list is asked for
// and the rest; its status. The application object goes after run() has closed the connections.
template <class App>
int benchmarkMain(int argc, char** argv, int (*run)(const QString& dir, bool listing, int& argc, char** argv))
{
    Arguments args = parseArguments(argc, argv);
    int restCount = int(args.rest.size());
    App app(restCount, args.rest.data());
    return run(args.dir, args.listing, restCount, args.rest.data());
}

} // namespace benchdata
