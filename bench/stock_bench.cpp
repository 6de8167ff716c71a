// palmor-stock-bench [--data=DIR] [benchmark options]
//
// The stock and weighted-average routines on a large installation (made in DIR on the first run,
// ./bench-data by default): one product's stock at a date, the stock position of every product
// (the routine per product, its set-based form, and one raw SQLite aggregate over the same data),
// and the rebuild of the weighted-average ledger for one product and for all.

#include "core/globals.h"
#include "core/stock.h"
#include "core/wtrate.h"
#include "generate.h"
#include "platform/db/connection.h"
#include "platform/text/values.h"
#include "setup/installation.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QRandomGenerator>
#include <benchmark/benchmark.h>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <sqlite3.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

std::vector<std::pair<qint64, QDate>> g_samples; // random products at random dates
qint64 g_busiest = 0, g_typical = 0;             // the product with most lines, and a median one
int g_products = 0;

QByteArray kinds(const QList<int>& list)
{
    QByteArray out;
    for (int k : list)
        out += (out.isEmpty() ? "" : ",") + QByteArray::number(k);
    return out;
}

// The position of every product from one aggregate statement, read through SQLite directly. `hinted`
// gives the statement the plan the routine's own query has (headers by date); without it SQLite
// walks the header index kind by kind.
std::vector<std::pair<qint64, double>> rawPosition(const QDate& to, bool hinted = true)
{
    static const QByteArray plain =
        "SELECT PrdId, SUM(Q) FROM (SELECT PrdId, Qty AS Q FROM OpStk WHERE NewId = ?1 AND OldId = ?2 "
        "UNION ALL SELECT SF2.PrdId, CASE WHEN SF1.DocId IN (" + kinds(stockkinds::receipts()) + ") THEN SF2.Qty "
        "ELSE -SF2.Qty END FROM SF1 JOIN SF2 ON SF2.SF1Id = SF1.SF1Id WHERE SF1.NewID = ?1 AND SF1.OldId = ?2 "
        "AND SF1.DocDate >= ?3 AND SF1.DocDate <= ?4 AND SF1.DocId IN (" + kinds(stockkinds::receipts()) + ","
        + kinds(stockkinds::issues()) + ")) GROUP BY PrdId";
    static const QByteArray withHint = QByteArray(plain).replace("AND SF1.DocId IN", "AND +SF1.DocId IN");
    const QByteArray& sql = hinted ? withHint : plain;
    std::vector<std::pair<qint64, double>> out;
    out.reserve(size_t(g_products));
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v2(cnYear.handle(), sql.constData(), -1, &s, nullptr);
    const QByteArray from = text::toIso(gFrDt).toUtf8(), until = text::toIso(to).toUtf8();
    sqlite3_bind_int(s, 1, gNewId);
    sqlite3_bind_int(s, 2, gOldId);
    sqlite3_bind_text(s, 3, from.constData(), int(from.size()), SQLITE_STATIC);
    sqlite3_bind_text(s, 4, until.constData(), int(until.size()), SQLITE_STATIC);
    while (sqlite3_step(s) == SQLITE_ROW)
        out.emplace_back(sqlite3_column_int64(s, 0), sqlite3_column_double(s, 1));
    sqlite3_finalize(s);
    return out;
}

void perCallCounters(benchmark::State& st, std::vector<double>& us)
{
    if (us.empty())
        return;
    std::sort(us.begin(), us.end());
    st.counters["median_us"] = us[us.size() / 2];
    st.counters["p90_us"] = us[us.size() * 9 / 10];
    st.counters["max_us"] = us.back();
}

void BM_StockOfOneProduct(benchmark::State& st)
{
    const QString cls = st.range(0) ? QStringLiteral("OP") : QStringLiteral("CL");
    std::vector<double> us;
    size_t i = 0;
    for (auto _ : st) {
        const auto& [prd, date] = g_samples[i++ % g_samples.size()];
        const auto t0 = Clock::now();
        const double v = GetOpenCloseStock(date, date, prd, cnYear, cls, gNewId, gOldId);
        us.push_back(std::chrono::duration<double, std::micro>(Clock::now() - t0).count());
        benchmark::DoNotOptimize(v);
    }
    perCallCounters(st, us);
}

void BM_PositionPerProduct(benchmark::State& st)
{
    for (auto _ : st)
        for (int p = 1; p <= g_products; ++p)
            benchmark::DoNotOptimize(GetOpenCloseStock(gToDt, gToDt, p, cnYear, QStringLiteral("CL"), gNewId, gOldId));
}

void BM_PositionSetBased(benchmark::State& st)
{
    for (auto _ : st)
        benchmark::DoNotOptimize(GetOpenCloseStockAll(gToDt, gToDt, cnYear, QStringLiteral("CL"), gNewId, gOldId));
}

void BM_PositionRawAggregate(benchmark::State& st)
{
    for (auto _ : st)
        benchmark::DoNotOptimize(rawPosition(gToDt, st.range(0) != 0));
}

