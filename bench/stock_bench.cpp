// palmor-stock-bench [--data=DIR] [benchmark options]
//
// The stock and weighted-average routines on a large installation (made in DIR on the first run,
// ./bench-data by default): one product's stock at a date, the stock position of every product
// (the routine per product, its set-based form, and one raw SQLite aggregate over the same data),
// posting one line to the weighted-average ledger, the last order rate of a product, and the
// rebuild of the ledger for one product and for all.
//
// Run it as scripts/bench does: once with --benchmark_list_tests, which makes the data, checks the
// three forms of the position agree and draws the samples (DIR/samples.txt), then once per
// benchmark with --benchmark_filter, each in a fresh process with nothing warmed up.

#include "core/globals.h"
#include "core/rates.h"
#include "core/stock.h"
#include "core/wtrate.h"
#include "benchmark_run.h"
#include "generate.h"
#include "replay.h"
#include "report_data.h"
#include "platform/db/connection.h"
#include "platform/text/values.h"

#include <QApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTextStream>
#include <benchmark/benchmark.h>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <sqlite3.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

std::vector<std::pair<qint64, QDate>> g_samples; // products and dates of random stock lines
qint64 g_busiest = 0, g_typical = 0;             // the product with most lines, and a median one
int g_products = 0;
Books books; // the installation's, once it is open

