// The stock ledger by group tree over a year of 1,000,000 stock lines and 20,000 products (every
// sub group ticked) against the raw SQLite query of the same rows (each product's opening row,
// then its lines of the range in date order with the kind's direction, the running stock by a
// window sum, the party's name, the document number, receipt, issue and rate), read to the last row
// through the C interface.
//
//   palmor-ledger-bench [--data=DIR] [--runs=N]     (default bench-data-stock, 5 runs)
//
// scripts/bench calls it as a Google Benchmark program: --benchmark_list_tests prepares the data
// and names the figures, LedgerTreeWholeYear and LedgerTreeFromOctober, which a call each measures.
// The installation is report_data.h's, shared with the stock movement bench. Each preparation
// first checks that every product's last running stock is its closing stock by the stock routines.

#include "generate.h"
#include "report_data.h"

#include "core/stock.h"
#include "reports/stock/ledgers.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QFile>
#include <cstdio>
#include <sqlite3.h>
#include <vector>

namespace {

stockledger::TreeLedgerChoice choice(const QDate& from)
{
    stockledger::TreeLedgerChoice c{from, benchdata::lastDay(), {}};
    for (int g = 0; g < 200; ++g)
        c.subGroups << 1000 + g;
    return c;
}

// Before timing: each product's opening row is the stock routines' opening and its last row's
// running stock their closing (the set-based form for all, the per-product routine for every
// 500th product); false when not.
bool agrees(const Books& books)
{
    reportrun::ReportRun run(stockledger::StkLdgrTables());
    const QDate from(2024, 10, 1);
    const stockledger::TreeLedgerChoice c = choice(from);
    db::Error e;
    if (run.run(books, [&c](reportrun::RunWriter& w) { return stockledger::FillStockLedgerTree(w, c); }, {}, &e)
        != reportrun::RunOutcome::Done) {
        std::fprintf(stderr, "the fill failed: %s\n", qPrintable(e.description));
        return false;
    }
    const QHash<qint64, double> op = GetOpenCloseStockAll(books, from, c.to, QStringLiteral("OP"));
    const QHash<qint64, double> cl = GetOpenCloseStockAll(books, c.to, c.to, QStringLiteral("CL"));
    int bad = 0, n = 0;
    for (const db::Row& r : books.work.all(
             QStringLiteral("SELECT PrdId, OpQty, ClStk FROM (SELECT PrdId, OpQty, ClStk, row_number() OVER (PARTITION BY PrdId "
                            "ORDER BY TempId DESC) AS N FROM StkLdgr WHERE SLId = ? AND ClStk IS NOT NULL) WHERE N = 1"),
             {run.id()})) {
        const qint64 p = r.value(0).toLongLong();
        ++n;
        bool same = r.value(1).toDouble() == StockQty(op.value(p)) && r.value(2).toDouble() == StockQty(cl.value(p));
        if (p % 500 == 0)
            same = same && r.value(2).toDouble() == StockQty(GetOpenCloseStock(books, c.to, c.to, p, QStringLiteral("CL")));
        if (!same && ++bad <= 5)
            std::fprintf(stderr, "product %lld: the ledger's stock is not the routine's\n", static_cast<long long>(p));
    }
    run.discard(books);
    std::fprintf(stderr, "%d products checked against the stock routines, %d differ\n", n, bad);
    return bad == 0 && n > 0;
}

// With LEDGER_BENCH_STEPS set, each statement of the run's connection with its time.
int traced(unsigned, void*, void* statement, void* ns)
{
    const char* sql = sqlite3_sql(static_cast<sqlite3_stmt*>(statement));
    std::fprintf(stderr, "    %7.1f ms  %.90s\n", *static_cast<sqlite3_int64*>(ns) / 1e6, sql ? sql : "");

    return 0;
}

// A digest of every row of a run in the order the report prints them (by product, then TempId;
// each key counted from its product's first row), with the exact bits of every value: a change to
// the fill that leaves it as it was leaves the report as it was.
QByteArray digest(const Books& books, qint64 run)
{
    QCryptographicHash h(QCryptographicHash::Sha256);
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(books.workFile).constData(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK)
        return {};
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, "SELECT row_number() OVER (PARTITION BY PrdId ORDER BY TempId), * FROM StkLdgr WHERE SLId = ?1 "
                           "ORDER BY PrdId, TempId", -1, &st, nullptr);
    sqlite3_bind_int64(st, 1, run);
    while (sqlite3_step(st) == SQLITE_ROW)
        for (int i = 0; i < sqlite3_column_count(st); ++i) {
            if (i == 1 || i == 2) // the run id, the key
                continue;
            const int type = sqlite3_column_type(st, i);
            h.addData(QByteArrayView(reinterpret_cast<const char*>(&type), sizeof type));
            if (type == SQLITE_INTEGER) {
                const sqlite3_int64 v = sqlite3_column_int64(st, i);
                h.addData(QByteArrayView(reinterpret_cast<const char*>(&v), sizeof v));
            } else if (type == SQLITE_FLOAT) {
                const double v = sqlite3_column_double(st, i);
                h.addData(QByteArrayView(reinterpret_cast<const char*>(&v), sizeof v));
            } else if (type == SQLITE_TEXT) {
                h.addData(QByteArrayView(reinterpret_cast<const char*>(sqlite3_column_text(st, i)), sqlite3_column_bytes(st, i)));
                h.addData(QByteArrayView("\0", 1));
            }
        }
    sqlite3_finalize(st);
    sqlite3_close(db);
    return h.result().toHex();
}

