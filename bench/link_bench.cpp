// The pending link report's fill over a year of 1,000,000 offered lines against the raw SQLite
// query of the same figures, read to its last row through the C interface.
//
//   palmor-link-bench [--data=DIR] [--runs=N]     (default bench-data-prdn, 5 runs)
//
// scripts/bench calls it as a Google Benchmark program: --benchmark_list_tests prepares the data
// and names the figure, PendLinkWholeYear, which a call measures. The installation is
// report_data.h's; every stock document of the year becomes a link offer of its lines under one
// link (made once), and a drawing document takes every line of nine offers in ten whole, and half
// of every line of the tenth, ten days after the offer.
#include "generate.h"
#include "report_data.h"

#include "reports/links/linkreports.h"

#include <QCoreApplication>
#include <algorithm>
#include <cstdio>
#include <sqlite3.h>

namespace {

constexpr qint64 kLink = 990;

bool prepare(const Books& books)
{
    if (books.year.scalar(QStringLiteral("SELECT COUNT(*) FROM LnkNew1 WHERE AgQDefId = ?"), {kLink}).toLongLong() > 0)
        return true;
    std::fprintf(stderr, "making the link offers and drawing documents ...\n");
    db::Error e;
    if (books.masters.exec(QStringLiteral("INSERT OR IGNORE INTO AgQDef (AgQDefId, NewID, LinkName, DocType1, DocId1, DocType2, DocId2) "
                                          "VALUES (?, 1, 'BENCH LINK', '1', 0, '1', 128)"),
                           {kLink}, &e)
        < 0) {
        std::fprintf(stderr, "%s\n", qPrintable(e.description));
        return false;
    }
    db::Transaction t(books.year);
    const QString statements[] = {
        QStringLiteral("INSERT INTO LnkNew1 (LnkNew1Id, NewID, OldId, AgQDefId, DocType, TrnId, DocId, DocPref, DocNo, DocDate, ActId) "
                       "SELECT SPId, NewID, OldId, 990, '1', SPId, DocId, DocPref, DocNo, DocDate, Act1Id FROM SP"),
        QStringLiteral("INSERT INTO LnkNew2 (LnkNew2Id, LnkNew1Id, SrNo, PrdId, Qty, Rate) "
                       "SELECT SPDetId, SPId, SrNo, PrdId, Qty, Rate FROM SPDet"),
        QStringLiteral("INSERT INTO LnkTrn1 (LnkTrn1Id, NewID, OldId, AgQDefId, DocType, DocDate) "
                       "SELECT SPId, NewID, OldId, 990, '1', date(DocDate, '+10 days') FROM SP"),
        QStringLiteral("INSERT INTO LnkTrn2 (LnkTrn2Id, LnkTrn1Id, NewID, OldId, AgQDefId, DocType, TrnId) "
                       "SELECT SPId, SPId, NewID, OldId, 990, '1', SPId FROM SP"),
        QStringLiteral("INSERT INTO LnkTrn3 (LnkTrn3Id, LnkTrn2Id, LnkTrn1Id, SrNo, PrdId, Qty) "
                       "SELECT SPDetId, SPId, SPId, SrNo, PrdId, CASE WHEN SPId % 10 = 0 THEN Qty / 2 ELSE Qty END FROM SPDet"),
    };
    for (const QString& sql : statements)
        if (books.year.exec(sql, {}, &e) < 0) {
            std::fprintf(stderr, "%s\n", qPrintable(e.description));
            return false;
        }
    if (!t.commit()) {
        std::fprintf(stderr, "%s\n", qPrintable(t.error().description));
        return false;
    }
    return true;
}

links::LinkChoice year()
{
    links::LinkChoice c;
    c.agQDefId = kLink;
    c.from = benchdata::firstDay();
    c.to = benchdata::lastDay();
    return c;
}

// The run as the dialog makes it, in ms (-1 on failure), with the lines it wrote. With
// LINK_BENCH_STEPS set, the time of each step of the fill.
benchdata::Timed fill(const Books& books)
{
    const links::LinkChoice c = year();
    return benchdata::timedFill(
        books, links::LinkTables(), [&](reportrun::RunWriter& w) { return links::FillLinkReport(w, c); },
        [](const Books& books, const reportrun::ReportRun& run, benchdata::Timed* out) {
            out->rows = books.work.scalar(QStringLiteral("SELECT COUNT(*) FROM TrnDetTmp WHERE TmpId = ?"), {run.id()}).toLongLong();
            std::fprintf(stderr, "  fill checksum %.3f\n",
                         books.work.scalar(QStringLiteral("SELECT SUM(Qty) FROM TrnDetTmp WHERE TmpId = ?"), {run.id()}).toDouble());
        },
        "LINK_BENCH_STEPS");
}

// The same figures by one plain statement: every offer of the period with its source document,
// per product what it holds less what was drawn in the period, and the first line's rate.
benchdata::Timed raw(const Books& books)
{
    const QByteArray sql =
        "WITH Offered AS MATERIALIZED (SELECT L.LnkNew1Id AS Offer, L.TrnId AS TrnId, L.DocType AS DocType, "
        "  COALESCE(S.Act1Id, 0) AS ActId, N.PrdId AS PrdId, SUM(N.Qty) AS Qty, MIN(N.SrNo) AS FirstSr "
        "  FROM y.LnkNew1 L LEFT JOIN y.SP S ON S.SPId = L.TrnId JOIN y.LnkNew2 N ON N.LnkNew1Id = L.LnkNew1Id "
        "  WHERE L.AgQDefId = 990 AND L.NewID = 1 AND L.DocDate >= '2024-04-01' AND L.DocDate < '2025-04-01' "
        "  GROUP BY L.LnkNew1Id, N.PrdId), "
        "Drawn AS MATERIALIZED (SELECT T2.TrnId AS TrnId, T2.DocType AS DocType, T3.PrdId AS PrdId, SUM(T3.Qty) AS Qty "
        "  FROM y.LnkTrn2 T2 JOIN y.LnkTrn1 T1 ON T1.LnkTrn1Id = T2.LnkTrn1Id JOIN y.LnkTrn3 T3 ON T3.LnkTrn2Id = T2.LnkTrn2Id "
        "  WHERE T2.AgQDefId = 990 AND T2.NewID = 1 AND T1.DocDate >= '2024-04-01' AND T1.DocDate < '2025-04-01' "
        "  GROUP BY T2.TrnId, T2.DocType, T3.PrdId) "
        "SELECT O.Offer, O.ActId, O.PrdId, (SELECT N.Rate FROM y.LnkNew2 N WHERE N.LnkNew1Id = O.Offer AND N.PrdId = O.PrdId "
        "  ORDER BY N.SrNo LIMIT 1), O.Qty - COALESCE(D.Qty, 0) FROM Offered O "
        "LEFT JOIN Drawn D ON D.TrnId = O.TrnId AND D.DocType = O.DocType AND D.PrdId = O.PrdId "
        "WHERE O.Qty - COALESCE(D.Qty, 0) > 0 ORDER BY O.Offer, O.FirstSr";
    benchdata::Timed out;
    out.ms = benchdata::stepRawQueries(books, {sql}, [](sqlite3_stmt* st) { return sqlite3_column_double(st, 4); }, &out.rows,
                                       &out.checksum);
    std::fprintf(stderr, "  raw checksum %.3f\n", out.checksum);
    return out;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const benchdata::ReportArguments args = benchdata::parseReportArguments(argc, argv, QStringLiteral("bench-data-prdn"));
    Books books;
    if (const auto done = benchdata::startRunner(args, &books, prepare, {"PendLinkWholeYear"}))
        return *done;
    benchdata::Comparison c;
    if (!benchdata::compareRuns(args.runs, [&](int) { return fill(books); }, [&](int) { return raw(books); }, &c))
        return 1;
    const double f = benchdata::median(c.first), r = benchdata::median(c.second);
    std::printf("pending link report, whole year: fill %.0f ms (%lld lines written), raw query %.0f ms (%lld rows read), %.2fx\n", f,
                static_cast<long long>(c.lastFirst.rows), r, static_cast<long long>(c.lastSecond.rows), f / r);
    return 0;
}