// The position of every product from one aggregate statement, read through SQLite directly. `hinted`
// gives the statement the plan of the file as it is: the lines' own copy of their header's company,
// year, date and kind, read from SF2_Stock alone in product order (no header, no sort of the lines);
// without it, the lines joined to their headers as before the lines carried them.
std::vector<std::pair<qint64, double>> rawPosition(const QDate& to, bool hinted = true)
{
    static const QByteArray plain =
        "SELECT PrdId, SUM(Q) FROM (SELECT PrdId, Qty AS Q FROM OpStk WHERE NewId = ?1 AND OldId = ?2 "
        "UNION ALL SELECT SF2.PrdId, CASE WHEN SF1.DocId IN (" + benchdata::kindList(stockkinds::receipts()) + ") THEN SF2.Qty "
        "ELSE -SF2.Qty END FROM SF1 JOIN SF2 ON SF2.SF1Id = SF1.SF1Id WHERE SF1.NewID = ?1 AND SF1.OldId = ?2 "
        "AND SF1.DocDate >= ?3 AND SF1.DocDate <= ?4 AND SF1.DocId IN (" + benchdata::kindList(stockkinds::receipts()) + ","
        + benchdata::kindList(stockkinds::issues()) + ")) GROUP BY PrdId";
    static const QByteArray withHint =
        "WITH O AS MATERIALIZED (SELECT PrdId, SUM(Qty) AS Q FROM OpStk WHERE NewId = ?1 AND OldId = ?2 GROUP BY PrdId), "
        "L AS MATERIALIZED (SELECT PrdId, SUM(CASE WHEN HdDocId IN (" + benchdata::kindList(stockkinds::receipts()) + ") THEN Qty "
        "ELSE -Qty END) AS Q FROM SF2 WHERE HdNewID = ?1 AND HdOldId = ?2 AND HdDate >= ?3 AND HdDate <= ?4 AND HdDocId IN ("
        + benchdata::kindList(stockkinds::receipts()) + "," + benchdata::kindList(stockkinds::issues()) + ") GROUP BY PrdId) "
        "SELECT PrdId, SUM(Q) FROM (SELECT PrdId, Q FROM O UNION ALL SELECT PrdId, Q FROM L) GROUP BY PrdId";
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

// Median and 90th percentile of the measured calls, in milliseconds.
void percentiles(benchmark::State& st, std::vector<double>& ms)
{
    if (ms.empty())
        return;
    std::sort(ms.begin(), ms.end());
    st.counters["median_ms"] = ms[(ms.size() - 1) / 2];
    st.counters["p90_ms"] = ms[std::min(ms.size() - 1, ms.size() * 9 / 10)];
    st.counters["max_ms"] = ms.back();
}

// Times each iteration of `body` and reports the percentiles.
template <class Body>
void timed(benchmark::State& st, Body body)
{
    std::vector<double> ms;
    ms.reserve(size_t(st.max_iterations));
    size_t i = 0;
    for (auto _ : st) {
        const auto t0 = Clock::now();
        body(i++);
        ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
    }
    percentiles(st, ms);
}

// The routine and its own statements replayed raw (replay.h), side by side on each sample: the
// statements are recorded in a first, untimed call; then the two run in turn, the one that goes
// first changing from sample to sample so that neither gains from the other's cache.
template <class Routine>
void versusRaw(benchmark::State& st, Routine routine, bool rollBack)
{
    std::vector<double> own, raw;
    size_t i = 0;
    size_t statements = 0;
    benchreplay::Replay replay(cnYear.handle());
    for (auto _ : st) {
        const auto& [prd, date] = g_samples[i % g_samples.size()];
        // A write is undone after each run, so that the routine and the replay meet the same data.
        auto once = [&](auto body) {
            db::Transaction t(cnYear, db::Transaction::Deferred);
            body();
            if (rollBack)
                static_cast<void>(t.rollback()); // the bench goes on either way
            else
                t.commit();
        };
        once([&] { replay.record([&] { routine(prd, date); }); });
        if (!replay.prepare()) {
            st.SkipWithError("a recorded statement cannot be prepared again");
            return;
        }
        statements += replay.size();
        auto timeRoutine = [&] {
            once([&] {
                const auto t0 = Clock::now();
                routine(prd, date);
                own.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
            });
        };
        auto timeReplay = [&] {
            once([&] {
                const auto t0 = Clock::now();
                const bool ok = replay.run();
                raw.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
                if (!ok)
                    st.SkipWithError("the replay failed");
            });
        };
        if (i % 2) {
            timeRoutine();
            timeReplay();
        } else {
            timeReplay();
            timeRoutine();
        }
        ++i;
    }
    percentiles(st, own);
    std::sort(raw.begin(), raw.end());
    const double medOwn = own[(own.size() - 1) / 2], medRaw = raw[(raw.size() - 1) / 2];
    st.counters["raw_median_ms"] = medRaw;
    st.counters["raw_p90_ms"] = raw[std::min(raw.size() - 1, raw.size() * 9 / 10)];
    st.counters["ratio"] = medRaw > 0 ? medOwn / medRaw : 0;
    st.counters["statements"] = double(statements) / double(std::max<size_t>(i, 1));
}

void BM_StockOfOneProduct(benchmark::State& st)
{
    const QString cls = st.range(0) ? QStringLiteral("OP") : QStringLiteral("CL");
    timed(st, [&](size_t i) {
        const auto& [prd, date] = g_samples[i % g_samples.size()];
        benchmark::DoNotOptimize(GetOpenCloseStock(books, date, date, prd, cls));
    });
}

// The same against its own statements replayed raw; both meet pages the recording has read.
void BM_StockOfOneProductVsRaw(benchmark::State& st)
{
    const QString cls = st.range(0) ? QStringLiteral("OP") : QStringLiteral("CL");
    versusRaw(
        st,
        [&](qint64 prd, const QDate& date) {
            benchmark::DoNotOptimize(GetOpenCloseStock(books, date, date, prd, cls));
        },
        false);
}

void BM_LastOrderNetRate(benchmark::State& st)
{
    timed(st, [&](size_t i) {
        const auto& [prd, date] = g_samples[i % g_samples.size()];
        benchmark::DoNotOptimize(GetLastOrderNetRateAsOf(books, prd, date));
    });
}

// Posting one receipt as a document save does. Inside one outer transaction that is rolled back at
// the end, so each post is a savepoint and the data stay as they were; the commit's own write to
// the disk is not counted.
void BM_UpdateWTRate(benchmark::State& st)
{
    db::Transaction keep(cnYear);
    if (!keep.active()) {
        st.SkipWithError("no transaction");
        return;
    }
    timed(st, [&](size_t i) {
        const auto& [prd, date] = g_samples[i % g_samples.size()];
        if (!UpdateWTRate(books, date, prd, WTReceipt, 1.0))
            st.SkipWithError("the post failed");
    });
    static_cast<void>(keep.rollback()); // the bench goes on either way
}

// The same against its own statements replayed raw, each post undone after it is timed so that the
// routine and the replay meet the same data.
void BM_UpdateWTRateVsRaw(benchmark::State& st)
{
    db::Transaction keep(cnYear);
    if (!keep.active()) {
        st.SkipWithError("no transaction");
        return;
    }
    versusRaw(
        st,
        [&](qint64 prd, const QDate& date) {
            if (!UpdateWTRate(books, date, prd, WTReceipt, 1.0))
                st.SkipWithError("the post failed");
        },
        true);
    static_cast<void>(keep.rollback()); // the bench goes on either way
}

void BM_PositionPerProduct(benchmark::State& st)
{
    timed(st, [&](size_t) {
        for (int p = 1; p <= g_products; ++p)
            benchmark::DoNotOptimize(GetOpenCloseStock(books, gToDt, gToDt, p, QStringLiteral("CL")));
    });
}

void BM_PositionSetBased(benchmark::State& st)
{
    timed(st, [&](size_t) {
        benchmark::DoNotOptimize(GetOpenCloseStockAll(books, gToDt, gToDt, QStringLiteral("CL")));
    });
}

void BM_PositionRawAggregate(benchmark::State& st)
{
    timed(st, [&](size_t) { benchmark::DoNotOptimize(rawPosition(gToDt, st.range(0) != 0)); });
}

// Both forms in the same process, alternating (raw first, so the routine never gains from a cache
// the raw statement has not had), so that the ratio compares like with like.
void BM_PositionRatio(benchmark::State& st)
{
    std::vector<double> set, raw;
    for (auto _ : st) {
        auto t0 = Clock::now();
        benchmark::DoNotOptimize(rawPosition(gToDt));
        auto t1 = Clock::now();
        benchmark::DoNotOptimize(GetOpenCloseStockAll(books, gToDt, gToDt, QStringLiteral("CL")));
        auto t2 = Clock::now();
        raw.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
        set.push_back(std::chrono::duration<double, std::milli>(t2 - t1).count());
    }
    std::sort(set.begin(), set.end());
    std::sort(raw.begin(), raw.end());
    const double medSet = set[(set.size() - 1) / 2], medRaw = raw[(raw.size() - 1) / 2];
    st.counters["set_median_ms"] = medSet;
    st.counters["raw_median_ms"] = medRaw;
    st.counters["ratio"] = medRaw > 0 ? medSet / medRaw : 0;
}

void BM_RecalcOneProduct(benchmark::State& st)
{
    const qint64 prd = st.range(0) ? g_busiest : g_typical;
    timed(st, [&](size_t) {
        if (RecalcWTRates(books, {}, prd) != RecalcResult::Done)
            st.SkipWithError("the rebuild failed");
    });
    st.counters["lines"] = cnYear.scalar(QStringLiteral("SELECT COUNT(*) FROM SF2 WHERE PrdId = ?"), {prd}).toDouble();
}

void BM_RecalcAll(benchmark::State& st)
{
    qint64 calls = 0;
    timed(st, [&](size_t) {
        if (RecalcWTRates(books, [&](qint64, qint64) { ++calls; }) != RecalcResult::Done)
            st.SkipWithError("the rebuild failed");
    });
    st.counters["ledger_rows"] = cnYear.scalar(QStringLiteral("SELECT COUNT(*) FROM WTRate")).toDouble();
}

BENCHMARK(BM_StockOfOneProduct)->Arg(0)->Arg(1)->Iterations(5000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_StockOfOneProductVsRaw)->Arg(0)->Arg(1)->Iterations(5000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LastOrderNetRate)->Iterations(5000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_UpdateWTRate)->Iterations(2000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_UpdateWTRateVsRaw)->Iterations(2000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PositionPerProduct)->Iterations(2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PositionSetBased)->Iterations(9)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PositionRawAggregate)->Arg(1)->Arg(0)->Iterations(9)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PositionRatio)->Iterations(9)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RecalcOneProduct)->Arg(0)->Arg(1)->Iterations(50)->Unit(benchmark::kMillisecond);
// The rebuild lets SQLite sort on a helper thread: CPU time counts every thread of the process.
BENCHMARK(BM_RecalcAll)->Iterations(5)->MeasureProcessCPUTime()->Unit(benchmark::kMillisecond);

