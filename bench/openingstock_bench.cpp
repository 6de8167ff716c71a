// palmor-openingstock-bench [--data=DIR] [benchmark options]
//
// The opening stock window on the large installation (shared with the stock bench): Show of every
// product of the company (20,000 in the product list, the store's opening rows in the grid) and
// the save of all those rows. Each save runs inside one outer transaction that is rolled back at
// the end, so the data stay as they were; the commit's own disk write is not counted.

#include "adjustments/forms/FrmOpStkWIP.h"
#include "core/globals.h"
#include "core/messages.h"
#include "benchmark_run.h"
#include "generate.h"

#include <QApplication>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

void BM_OpeningStockShow(benchmark::State& state)
{
    MessageCollector messages;
    FrmOpStkWIP form(OpenBooks(), 1);
    std::vector<double> ms;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        form.cmdShow_Click();
        ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
        if (form.Fg->CboPrd->count() < 20000 || form.Fg->rows() < 1000)
            state.SkipWithError("Show did not load the products and rows");
    }
    state.counters["products"] = form.Fg->CboPrd->count();
    state.counters["rows"] = form.Fg->rows() - 2;
    benchdata::reportTimes(state, ms);
}
BENCHMARK(BM_OpeningStockShow)->Iterations(10)->Unit(benchmark::kMillisecond);

void BM_OpeningStockSave(benchmark::State& state)
{
    MessageCollector messages;
    const Books books = OpenBooks();
    FrmOpStkWIP form(books, 1);
    std::vector<double> ms;
    db::Transaction outer(books.year);
    if (!outer.active()) {
        state.SkipWithError(qPrintable(outer.error().description));
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        form.cmdShow_Click();
        const int rows = form.Fg->rows() - 2;
        messages.clear();
        state.ResumeTiming();
        const auto t0 = Clock::now();
        form.CmdSave_Click();
        ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
        state.counters["rows"] = rows;
        if (messages.texts() != QStringList{QStringLiteral("Records Saved.")})
            state.SkipWithError(qPrintable(messages.texts().join(u' ')));
    }
    static_cast<void>(outer.rollback()); // the bench goes on either way
    benchdata::reportTimes(state, ms);
}
BENCHMARK(BM_OpeningStockSave)->Iterations(10)->Unit(benchmark::kMillisecond);

int run(const QString& dir, bool listing, int& argc, char** argv)
{
    QString error;
    if (!benchdata::makeAndOpen(dir, listing, &error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    benchdata::runBenchmarks(argc, argv);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    return benchdata::benchmarkMain<QApplication>(argc, argv, run);
}
