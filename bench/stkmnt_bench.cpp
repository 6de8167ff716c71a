// The stock movement report's fill over a year of 1,000,000 stock lines and 20,000 products against
// a baseline of the same rows (opening stock, the balance at the start and at the end, receipts and
// issues by the default transaction types, production, excess and shortage per product, with the
// product's code, name, groups and unit) in two forms: read to the last row through the C
// interface, and written into a table of StkMnt's shape in one transaction.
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
#include <QMap>
#include <array>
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

// The run as the dialog makes it, in ms (-1 on failure), with the checksum of its rows. With
// STKMNT_BENCH_STEPS set, the time at which each step of the fill is done.
benchdata::Timed fill(const Books& books, const QDate& from, bool value)
{
    const stockreport::StkMntChoice c = choice(books, from, value);
    return benchdata::timedFill(books, stockreport::StkMntTables(), [&c](reportrun::RunWriter& w) { return stockreport::FillStkMnt(w, c); },
                                benchdata::countAndChecksum(QStringLiteral("SELECT COUNT(*), TOTAL(OpQty + 2 * RctQty + 3 * IsuQty "
                                                                           "+ 5 * PrdnQty + 7 * ClStk + 11 * ExcQty + 13 * ShrtQty) "
                                                                           "FROM StkMnt WHERE StkId = ?")),
                                "STKMNT_BENCH_STEPS");
}