// The figures a report takes must not depend on the form used to compute them.
bool checkAgreement()
{
    const QHash<qint64, double> set = GetOpenCloseStockAll(books, gToDt, gToDt, QStringLiteral("CL"));
    int differ = 0;
    for (int p = 1; p <= g_products; ++p)
        if (std::fabs(set.value(p) - GetOpenCloseStock(books, gToDt, gToDt, p, QStringLiteral("CL"))) > 1e-6)
            ++differ;
    for (const bool hinted : {false, true})
        for (const auto& [prd, qty] : rawPosition(gToDt, hinted))
            if (std::fabs(set.value(prd) - qty) > 1e-6)
                ++differ;
    std::fprintf(stderr, "position of %d products: set-based, per product and raw aggregate %s\n", g_products,
                differ ? "DIFFER" : "agree");
    return differ == 0;
}

// Every row of the ledger, keys, dates and the exact bits of balances and rates, in key order.
QByteArray ledgerFingerprint()
{
    QCryptographicHash hash(QCryptographicHash::Sha256);
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v2(cnYear.handle(), "SELECT WTRId, NewID, WTDate, PrdId, BalQty, WTRate FROM WTRate ORDER BY WTRId", -1,
                       &s, nullptr);
    while (sqlite3_step(s) == SQLITE_ROW)
        for (int c = 0; c < 6; ++c) {
            const char type = char(sqlite3_column_type(s, c));
            hash.addData(QByteArrayView(&type, 1));
            if (type == SQLITE_INTEGER) {
                const qint64 v = sqlite3_column_int64(s, c);
                hash.addData(QByteArrayView(reinterpret_cast<const char*>(&v), sizeof v));
            } else if (type == SQLITE_FLOAT) {
                const double v = sqlite3_column_double(s, c);
                hash.addData(QByteArrayView(reinterpret_cast<const char*>(&v), sizeof v));
            } else if (type != SQLITE_NULL) {
                const int n = sqlite3_column_bytes(s, c);
                hash.addData(QByteArrayView(reinterpret_cast<const char*>(&n), sizeof n));
                hash.addData(QByteArrayView(static_cast<const char*>(sqlite3_column_blob(s, c)), n));
            }
        }
    const bool ok = sqlite3_finalize(s) == SQLITE_OK;
    return ok ? hash.result().toHex() : QByteArray();
}