// The run as the dialog makes it, timed, with its rows and checksum.
benchdata::Timed fill(const Books& books, const QDate& from)
{
    const stockledger::TreeLedgerChoice c = choice(from);
    const bool steps = qEnvironmentVariableIsSet("LEDGER_BENCH_STEPS");
    const benchdata::RunMeasure count = benchdata::countAndChecksum(
        QStringLiteral("SELECT COUNT(*), TOTAL(COALESCE(ClStk, 0) + 2 * COALESCE(RctQty, 0) + 3 * COALESCE(IsuQty, 0)) "
                       "FROM StkLdgr WHERE SLId = ?"));
    return benchdata::timedFill(
        books, stockledger::StkLdgrTables(),
        [&c, steps](reportrun::RunWriter& w) {
            if (steps)
                sqlite3_trace_v2(w.work().handle(), SQLITE_TRACE_PROFILE, &traced, nullptr);
            return stockledger::FillStockLedgerTree(w, c);
        },
        [&count, &from](const Books& b, const reportrun::ReportRun& run, benchdata::Timed* out) {
            count(b, run, out);
            // With LEDGER_BENCH_DIGEST set, the digest of the rows.
            if (qEnvironmentVariableIsSet("LEDGER_BENCH_DIGEST"))
                std::fprintf(stderr, "  rows of the run from %s: %s\n", qPrintable(from.toString(Qt::ISODate)),
                             digest(b, run.id()).constData());
        });
}