// The report's rows as its definition gives them, per product of the ticked groups: the opening
// stock and the store balance of the stock lines before the start (opening) and to the end
// (closing), the period's receipts and issues of the chosen types, production, excess and
// shortage; with value, the newest purchase rate falling back to the newest goods receipt's and
// the first opening-stock rate, and the sales quantity at the newest sales rate.
// Which kind counts where is one small keyed table (the store sign, and 0 or 1 per period column),
// written into the baseline's statements, so the one grouped pass over SF2_Stock multiplies each
// line by its kind's row instead of testing eight kind lists; the fallback rates are read only for
// the products that need them (no purchase rate; nor a goods receipt's).
benchdata::Baseline baseline(const Books& books, const QDate& from, bool value)
{
    const QList<int> in = QtyByDocTypesKinds(books, QStringLiteral("Rec"), kIn);
    const QList<int> out = QtyByDocTypesKinds(books, QStringLiteral("Iss"), kOut);
    const QList<int> sales = value ? QtyByDocTypesKinds(books, QStringLiteral("ISS"), QStringLiteral("'SALE'")) : QList<int>{};
    const QList<int> pdn{180, 182}, exc{52, 83, 101, 103}, sht{53, 82, 100, 102};
    // Per kind: store sign, receipt, issue, production, sales, excess, shortage. A kind that is both
    // a receipt and an issue of the store counts as a receipt.
    QMap<int, std::array<int, 7>> roles;
    for (int k : stockkinds::issues())
        roles[k][0] = -1;
    for (int k : stockkinds::receipts())
        roles[k][0] = 1;
    const QList<int>* columns[] = {&in, &out, &pdn, &sales, &exc, &sht};
    for (int c = 0; c < 6; ++c)
        for (int k : *columns[c])
            roles[k][c + 1] = 1;
    QByteArray kinds = "INSERT INTO temp.BenchMntKind VALUES ";
    for (auto it = roles.cbegin(); it != roles.cend(); ++it) {
        kinds += (it == roles.cbegin() ? "(" : ", (") + QByteArray::number(it.key());
        for (int v : it.value())
            kinds += "," + QByteArray::number(v);
        kinds += ")";
    }
    const QByteArray f = from.toString(Qt::ISODate).toLatin1(), to = benchdata::lastDay().toString(Qt::ISODate).toLatin1();
    const auto period = [&](const char* column) {
        return "TOTAL(CASE WHEN L.HdDate >= '" + f + "' THEN L.Qty * K." + column + " END)";
    };
    QByteArray groups;
    for (int g = 0; g < 200; ++g)
        groups += (g ? "," : "") + QByteArray::number(1000 + g);
    QByteArray sql = "WITH O AS MATERIALIZED (SELECT PrdId, SUM(Qty) AS Q FROM y.OpStk WHERE NewId = 1 AND OldId = 1 GROUP BY PrdId), "
                     "M AS MATERIALIZED (SELECT L.PrdId AS PrdId, TOTAL(CASE WHEN L.HdDate < '" + f + "' THEN L.Qty * K.S END) AS Before, "
                     "TOTAL(L.Qty * K.S) AS Bal, " + period("Rct") + " AS Rct, " + period("Isu") + " AS Isu, " + period("Prdn")
        + " AS Prdn, " + period("Sal") + " AS Sal, " + period("Exc") + " AS Exc, " + period("Shrt") + " AS Shrt "
          "FROM y.SF2 L CROSS JOIN temp.BenchMntKind K ON K.DocId = L.HdDocId WHERE L.HdNewID = 1 AND L.HdOldId = 1 "
          "AND L.HdDate BETWEEN '2024-04-01' AND '" + to + "' GROUP BY L.PrdId)";
    QByteArray rate = "0", salRate = "0";
    if (value) {
        // The goods receipts' newest rate of the products without a purchase rate; the opening
        // stock's of those without either, looked up by product where it is asked.
        sql += ", R1 AS MATERIALIZED (" + benchdata::newestLineRate("1,6,8,13,86,92,107,109,111,113,115,117,119,121,123,134,150,151,170", to)
            + "), R2 AS MATERIALIZED (SELECT PrdId, Rate FROM (SELECT L.PrdId AS PrdId, COALESCE(L.Rate, 0) AS Rate, row_number() "
              "OVER (PARTITION BY L.PrdId ORDER BY H.DocDate DESC, H.SPId DESC, L.SPDetId DESC) AS K FROM y.SPDet L JOIN y.SP H "
              "ON H.SPId = L.SPId WHERE H.DocId IN (3,9,78,88,94,125,126,127,132,166,167,168,169,172,177,199) AND H.NewID = 1 "
              "AND H.OldId = 1 AND H.DocDate <= '" + to + "' AND L.PrdId NOT IN (SELECT PrdId FROM R1 WHERE Rate <> 0)) WHERE K = 1)"
              ", S AS MATERIALIZED ("
            + benchdata::newestLineRate("2,5,7,14,87,93,108,110,112,114,116,118,120,122,124,135,141,146,148,161,165", to) + ")";
        rate = "COALESCE(NULLIF((SELECT Rate FROM R1 WHERE R1.PrdId = P.PrdId), 0), NULLIF((SELECT Rate FROM R2 WHERE R2.PrdId = P.PrdId), 0), "
               "(SELECT COALESCE(Rate, 0) FROM y.OpStk WHERE NewId = 1 AND OldId = 1 AND PrdId = P.PrdId AND DocId IN (84, 85, 98, 99) "
               "ORDER BY OpStkId LIMIT 1), 0)";
        salRate = "COALESCE((SELECT Rate FROM S WHERE S.PrdId = P.PrdId), 0)";
    }
    sql += " SELECT P.PrdId, " + benchdata::productColumns() + ", '', COALESCE(U.UnitSName, ''), "
           "round(COALESCE(O.Q, 0) + COALESCE(M.Before, 0), 9), round(COALESCE(M.Rct, 0), 9), round(COALESCE(M.Isu, 0), 9), "
           "round(COALESCE(M.Prdn, 0), 9), round(COALESCE(O.Q, 0) + COALESCE(M.Bal, 0), 9), " + rate + ", round(COALESCE(M.Sal, 0), 9), "
        + salRate + ", round(COALESCE(M.Exc, 0), 9), round(COALESCE(M.Shrt, 0), 9), 0, 0, 0 "
          "FROM m.PrdMst P LEFT JOIN O ON O.PrdId = P.PrdId LEFT JOIN M ON M.PrdId = P.PrdId " + benchdata::productJoins()
        + "WHERE P.NewID = 1 AND P.PrdGrpId IN (" + groups + ") ORDER BY P.PrdId";
    if (qEnvironmentVariableIsSet("STKMNT_BENCH_SQL"))
        std::fprintf(stderr, "%s;\n%s;\n", kinds.constData(), sql.constData());
    return {{{}, {}, {}, "CREATE TEMP TABLE BenchMntKind (DocId INTEGER PRIMARY KEY, S INTEGER, Rct INTEGER, Isu INTEGER, "
                         "Prdn INTEGER, Sal INTEGER, Exc INTEGER, Shrt INTEGER)"},
            {{}, {}, {}, kinds},
            {QStringLiteral("StkMnt"), QStringLiteral("StkId"),
             "PrdId, PrdCode, PrdName, PrdSubGrp, PrdMnGrp, Location, Unit, OpQty, RctQty, IsuQty, PrdnQty, ClStk, Rate, SalQty, "
             "SalRate, ExcQty, ShrtQty, PhyStk, DocId, MdlId",
             sql}};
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
        const stockreport::StkMntChoice c = choice(books, fig.from, fig.value);
        const reportrun::Fill fillOf = [&c](reportrun::RunWriter& w) { return stockreport::FillStkMnt(w, c); };
        const benchdata::Baseline base = baseline(books, fig.from, fig.value);
        if (!benchdata::makeBaselineTables(books, base)
            || !benchdata::fillAgreesWithBaseline(books, stockreport::StkMntTables(), fillOf, base, fig.name))
            return 1;
        benchdata::WayTimes times;
        qint64 rows = 0;
        if (!benchdata::compareWays(args.runs,
                                    {[&] {
                                         const benchdata::Timed t = fill(books, fig.from, fig.value);
                                         rows = t.rows;
                                         return t;
                                     },
                                     [&] { return benchdata::baselineRead(books, base); },
                                     [&] { return benchdata::baselineWrite(books, base); }},
                                    &times, args.first))
            return 1;
        benchdata::clearBaselineTables(books, base);
        const QByteArray what = QByteArray("stock movement") + (fig.value ? " with value and sales" : "") + " from "
            + fig.from.toString(Qt::ISODate).toLatin1();
        benchdata::printAgainstBaseline(what.constData(), times, rows);
    }
    return 0;
}