// The full rebuild must give the ledger row for row as it was recorded: the first check records the
// ledger found in the data, made by the code that ran before, so a changed rebuild is compared
// with the one it replaces on a year of 1,000,000 lines.
bool checkLedger(const QString& file)
{
    QFile record(file);
    QByteArray expected;
    if (record.open(QIODevice::ReadOnly))
        expected = record.readAll().trimmed();
    if (expected.isEmpty() && cnYear.scalar(QStringLiteral("SELECT COUNT(*) FROM WTRate")).toLongLong() > 0) {
        expected = ledgerFingerprint();
        if (expected.isEmpty() || !record.open(QIODevice::WriteOnly | QIODevice::Truncate) || record.write(expected + '\n') < 0)
            return false;
        record.close();
    }
    if (RecalcWTRates(books) != RecalcResult::Done)
        return false;
    const QByteArray rebuilt = ledgerFingerprint();
    if (expected.isEmpty()) {
        if (rebuilt.isEmpty() || !record.open(QIODevice::WriteOnly | QIODevice::Truncate) || record.write(rebuilt + '\n') < 0)
            return false;
        expected = rebuilt;
    }
    std::fprintf(stderr, "ledger of the full rebuild: %s the one recorded in %s\n", rebuilt == expected ? "same as" : "DIFFERS from",
                 qPrintable(file));
    return rebuilt == expected;
}

