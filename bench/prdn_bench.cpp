// The production report's fill over a year of 1,000,000 stock lines against the raw SQLite
// queries of the same figures (receipt lines, issue lines, the party stock of the issued products,
// what the bills of materials call for), read to their last row through the C interface; and the
// consumption report's fill against its raw query (the issue lines with their weighted-average rate).
//
//   palmor-prdn-bench [--data=DIR] [--runs=N]     (default bench-data-prdn, 5 runs)
//
// scripts/bench calls it as a Google Benchmark program: --benchmark_list_tests prepares the data
// and names the figures, PrdnFillWholeYear and ConsFillWholeYear, which a call each measures.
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
    if (books.masters.exec(QStringLiteral("INSERT INTO BOM1 (BOM1Id, NewId, DocDate, OPPrdId, OpQty) "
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

// The same figures read by plain statements: every row stepped, a checksum kept. `cons`: the
// consumption report's figures, else the production report's.
benchdata::Timed raw(const Books& books, bool cons = false)
{
    benchdata::Timed out;
    sqlite3* db = benchdata::openRaw(books);
    if (!db)
        return out;
    // The page cache of a run's own connection (which also bounds the memory a sort keeps).
    sqlite3_exec(db, "PRAGMA main.cache_size = -65536", nullptr, nullptr, nullptr);
    const QByteArray period = "WHERE SP.NewID = 1 AND SP.OldId = 1 AND SP.DocDate >= '2024-04-01' AND SP.DocDate < '2025-04-01' ";
    const QByteArray lines = "FROM y.SP SP JOIN y.SPDet D ON D.SPId = SP.SPId LEFT JOIN m.PrdMst P ON P.PrdId = D.PrdId " + period;
    const QByteArray consQuery[] = {
        "SELECT SP.DocDate, SP.DocPref || SP.DocNo, D.PrdId, D.Qty, COALESCE((SELECT W.WTRate FROM y.WTRate W "
        "WHERE W.NewID = SP.NewID AND W.PrdId = D.PrdId AND W.WTDate <= SP.DocDate ORDER BY W.WTDate DESC LIMIT 1), 0) "
            + lines + "AND SP.DocId IN (179, 130) ORDER BY SP.DocDate, SP.SPId, D.SrNo, D.SPDetId",
    };
    const QByteArray prdnQueries[] = {
        "SELECT row_number() OVER (ORDER BY SP.DocDate, SP.SPId, D.SrNo, D.SPDetId), SP.DocDate, "
        "SP.DocPref || SP.DocNo, D.PrdId, P.PrdName, D.Qty3, D.Rate "
            + lines + "AND SP.DocId IN (180, 182) ORDER BY SP.DocDate, SP.SPId, D.SrNo, D.SPDetId",
        "SELECT SP.DocDate, SP.DocPref || SP.DocNo, D.PrdId, P.PrdName, D.Qty, D.Rate " + lines
            + "AND SP.DocId IN (179, 181) ORDER BY SP.DocDate, SP.SPId, D.SrNo, D.SPDetId",
        "SELECT PrdId, SUM(Qty) FROM y.OpStkPrty WHERE NewId = 1 AND OldId = 1 AND ActId = 0 GROUP BY PrdId",
        "WITH R AS MATERIALIZED (SELECT D.PrdId AS PrdId, D.Qty3 AS Qty FROM y.SP SP JOIN y.SPDet D ON D.SPId = SP.SPId "
            + period + "AND SP.DocId IN (180, 182)) "
        "SELECT B2.IPPrdId, SUM(R.Qty * B2.IPQty / CASE WHEN B1.OpQty = 0 THEN 1 ELSE B1.OpQty END) FROM R "
        "JOIN m.BOM1 B1 ON B1.OPPrdId = R.PrdId AND B1.NewId = 1 AND B1.DocDate <= '2024-04-01' "
        "JOIN m.BOM2 B2 ON B2.BOM1Id = B1.BOM1Id GROUP BY B2.IPPrdId",
    };
    out.ms = benchdata::stepRawQueries(
        db, cons ? QList<QByteArray>(std::begin(consQuery), std::end(consQuery))
                 : QList<QByteArray>(std::begin(prdnQueries), std::end(prdnQueries)),
        [](sqlite3_stmt* st) { return sqlite3_column_double(st, sqlite3_column_count(st) - 1); }, &out.rows, &out.checksum);
    sqlite3_close(db);
    std::fprintf(stderr, "  raw checksum %.3f\n", out.checksum);
    return out;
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
    if (benchdata::wanted(args, "Cons")) {
        benchdata::Comparison c;
        if (!benchdata::compareRuns(args.runs, [&](int) { return fillCons(books); }, [&](int) { return raw(books, true); }, &c))
            return 1;
        const double f = benchdata::median(c.first), r = benchdata::median(c.second);
        std::printf("consumption report, whole year: fill %.0f ms (%lld rows written), raw query %.0f ms "
                    "(%lld rows read), %.2fx\n",
                    f, static_cast<long long>(c.lastFirst.rows), r, static_cast<long long>(c.lastSecond.rows), f / r);
    }
    if (!benchdata::wanted(args, "Prdn"))
        return 0;
    // The report printed once, from the last run.
    benchdata::Comparison c;
    if (!benchdata::compareRuns(args.runs, [&](int i) { return fill(books, i == args.runs - 1); }, [&](int) { return raw(books); }, &c))
        return 1;
    const double f = benchdata::median(c.first), r = benchdata::median(c.second);
    std::printf("production report, whole year, in house: fill %.0f ms (%lld rows written), raw queries %.0f ms "
                "(%lld rows read), %.2fx\n",
                f, static_cast<long long>(c.lastFirst.rows), r, static_cast<long long>(c.lastSecond.rows), f / r);
    std::printf("its detail report: text %.0f ms, PDF %.0f ms\n", g_text, g_pdf);
    return 0;
}
