// The suite library's stock value (GetStockValue, the last purchase rate with its fallbacks to the
// opening-stock rate and kind 147) of all 20,000 products over a year of 1,000,000 stock lines,
// against the raw SQLite aggregate of the same figure, read through the C interface.
//
//   palmor-stockvalue-bench [--data=DIR] [--runs=N]     (default bench-data-stock, 5 runs)
//
// scripts/bench calls it as a Google Benchmark program: --benchmark_list_tests prepares the data
// and names the figure, StockValueYearEnd, which a call measures. The installation is
// report_data.h's with its products spread over 200 sub groups. Each preparation first checks that
// the value of three sub groups is the one the per-product routines give (GetOpenCloseStock and
// the rate look-ups called product by product); the timed runs check that the routine and the raw
// aggregate give the same value.
#include "generate.h"
#include "report_data.h"

#include "core/queries.h"
#include "core/rates.h"
#include "core/stock.h"
#include "suite-library/groupstock.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <cstdio>
#include <sqlite3.h>

namespace {

const QDate kDate = benchdata::lastDay();
const QByteArray kPurchases = "1,6,8,13,86,92,107,109,111,113,115,117,119,121,123,134,150,151,170";

// The value of a group as the routine defines it: each product in name order through the core's
// per-product routines.
double byRoutines(const Books& books, qint64 grpId)
{
    double total = 0;
    for (const db::Row& r :
         books.masters.all(QStringLiteral("SELECT PrdId FROM PrdMst WHERE NewID = ? AND PrdGrpId = ? ORDER BY PrdName, PrdId"),
                           {books.newId, grpId})) {
        const qint64 p = r.value(0).toLongLong();
        const double qty = StockQty(GetOpenCloseStock(books, kDate, kDate, p, QStringLiteral("CL")));
        if (qty <= 0)
            continue;
        double rate = GetValuationRate(books, kDate, p, QString::fromLatin1(kPurchases), QStringLiteral("Tns"), QStringLiteral("Pur"));
        if (rate == 0)
            rate = NumValue(GetValue(books.year,
                                     QStringLiteral("SELECT Rate FROM OpStk WHERE DocId IN (84, 85, 98, 99) AND NewId = ? "
                                                    "AND OldId = ? AND PrdId = ? ORDER BY OpStkId"),
                                     {books.newId, books.oldId, p}));
        if (rate == 0)
            rate = GetValuationRate(books, kDate, p, QStringLiteral("147"), QStringLiteral("Tns"), QStringLiteral("Pur"));
        total += qty * rate;
    }
    return total;
}

bool agrees(const Books& books)
{
    for (qint64 g : {1000, 1077, 1199}) {
        db::Error e;
        const double v = GetStockValue(books, kDate, 1, g, QStringLiteral("CL"), {}, &e);
        const double r = byRoutines(books, g);
        std::fprintf(stderr, "sub group %lld: stock value %.4f, by the per-product routines %.4f\n", static_cast<long long>(g), v, r);
        if (e || v != r || v <= 0)
            return false;
    }
    return true;
}

// The routine, in ms (-1 on failure); the value as its checksum, one row.
benchdata::Timed routine(const Books& books)
{
    benchdata::Timed out;
    QElapsedTimer t;
    t.start();
    db::Error e;
    out.checksum = GetStockValue(books, kDate, 1, 0, QStringLiteral("CL"), {}, &e);
    const double ms = t.nsecsElapsed() / 1e6;
    if (e) {
        std::fprintf(stderr, "the stock value failed: %s\n", qPrintable(e.description));
        return out;
    }
    out.ms = ms;
    out.rows = 1;
    return out;
}

// The same value by one plain statement, in ms: the balance per product (opening stock and one
// grouped pass over the year's lines), the newest purchase line, the first opening-stock rate and
// the newest line of kind 147, combined in one grouped pass over the products.
benchdata::Timed raw(const Books& books)
{
    const QByteArray rec = benchdata::kindList(stockkinds::receipts()), iss = benchdata::kindList(stockkinds::issues());
    const QByteArray sql =
        "WITH O AS MATERIALIZED (SELECT PrdId, SUM(Qty) AS Q FROM y.OpStk WHERE NewId = 1 AND OldId = 1 GROUP BY PrdId), "
        "L AS MATERIALIZED (SELECT SF2.PrdId AS PrdId, TOTAL(CASE WHEN SF2.HdDocId IN (" + rec + ") THEN SF2.Qty ELSE -SF2.Qty END) AS Q "
        "FROM y.SF2 SF2 WHERE SF2.HdNewID = 1 AND SF2.HdOldId = 1 "
        "AND SF2.HdDate >= '2024-04-01' AND SF2.HdDate <= '2025-03-31' AND SF2.HdDocId IN (" + rec + "," + iss + ") GROUP BY SF2.PrdId), "
        "R1 AS MATERIALIZED (" + benchdata::newestRateSql(kPurchases) + "), "
        "R2 AS MATERIALIZED (SELECT PrdId, Rate, MIN(OpStkId) FROM y.OpStk WHERE DocId IN (84, 85, 98, 99) AND NewId = 1 "
        "AND OldId = 1 GROUP BY PrdId), R3 AS MATERIALIZED (" + benchdata::newestRateSql("147") + ") "
        "SELECT TOTAL(CASE WHEN cl > 0 THEN cl * COALESCE(NULLIF(r1, 0), NULLIF(r2, 0), r3, 0) END) FROM ("
        "SELECT PrdId, round(TOTAL(Q), 9) AS cl, MAX(R1) AS r1, MAX(R2) AS r2, MAX(R3) AS r3, MAX(P) AS p FROM ("
        "SELECT PrdId, 1 AS P, 0 AS Q, NULL AS R1, NULL AS R2, NULL AS R3 FROM m.PrdMst WHERE NewID = 1 "
        "UNION ALL SELECT PrdId, NULL, Q, NULL, NULL, NULL FROM O UNION ALL SELECT PrdId, NULL, Q, NULL, NULL, NULL FROM L "
        "UNION ALL SELECT PrdId, NULL, 0, COALESCE(Rate, 0), NULL, NULL FROM R1 "
        "UNION ALL SELECT PrdId, NULL, 0, NULL, COALESCE(Rate, 0), NULL FROM R2 "
        "UNION ALL SELECT PrdId, NULL, 0, NULL, NULL, Rate FROM R3) GROUP BY PrdId) WHERE p IS NOT NULL";
    benchdata::Timed out;
    out.ms = benchdata::stepRawQueries(books, {sql}, [](sqlite3_stmt* st) { return sqlite3_column_double(st, 0); }, &out.rows,
                                       &out.checksum);
    if (out.rows != 1)
        out.ms = -1;
    return out;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const benchdata::ReportArguments args = benchdata::parseReportArguments(argc, argv, QStringLiteral("bench-data-stock"));
    Books books;
    if (const auto done = benchdata::startRunner(
            args, &books, [](const Books& b) { return benchdata::spreadProductGroups(b) && agrees(b); }, {"StockValueYearEnd"}))
        return *done;
    if (!benchdata::wanted(args, "StockValueYearEnd"))
        return 0;
    benchdata::Comparison c;
    if (!benchdata::compareRuns(args.runs, [&](int) { return routine(books); }, [&](int) { return raw(books); }, &c)
        || !benchdata::lastRunsAgree(c, 1e-9, "StockValueYearEnd", "routine", "raw aggregate"))
        return 1;
    const double f = benchdata::median(c.first), r = benchdata::median(c.second);
    std::printf("stock value at the last purchase rate as on %s: GetStockValue %.0f ms, raw aggregate %.0f ms, %.2fx; value %.3f\n",
                qPrintable(kDate.toString(Qt::ISODate)), f, r, f / r, c.lastFirst.checksum);
    benchdata::printRuns(c.first, "GetStockValue", c.second, "raw");
    return 0;
}