// The samples as a document form meets them: the product and date of a random stock line, so a
// busy product is asked about as often as it appears in documents. Drawn once and kept in a file,
// so that the measuring processes do not read the lines first.
bool drawSamples(const QString& file)
{
    const qint64 maxRow = cnYear.scalar(QStringLiteral("SELECT MAX(rowid) FROM SF2")).toLongLong();
    QRandomGenerator rnd(7);
    QFile f(file);
    if (maxRow <= 0 || !f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    QTextStream out(&f);
    const QList<db::Row> counts =
        cnYear.all(QStringLiteral("SELECT PrdId, COUNT(*) AS n FROM SF2 GROUP BY PrdId ORDER BY n DESC, PrdId"));
    if (counts.isEmpty())
        return false;
    out << counts.first().toInt(QStringLiteral("PrdId")) << ' ' << counts[counts.size() / 2].toInt(QStringLiteral("PrdId")) << '\n';
    int drawn = 0;
    while (drawn < 5000) {
        const auto r = cnYear.one(QStringLiteral("SELECT SF2.PrdId, SF1.DocDate FROM SF2 JOIN SF1 ON SF1.SF1Id = SF2.SF1Id "
                                                 "WHERE SF2.rowid = ?"),
                                  {qint64(1 + rnd.bounded(quint64(maxRow)))});
        if (!r)
            continue;
        out << r->toInt(QStringLiteral("PrdId")) << ' ' << r->text(QStringLiteral("DocDate")) << '\n';
        ++drawn;
    }
    return true;
}

bool readSamples(const QString& file)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    QTextStream in(&f);
    in >> g_busiest >> g_typical;
    while (!in.atEnd()) {
        qint64 prd = 0;
        QString date;
        in >> prd >> date;
        if (prd > 0)
            g_samples.emplace_back(prd, text::fromIso(date));
    }
    return !g_samples.empty();
}

int run(const QString& dir, bool listing, int& argc, char** argv)
{
    QString error;
    const QString samples = QDir(dir).filePath(QStringLiteral("samples.txt"));
    if (listing) {
        // Preparation, before any measuring process starts: data, agreement, ledger and samples.
        if (!benchdata::makeAndOpen(dir, true, &error)) {
            std::fprintf(stderr, "%s\n", qPrintable(error));
            return 1;
        }
        books = OpenBooks();
        g_products = cnMaster.scalar(QStringLiteral("SELECT COUNT(*) FROM PrdMst")).toInt();
        // Every preparation, not only the first: a change to the routines or the data since the
        // last run must stop the timings.
        if (!checkAgreement())
            return 1;
        if (!QFileInfo::exists(samples)) {
            // Posting needs the ledger the recalculation makes.
            if (cnYear.scalar(QStringLiteral("SELECT COUNT(*) FROM WTRate")).toLongLong() == 0
                && RecalcWTRates(books) != RecalcResult::Done)
                return 1;
            if (!drawSamples(samples)) {
                std::fprintf(stderr, "cannot draw the samples from %s\n", qPrintable(dir));
                return 1;
            }
        }
        if (!checkLedger(QDir(dir).filePath(QStringLiteral("ledger.sha256"))))
            return 1;
    } else {
        if (!benchdata::open(dir, &error) || !readSamples(samples)) {
            std::fprintf(stderr, "%s: run with --benchmark_list_tests first (scripts/bench does)\n",
                         qPrintable(error.isEmpty() ? samples : error));
            return 1;
        }
        books = OpenBooks();
        g_products = cnMaster.scalar(QStringLiteral("SELECT COUNT(*) FROM PrdMst")).toInt();
    }
    benchdata::runBenchmarks(argc, argv, &books);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    return benchdata::benchmarkMain<QApplication>(argc, argv, run);
}