// The same rows by one plain statement, every row stepped, timed; the checksum of the figures.
benchdata::Timed raw(const Books& books, const QDate& from)
{
    // The directions as the fill reads them.
    QByteArray in, out;
    for (const db::Row& r : books.docDef.all(QStringLiteral("SELECT DocId, upper(trim(DocStkType)) FROM DocIdDef "
                                                            "WHERE ERPDocType = '1' ORDER BY DocId"))) {
        QByteArray& list = r.value(1).toString() == u"IN" ? in : out;
        if (r.value(1).toString() == u"IN" || r.value(1).toString() == u"OUT")
            list += (list.isEmpty() ? "" : ",") + r.value(0).toString().toLatin1();
    }
    const QByteArray rec = benchdata::kindList(stockkinds::receipts()), iss = benchdata::kindList(stockkinds::issues());
    const QByteArray f = from.toString(Qt::ISODate).toLatin1(), t = benchdata::lastDay().toString(Qt::ISODate).toLatin1(),
                     yf = benchdata::firstDay().toString(Qt::ISODate).toLatin1();
    const QByteArray sql =
        "WITH P AS (SELECT P.PrdId, P.PrdName, COALESCE((SELECT SUM(Qty) FROM y.OpStk O WHERE O.PrdId = P.PrdId AND O.NewId = 1 "
        "AND O.OldId = 1), 0) + COALESCE(B.Q, 0) AS Op FROM m.PrdMst P LEFT JOIN (SELECT SF2.PrdId, "
        "TOTAL(CASE WHEN SF2.HdDocId IN (" + rec + ") THEN SF2.Qty END) - TOTAL(CASE WHEN SF2.HdDocId IN (" + iss + ") THEN SF2.Qty END) AS Q "
        "FROM y.SF2 SF2 WHERE SF2.HdNewID = 1 AND SF2.HdOldId = 1 AND SF2.HdDate >= '" + yf
        + "' AND SF2.HdDate < '" + f + "' GROUP BY SF2.PrdId) B ON B.PrdId = P.PrdId "
        "WHERE P.NewID = 1 AND P.PrdGrpId BETWEEN 1000 AND 1199) "
        "SELECT PrdId, 0 AS O, '" + f + "', 0, 0, PrdName, 'Opening Stock', Op, Op, '', 'OPST', 0, 0, 0 FROM P "
        "WHERE round(Op, 9) <> 0 "
        "UNION ALL SELECT P.PrdId, 1, SF1.DocDate, SF1.SF1Id, SF2.SF2Id, P.PrdName, "
        "CASE WHEN SF1.DocId IN (179, 181) THEN 'Issue to production' ELSE COALESCE(A.ActName, '') END, P.Op, "
        "P.Op + SUM(CASE WHEN SF1.DocId IN (" + in + ") THEN SF2.Qty WHEN SF1.DocId IN (" + out + ") THEN -SF2.Qty ELSE 0 END) "
        "OVER (PARTITION BY P.PrdId ORDER BY SF1.DocDate, SF1.SF1Id, SF2.SF2Id ROWS UNBOUNDED PRECEDING), "
        "COALESCE(SF1.DocPrefix, '') || ' ' || COALESCE(SF1.DocNo, ''), SF1.DocId, "
        "CASE WHEN SF1.DocId IN (" + in + ") THEN SF2.Qty ELSE 0 END, CASE WHEN SF1.DocId IN (" + out + ") THEN SF2.Qty ELSE 0 END, "
        "SF2.Rate FROM P JOIN y.SF2 SF2 ON SF2.PrdId = P.PrdId JOIN y.SF1 SF1 ON SF1.SF1Id = SF2.SF1Id "
        "LEFT JOIN m.ActMst A ON A.ActId = SF1.PartyId "
        "WHERE SF1.NewID = 1 AND SF1.OldId = 1 AND SF1.DocDate >= '" + f + "' AND SF1.DocDate <= '" + t + "' AND SF1.DocId <> 147 "
        "ORDER BY 1, 2, 3, 4, 5";
    benchdata::Timed read;
    read.ms = benchdata::stepRawQueries(
        books, {sql}, [](sqlite3_stmt* st) { return sqlite3_column_double(st, 8); }, &read.rows, &read.checksum);
    return read;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const benchdata::ReportArguments args = benchdata::parseReportArguments(argc, argv, QStringLiteral("bench-data-stock"));
    Books books;
    if (const auto done = benchdata::startRunner(
            args, &books, [](const Books& b) { return benchdata::spreadProductGroups(b) && agrees(b); },
            {"LedgerTreeWholeYear", "LedgerTreeFromOctober"}))
        return *done;
    const struct {
        const char* name;
        QDate from;
    } figures[] = {{"LedgerTreeWholeYear", benchdata::firstDay()}, {"LedgerTreeFromOctober", QDate(2024, 10, 1)}};
    for (const auto& fig : figures) {
        if (!benchdata::wanted(args, fig.name))
            continue;
        benchdata::Comparison c;
        if (!benchdata::compareRuns(
                args.runs, [&](int) { return fill(books, fig.from); }, [&](int) { return raw(books, fig.from); }, &c))
            return 1;
        const double f = benchdata::median(c.first), r = benchdata::median(c.second);
        std::printf("stock ledger tree from %s: fill %.0f ms (%lld rows written), raw query %.0f ms (%lld rows read), %.2fx\n",
                    qPrintable(fig.from.toString(Qt::ISODate)), f, static_cast<long long>(c.lastFirst.rows), r,
                    static_cast<long long>(c.lastSecond.rows), f / r);
        benchdata::printRuns(c.first, "fill", c.second, "raw");
    }
    return 0;
}
