// The production report's fill and the consumption report's fill over a year of 1,000,000 stock
// lines, each against a baseline of the same rows in two forms: read to the last row through the C
// interface, and written into tables of the work tables' shape in one transaction.
//
//   palmor-prdn-bench [--data=DIR] [--runs=N]     (default bench-data-prdn, 5 runs)
//
// scripts/bench calls it as a Google Benchmark program: --benchmark_list_tests prepares the data
// and names the figures, PrdnFillWholeYear and ConsFillWholeYear, which a call each measures. With
// PRDN_BENCH_PRINT set, the production report's detail report is then printed to text and PDF.
// The installation is report_data.h's, in a folder of its own; every product gets a bill of three
// inputs, and the weighted-average ledger is built.
#include "generate.h"
#include "report_data.h"

#include "platform/report/job.h"

#include "core/globals.h"
#include "core/wtrate.h"
#include "reports/production/productionreports.h"
#include "setup/installation.h"

#include <QGuiApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <algorithm>
#include <cstdio>
#include <sqlite3.h>

namespace {

// Every product gets a bill of three inputs, once.
bool prepare(const Books& books)
{
    db::Error e;
    // The consumption report values its lines from the ledger.
    if (books.year.scalar(QStringLiteral("SELECT COUNT(*) FROM WTRate")).toLongLong() == 0) {
        std::fprintf(stderr, "building the weighted-average ledger ...\n");
        if (RecalcWTRates(books, {}, 0, &e) != RecalcResult::Done) {
            std::fprintf(stderr, "%s\n", qPrintable(e.description));
            return false;
        }
    }
    if (books.masters.scalar(QStringLiteral("SELECT COUNT(*) FROM BOM1")).toLongLong() > 0)
        return true;
    std::fprintf(stderr, "making the bills ...\n");
    db::Transaction t(books.masters);
    if (!t.active()
        || books.masters.exec(QStringLiteral("INSERT INTO BOM1 (BOM1Id, NewId, DocDate, OPPrdId, OpQty) "
                                          "SELECT PrdId, NewID, '2024-04-01', PrdId, 2 FROM PrdMst"),
                           {}, &e)
            < 0
        || books.masters.exec(QStringLiteral("INSERT INTO BOM2 (BOM1Id, SrNo, IPPrdId, IPQty) "
                                             "SELECT P.PrdId, K.k, (P.PrdId * 7919 + K.k * 104729) % (SELECT MAX(PrdId) FROM PrdMst) + 1, K.k "
                                             "FROM PrdMst P, (SELECT 1 AS k UNION ALL SELECT 2 UNION ALL SELECT 3) K"),
                              {}, &e)
               < 0
        || !t.commit()) {
        std::fprintf(stderr, "%s\n", qPrintable(e.description + t.error().description));
        return false;
    }
    return true;
}

const prdnreport::PrdnChoice kYear{benchdata::firstDay(), benchdata::lastDay()};

// The report of the run written to a text and a PDF file (detail template), in ms; -1 on failure.
double printed(const Books& books, const reportrun::ReportRun& run, const char* extension)
{
    report::ReportJob job;
    ApplyReportRequest(job, prdnreport::PrdnReport(books, run, kYear, true, {}));
    job.setDestination(report::Destination::File);
    job.setPrintFileName(QDir(books.appPath).filePath(QStringLiteral("prdn-bench.") + QLatin1String(extension)));
    QElapsedTimer t;
    t.start();
    if (!job.run()) {
        std::fprintf(stderr, "%s\n", qPrintable(job.lastError()));
        return -1;
    }
    return t.nsecsElapsed() / 1e6;
}

double g_text = 0, g_pdf = 0;

// The production report's run as the dialog makes it, in ms (-1 on failure), with the rows it
// wrote; `print`: its report printed from the run too. With PRDN_BENCH_STEPS set, the time of each
// step of the fill.
benchdata::Timed fill(const Books& books, bool print = false)
{
    return benchdata::timedFill(
        books, prdnreport::PrdnTables(), [](reportrun::RunWriter& w) { return prdnreport::FillPrdn(w, kYear); },
        [print](const Books& books, const reportrun::ReportRun& run, benchdata::Timed* out) {
            out->rows = books.work.scalar(QStringLiteral("SELECT (SELECT COUNT(*) FROM Prdn1 WHERE ReportId = ?) + "
                                                         "(SELECT COUNT(*) FROM Prdn2 WHERE ReportId = ?)"),
                                          {run.id(), run.id()})
                            .toLongLong();
            // The raw queries' checksum over the run's rows: receipt and issue rates, the party stock of
            // each product, the requirement.
            std::fprintf(stderr, "  fill checksum %.3f\n",
                         books.work
                             .scalar(QStringLiteral("SELECT (SELECT TOTAL(Rate) FROM Prdn1 WHERE ReportId = ?) "
                                                    "+ (SELECT TOTAL(Rate) + TOTAL(BOMQty) FROM Prdn2 WHERE ReportId = ?) "
                                                    "+ (SELECT TOTAL(S) FROM (SELECT MAX(OpStk) AS S FROM Prdn2 WHERE ReportId = ? "
                                                    "GROUP BY PrdId))"),
                                     {run.id(), run.id(), run.id()})
                             .toDouble());
            if (print) {
                g_text = printed(books, run, "txt");
                g_pdf = printed(books, run, "pdf");
            }
        },
        "PRDN_BENCH_STEPS");
}

// The consumption report's run, in ms (-1 on failure), with the rows it wrote.
benchdata::Timed fillCons(const Books& books)
{
    return benchdata::timedFill(
        books, prdnreport::ConsTables(), [](reportrun::RunWriter& w) { return prdnreport::FillCons(w, {kYear.from, kYear.to}); },
        [](const Books& books, const reportrun::ReportRun& run, benchdata::Timed* out) {
            out->rows = books.work.scalar(QStringLiteral("SELECT COUNT(*) FROM Cons WHERE ConsId = ?"), {run.id()}).toLongLong();
            std::fprintf(stderr, "  fill checksum %.3f\n",
                         books.work.scalar(QStringLiteral("SELECT SUM(Rate) FROM Cons WHERE ConsId = ?"), {run.id()}).toDouble());
        });
}

// The production report's rows as the report defines them, for the whole year in house: each
// receipt-from-production line numbered in date order with its accepted quantity; each issue line
// with the stock lying with the party at the start; what the bills of the receipts' products call
// for per input, on the input's first issue line with the number of the last receipt that needs it,
// or on a line of its own when the input was not issued. Read once each through the kinds' date
// index (SP_Date) and the lines by header (SPDet_SPId), into keyed temporary tables: the receipts
// by number (and summed per product before the bills are joined), the issues by their place in
// date order, each product's first issue line (the first insert of a product wins), the party's
// opening stock and the requirement by product.
benchdata::Baseline prdnBaseline()
{
    const QByteArray lines = "FROM y.SP H JOIN y.SPDet L ON L.SPId = H.SPId LEFT JOIN m.PrdMst P ON P.PrdId = L.PrdId "
                             "WHERE H.NewID = 1 AND H.OldId = 1 AND H.DocDate BETWEEN '2024-04-01' AND '2025-03-31' ";
    const QByteArray order = "H.DocDate, H.SPId, L.SrNo, L.SPDetId";
    const QByteArray row = "(Id INTEGER PRIMARY KEY, DocDate TEXT, DocNo TEXT, PrdId INTEGER, PrdName TEXT, Qty REAL, Rate REAL)";
    const QByteArray numbered = "SELECT row_number() OVER (ORDER BY " + order + "), H.DocDate, COALESCE(H.DocPref, '') || "
                                "COALESCE(H.DocNo, 0), L.PrdId, COALESCE(P.PrdName, ''), ";
    // The keyed tables hold every receipt and issue line of the year (about 15 MB at 1 M lines):
    // kept in memory, they are not spilled to a temporary file past the 2 MB cache.
    return {{{}, {}, {}, "PRAGMA temp_store = MEMORY"},
            {{}, {}, {}, "CREATE TEMP TABLE BenchPrdnRct " + row},
            {{}, {}, {}, "INSERT INTO temp.BenchPrdnRct " + numbered + "CASE WHEN H.DocId = 182 THEN L.Qty ELSE L.Qty3 END, "
                             "L.Rate " + lines + "AND H.DocId IN (180, 182) ORDER BY " + order},
            {{}, {}, {}, "CREATE TEMP TABLE BenchPrdnIsu " + row},
            {{}, {}, {}, "INSERT INTO temp.BenchPrdnIsu " + numbered + "L.Qty, L.Rate " + lines + "AND H.DocId IN (179, 181) ORDER BY "
                             + order},
            {{}, {}, {}, "CREATE TEMP TABLE BenchPrdnFirst (PrdId INTEGER PRIMARY KEY, Id INTEGER)"},
            {{}, {}, {}, "INSERT OR IGNORE INTO temp.BenchPrdnFirst SELECT PrdId, Id FROM temp.BenchPrdnIsu ORDER BY Id"},
            {{}, {}, {}, "CREATE TEMP TABLE BenchPrdnOp (PrdId INTEGER PRIMARY KEY, Q REAL)"},
            {{}, {}, {}, "INSERT INTO temp.BenchPrdnOp SELECT PrdId, SUM(Qty) FROM y.OpStkPrty WHERE NewId = 1 AND OldId = 1 "
                             "AND ActId = 0 GROUP BY PrdId"},
            {{}, {}, {}, "CREATE TEMP TABLE BenchPrdnNeed (PrdId INTEGER PRIMARY KEY, Need REAL, Last INTEGER, First INTEGER)"},
            {{}, {}, {}, "INSERT INTO temp.BenchPrdnNeed SELECT B2.IPPrdId, SUM(R.Q * B2.IPQty / CASE WHEN B1.OpQty = 0 THEN 1 "
                             "ELSE B1.OpQty END), MAX(R.L), MIN(R.F * 1000000 + B2.SrNo) FROM (SELECT PrdId, SUM(Qty) AS Q, "
                             "MAX(Id) AS L, MIN(Id) AS F FROM temp.BenchPrdnRct GROUP BY PrdId) R JOIN m.BOM1 B1 ON B1.NewId = 1 "
                             "AND B1.OPPrdId = R.PrdId AND B1.DocDate <= '2024-04-01' JOIN m.BOM2 B2 ON B2.BOM1Id = B1.BOM1Id "
                             "GROUP BY B2.IPPrdId"},
            {QStringLiteral("Prdn1"), QStringLiteral("ReportId"), "Id1, DocDate, DocNo, PrdId, PrdName, Qty, Rate",
             "SELECT * FROM temp.BenchPrdnRct ORDER BY Id"},
            {QStringLiteral("Prdn2"), QStringLiteral("ReportId"), "Id1, DocDate, DocNo, PrdId, PrdName, OpStk, RctQty, Qty, Rate, BOMQty",
             "SELECT CASE WHEN F.Id IS NOT NULL THEN COALESCE(N.Last, 0) ELSE 0 END, I.DocDate, I.DocNo, I.PrdId, I.PrdName, "
             "COALESCE(S.Q, 0), COALESCE(S.Q, 0), I.Qty, I.Rate, CASE WHEN F.Id IS NOT NULL THEN COALESCE(N.Need, 0) ELSE 0 END "
             "FROM temp.BenchPrdnIsu I LEFT JOIN temp.BenchPrdnFirst F ON F.PrdId = I.PrdId AND F.Id = I.Id "
             "LEFT JOIN temp.BenchPrdnOp S ON S.PrdId = I.PrdId LEFT JOIN temp.BenchPrdnNeed N ON N.PrdId = I.PrdId ORDER BY I.Id"},
            {QStringLiteral("Prdn2"), QStringLiteral("ReportId"), "Id1, DocDate, DocNo, PrdId, PrdName, OpStk, RctQty, Qty, Rate, BOMQty",
             "SELECT N.Last, '2024-04-01', ' ', N.PrdId, COALESCE(P.PrdName, ''), NULL, NULL, 0, NULL, N.Need "
             "FROM temp.BenchPrdnNeed N LEFT JOIN m.PrdMst P ON P.PrdId = N.PrdId "
             "WHERE NOT EXISTS (SELECT 1 FROM temp.BenchPrdnFirst F WHERE F.PrdId = N.PrdId) ORDER BY N.First"}};
}

// The consumption report's rows: each line of an issue to production or a dispatch for processing
// of the year, valued at its product's weighted-average rate of the document's day (the newest
// ledger row on or before it; 0 without one).
benchdata::Baseline consBaseline()
{
    return {{QStringLiteral("Cons"), QStringLiteral("ConsId"), "Date, number, PrdId, Qty, Rate",
             "SELECT H.DocDate, COALESCE(H.DocPref, '') || COALESCE(H.DocNo, 0), L.PrdId, L.Qty, "
             "COALESCE((SELECT W.WTRate FROM y.WTRate W WHERE W.NewID = 1 AND W.PrdId = L.PrdId AND W.WTDate <= H.DocDate "
             "ORDER BY W.WTDate DESC LIMIT 1), 0) FROM y.SPDet L JOIN y.SP H ON H.SPId = L.SPId "
             "WHERE H.NewID = 1 AND H.OldId = 1 AND H.DocDate BETWEEN '2024-04-01' AND '2025-03-31' AND H.DocId IN (130, 179) "
             "ORDER BY H.DocDate, H.SPId, L.SrNo, L.SPDetId"}};
}

// The fill against its baseline's two forms, `runs` times each in turn; false when a step fails.
bool againstBaseline(const Books& books, int runs, int first, const char* what, const QList<reportrun::WorkTable>& tables,
                     const reportrun::Fill& fillOf, const benchdata::Baseline& base, const std::function<benchdata::Timed()>& timed)
{
    if (!benchdata::makeBaselineTables(books, base) || !benchdata::fillAgreesWithBaseline(books, tables, fillOf, base, what))
        return false;
    benchdata::WayTimes times;
    qint64 rows = 0;
    if (!benchdata::compareWays(runs,
                                {[&] {
                                     const benchdata::Timed t = timed();
                                     rows = t.rows;
                                     return t;
                                 },
                                 [&] { return benchdata::baselineRead(books, base); },
                                 [&] { return benchdata::baselineWrite(books, base); }},
                                &times, first))
        return false;
    benchdata::clearBaselineTables(books, base);
    benchdata::printAgainstBaseline(what, times, rows);
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    // The PDF is drawn with fonts: a GUI application, without a screen.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const benchdata::ReportArguments args = benchdata::parseReportArguments(argc, argv, QStringLiteral("bench-data-prdn"));
    Books books;
    if (const auto done = benchdata::startRunner(args, &books, prepare, {"PrdnFillWholeYear", "ConsFillWholeYear"}))
        return *done;
    if (benchdata::wanted(args, "Cons")
        && !againstBaseline(books, args.runs, args.first, "consumption report, whole year", prdnreport::ConsTables(),
                            [](reportrun::RunWriter& w) { return prdnreport::FillCons(w, {kYear.from, kYear.to}); }, consBaseline(),
                            [&] { return fillCons(books); }))
        return 1;
    if (!benchdata::wanted(args, "Prdn"))
        return 0;
    // The report printed once, from a last run of its own.
    int runs = 0;
    if (!againstBaseline(books, args.runs, args.first, "production report, whole year, in house", prdnreport::PrdnTables(),
                         [](reportrun::RunWriter& w) { return prdnreport::FillPrdn(w, kYear); }, prdnBaseline(),
                         [&] { return fill(books, ++runs > args.runs); }))
        return 1;
    if (!qEnvironmentVariableIsSet("PRDN_BENCH_PRINT"))
        return 0;
    fill(books, true);
    std::printf("its detail report: text %.0f ms, PDF %.0f ms\n", g_text, g_pdf);
    return 0;
}