// Both forms in the same run, alternating, so that the ratio compares like with like.
void BM_PositionRatio(benchmark::State& st)
{
    double set = 0, raw = 0;
    for (auto _ : st) {
        auto t0 = Clock::now();
        benchmark::DoNotOptimize(GetOpenCloseStockAll(gToDt, gToDt, cnYear, QStringLiteral("CL"), gNewId, gOldId));
        auto t1 = Clock::now();
        benchmark::DoNotOptimize(rawPosition(gToDt));
        auto t2 = Clock::now();
        set += std::chrono::duration<double, std::milli>(t1 - t0).count();
        raw += std::chrono::duration<double, std::milli>(t2 - t1).count();
    }
    st.counters["set_ms"] = set / double(st.iterations());
    st.counters["raw_ms"] = raw / double(st.iterations());
    st.counters["ratio"] = raw > 0 ? set / raw : 0;
}

void BM_RecalcOneProduct(benchmark::State& st)
{
    const qint64 prd = st.range(0) ? g_busiest : g_typical;
    for (auto _ : st)
        if (RecalcWTRates({}, prd) != RecalcResult::Done)
            st.SkipWithError("the rebuild failed");
    st.counters["lines"] = cnYear.scalar(QStringLiteral("SELECT COUNT(*) FROM SF2 WHERE PrdId = ?"), {prd}).toDouble();
}

void BM_RecalcAll(benchmark::State& st)
{
    qint64 calls = 0;
    for (auto _ : st)
        if (RecalcWTRates([&](qint64, qint64) { ++calls; }) != RecalcResult::Done)
            st.SkipWithError("the rebuild failed");
    st.counters["ledger_rows"] = cnYear.scalar(QStringLiteral("SELECT COUNT(*) FROM WTRate")).toDouble();
}

BENCHMARK(BM_StockOfOneProduct)->Arg(0)->Arg(1)->Iterations(5000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PositionPerProduct)->Iterations(2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PositionSetBased)->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PositionRawAggregate)->Arg(1)->Arg(0)->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PositionRatio)->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RecalcOneProduct)->Arg(0)->Arg(1)->Iterations(50)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RecalcAll)->Iterations(3)->Unit(benchmark::kMillisecond);

// The figures a report takes must not depend on the form used to compute them.
bool checkAgreement()
{
    const QHash<qint64, double> set = GetOpenCloseStockAll(gToDt, gToDt, cnYear, QStringLiteral("CL"), gNewId, gOldId);
    int differ = 0;
    for (int p = 1; p <= g_products; ++p)
        if (std::fabs(set.value(p) - GetOpenCloseStock(gToDt, gToDt, p, cnYear, QStringLiteral("CL"), gNewId, gOldId)) > 1e-6)
            ++differ;
    for (const auto& [prd, qty] : rawPosition(gToDt, false))
        if (std::fabs(set.value(prd) - qty) > 1e-6)
            ++differ;
    std::printf("position of %d products: set-based, per product and raw aggregate %s\n", g_products,
                differ ? "DIFFER" : "agree");
    return differ == 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QString dir = QStringLiteral("bench-data");
    std::vector<char*> rest;
    for (int i = 0; i < argc; ++i) {
        if (qstrncmp(argv[i], "--data=", 7) == 0)
            dir = QString::fromLocal8Bit(argv[i] + 7);
        else
            rest.push_back(argv[i]);
    }
    int restCount = int(rest.size());
    QApplication app(restCount, rest.data());

    QString error;
    if (!QFileInfo::exists(QDir(dir).filePath(setup::systemFile()))) {
        QElapsedTimer t;
        t.start();
        std::printf("making the benchmark installation in %s ...\n", qPrintable(dir));
        std::fflush(stdout);
        if (!benchdata::generate(dir, benchdata::Size(), &error)) {
            std::fprintf(stderr, "%s\n", qPrintable(error));
            return 1;
        }
        std::printf("made in %.1f s\n", t.elapsed() / 1000.0);
    }
    if (!benchdata::open(dir, &error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    g_products = cnMaster.scalar(QStringLiteral("SELECT COUNT(*) FROM PrdMst")).toInt();
    const QList<db::Row> counts =
        cnYear.all(QStringLiteral("SELECT PrdId, COUNT(*) AS n FROM SF2 GROUP BY PrdId ORDER BY n DESC, PrdId"));
    if (counts.isEmpty()) {
        std::fprintf(stderr, "no stock lines in %s\n", qPrintable(dir));
        return 1;
    }
    g_busiest = counts.first().toInt(QStringLiteral("PrdId"));
    g_typical = counts[counts.size() / 2].toInt(QStringLiteral("PrdId"));
    QRandomGenerator rnd(7);
    const int days = int(gFrDt.daysTo(gToDt)) + 1;
    for (int i = 0; i < 5000; ++i)
        g_samples.emplace_back(1 + rnd.bounded(g_products), gFrDt.addDays(rnd.bounded(days)));
    std::printf("%d products, %lld stock lines; busiest product %lld, typical %lld\n", g_products,
                cnYear.scalar(QStringLiteral("SELECT COUNT(*) FROM SF2")).toLongLong(), g_busiest, g_typical);
    if (!checkAgreement())
        return 1;

    benchmark::Initialize(&restCount, rest.data());
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
