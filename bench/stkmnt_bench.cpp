// The stock movement report's fill over a year of 1,000,000 stock lines and 20,000 products against
// the raw SQLite aggregate of the same figures (opening stock, the balance at the start and at the
// end, receipts and issues by the default transaction types, production, excess and shortage per
// product, with the product's code, name, groups and unit), read to the last row through the C
// interface.
//
//   palmor-stkmnt-bench [--data=DIR] [--runs=N]     (default bench-data-stock, 5 runs)
//
// scripts/bench calls it as a Google Benchmark program: --benchmark_list_tests prepares the data
// and names the figures, StkMntFillWholeYear, StkMntFillFromOctober and StkMntValueWholeYear (the
// rates too), which a call each measures.
// The installation is report_data.h's, in a folder of its own; its products are spread over 20 main
// groups of 10 sub groups each, and every sub group is ticked. Each preparation first checks that a
// run's opening and closing stock of every product are those of the stock routines.
#include "generate.h"
#include "report_data.h"

#include "core/globals.h"
#include "core/stock.h"
#include "reports/stock/stockreports.h"

#include <QCoreApplication>
#include <algorithm>
#include <cstdio>
#include <sqlite3.h>

namespace {

const QString kIn = QStringLiteral("'MRNS','PURC','SLRT','EXST','RPRD'");
const QString kOut = QStringLiteral("'DLCH','SALE','PRRT','SHST','IPRD','ISSU'");

stockreport::StkMntChoice choice(const Books& books, const QDate& from, bool value)
{
    stockreport::StkMntChoice c;
    c.from = from;
    c.to = benchdata::lastDay();
    for (int g = 0; g < 200; ++g)
        c.products.subGroups << 1000 + g;
    c.excessShortage = true;
    // With value: the last purchase rate with its fallbacks, and the sales quantity at the last sales rate.
    c.withValue = c.salesQty = value;
    c.inDocTypes = kIn;
    c.outDocTypes = kOut;
    return c;
}

// Before timing: the run's opening and closing stock of every product are the routines' (the
// set-based form for all, the per-product routine for every 200th product); false when not.
bool agrees(const Books& books)
{
    reportrun::ReportRun run(stockreport::StkMntTables());
    const QDate from(2024, 10, 1);
    const stockreport::StkMntChoice c = choice(books, from, false);
    db::Error e;
    if (run.run(books, [&c](reportrun::RunWriter& w) { return stockreport::FillStkMnt(w, c); }, {}, &e)
        != reportrun::RunOutcome::Done) {
        std::fprintf(stderr, "the fill failed: %s\n", qPrintable(e.description));
        return false;
    }
    const QHash<qint64, double> op = GetOpenCloseStockAll(books, from, c.to, QStringLiteral("OP"));
    const QHash<qint64, double> cl = GetOpenCloseStockAll(books, c.to, c.to, QStringLiteral("CL"));
    int bad = 0, n = 0;
    for (const db::Row& r : books.work.all(QStringLiteral("SELECT PrdId, OpQty, ClStk FROM StkMnt WHERE StkId = ?"), {run.id()})) {
        const qint64 p = r.value(0).toLongLong();
        ++n;
        bool same = r.value(1).toDouble() == StockQty(op.value(p)) && r.value(2).toDouble() == StockQty(cl.value(p));
        if (p % 200 == 0)
            same = same && r.value(1).toDouble() == StockQty(GetOpenCloseStock(books, from, c.to, p, QStringLiteral("OP")))
                && r.value(2).toDouble() == StockQty(GetOpenCloseStock(books, c.to, c.to, p, QStringLiteral("CL")));
        if (!same && ++bad <= 5)
            std::fprintf(stderr, "product %lld: the run's stock is not the routine's\n", static_cast<long long>(p));
    }
    run.discard(books);
    std::fprintf(stderr, "%d products checked against the stock routines, %d differ\n", n, bad);
    return bad == 0 && n == 20000;
}

// The run as the dialog makes it, in ms (-1 on failure), with the checksum of its rows.
benchdata::Timed fill(const Books& books, const QDate& from, bool value)
{
    const stockreport::StkMntChoice c = choice(books, from, value);
    return benchdata::timedFill(books, stockreport::StkMntTables(), [&c](reportrun::RunWriter& w) { return stockreport::FillStkMnt(w, c); },
                                benchdata::countAndChecksum(QStringLiteral("SELECT COUNT(*), TOTAL(OpQty + 2 * RctQty + 3 * IsuQty "
                                                                           "+ 5 * PrdnQty + 7 * ClStk + 11 * ExcQty + 13 * ShrtQty) "
                                                                           "FROM StkMnt WHERE StkId = ?")));
}

// The same figures by plain statements, every row stepped, in ms; the checksum of the figures.
benchdata::Timed raw(const Books& books, const QDate& from, bool value)
{
    // The kinds of each column, as the fill is handed them.
    const QByteArray rec = benchdata::kindList(stockkinds::receipts()), iss = benchdata::kindList(stockkinds::issues());
    const QByteArray in = benchdata::kindList(QtyByDocTypesKinds(books, QStringLiteral("Rec"), kIn));
    const QByteArray out = benchdata::kindList(QtyByDocTypesKinds(books, QStringLiteral("Iss"), kOut));
    const QByteArray pdn = "180,182", exc = "52,83,101,103", sht = "53,82,100,102";
    const QByteArray f = from.toString(Qt::ISODate).toLatin1();
    const QByteArray queries[] = {
        "SELECT PrdId, SUM(Qty) FROM y.OpStk WHERE NewId = 1 AND OldId = 1 GROUP BY PrdId",
        "SELECT SF2.PrdId, "
        "TOTAL(CASE WHEN SF1.DocDate < '" + f + "' AND SF1.DocId IN (" + rec + ") THEN SF2.Qty WHEN SF1.DocDate < '" + f
            + "' AND SF1.DocId IN (" + iss + ") THEN -SF2.Qty END), "
        "TOTAL(CASE WHEN SF1.DocId IN (" + rec + ") THEN SF2.Qty WHEN SF1.DocId IN (" + iss + ") THEN -SF2.Qty END), "
        "TOTAL(CASE WHEN SF1.DocDate >= '" + f + "' AND SF1.DocId IN (" + in + ") THEN SF2.Qty END), "
        "TOTAL(CASE WHEN SF1.DocDate >= '" + f + "' AND SF1.DocId IN (" + out + ") THEN SF2.Qty END), "
        "TOTAL(CASE WHEN SF1.DocDate >= '" + f + "' AND SF1.DocId IN (" + pdn + ") THEN SF2.Qty END), "
        "TOTAL(CASE WHEN SF1.DocDate >= '" + f + "' AND SF1.DocId IN (" + exc + ") THEN SF2.Qty END), "
        "TOTAL(CASE WHEN SF1.DocDate >= '" + f + "' AND SF1.DocId IN (" + sht + ") THEN SF2.Qty END) "
        "FROM y.SF1 SF1 JOIN y.SF2 SF2 ON SF2.SF1Id = SF1.SF1Id WHERE SF1.NewID = 1 AND SF1.OldId = 1 "
        "AND SF1.DocDate >= '2024-04-01' AND SF1.DocDate <= '2025-03-31' GROUP BY SF2.PrdId",
        "SELECT P.PrdId, trim(P.PrdCode), upper(trim(P.PrdName)), upper(trim(G.PrdGrpName)), upper(trim(MG.PrdGrpMnName)), "
        "U.UnitSName, 0 FROM m.PrdMst P LEFT JOIN m.PrdGrpMst G ON G.PrdGrpId = P.PrdGrpId "
        "LEFT JOIN m.PrdGrpMn MG ON MG.PrdGrpMnId = G.PrdGrpMnId LEFT JOIN m.UnitMst U ON U.UnitId = P.PrdUnit1Id "
        "WHERE P.NewID = 1",
    };
    // The rates: the newest line of each kind list up to the end date per product, and the first
    // opening-stock rate.
    const auto last = benchdata::newestRateSql;
    const QByteArray rates[] = {
        last("1,6,8,13,86,92,107,109,111,113,115,117,119,121,123,134,150,151,170"),
        last("3,9,78,88,94,125,126,127,132,166,167,168,169,172,177,199"),
        last("2,5,7,14,87,93,108,110,112,114,116,118,120,122,124,135,141,146,148,161,165"),
        "SELECT PrdId, Rate FROM (SELECT PrdId, Rate, row_number() OVER (PARTITION BY PrdId ORDER BY OpStkId) AS N "
        "FROM y.OpStk WHERE DocId IN (84, 85, 98, 99) AND NewId = 1 AND OldId = 1) WHERE N = 1",
    };
    QList<QByteArray> all(std::begin(queries), std::end(queries));
    if (value)
        all += QList<QByteArray>(std::begin(rates), std::end(rates));
    benchdata::Timed t;
    t.ms = benchdata::stepRawQueries(
        books, all,
        [](sqlite3_stmt* st) {
            double sum = 0;
            for (int c = 1; c < sqlite3_column_count(st); ++c)
                sum += sqlite3_column_type(st, c) == SQLITE_TEXT ? 0 : sqlite3_column_double(st, c);
            return sum;
        },
        &t.rows, &t.checksum);
    return t;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const benchdata::ReportArguments args = benchdata::parseReportArguments(argc, argv, QStringLiteral("bench-data-stock"));
    Books books;
    if (const auto done = benchdata::startRunner(
            args, &books, [](const Books& b) { return benchdata::spreadProductGroups(b) && agrees(b); },
            {"StkMntFillWholeYear", "StkMntFillFromOctober", "StkMntValueWholeYear"}))
        return *done;
    const struct {
        const char* name;
        QDate from;
        bool value;
    } figures[] = {{"StkMntFillWholeYear", benchdata::firstDay(), false},
                   {"StkMntFillFromOctober", QDate(2024, 10, 1), false},
                   {"StkMntValueWholeYear", benchdata::firstDay(), true}};
    for (const auto& fig : figures) {
        if (!benchdata::wanted(args, fig.name))
            continue;
        benchdata::Comparison c;
        if (!benchdata::compareRuns(args.runs, [&](int) { return fill(books, fig.from, fig.value); },
                                    [&](int) { return raw(books, fig.from, fig.value); }, &c))
            return 1;
        const double f = benchdata::median(c.first), r = benchdata::median(c.second);
        std::printf("stock movement%s from %s: fill %.0f ms (%lld rows written), raw aggregate %.0f ms (%lld rows read), "
                    "%.2fx\n",
                    fig.value ? " with value and sales" : "", qPrintable(fig.from.toString(Qt::ISODate)), f,
                    static_cast<long long>(c.lastFirst.rows), r, static_cast<long long>(c.lastSecond.rows), f / r);
        benchdata::printRuns(c.first, "fill", c.second, "raw");
    }
    return 0;
}
