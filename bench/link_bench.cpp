// The pending link report's fill over a year of 1,000,000 offered lines against a baseline of the
// same rows in two forms: read to the last row through the C interface, and written into tables of
// the work tables' shape in one transaction.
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
    if (!t.active()) {
        std::fprintf(stderr, "%s\n", qPrintable(t.error().description));
        return false;
    }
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

// The report's rows as its definition gives them, for the period: one row per offer of the link
// dated in it, numbered in the offers' order, with its source document's marks, party and number
// (every offer here is of a stock document); and one per offer and product still pending, what
// the offer holds less what was drawn against its source document in the period, with the rate of
// the offer's first line of the product, numbered by offer, first line and product.
benchdata::Baseline baseline()
{
    const QByteArray offers = "SELECT row_number() OVER (ORDER BY L.LnkNew1Id) AS TrnId, L.LnkNew1Id AS Offer, L.TrnId AS Source, "
                              "upper(trim(L.DocType)) AS DocType, L.DocPref AS DocPref, L.DocNo AS DocNo, L.DocDate AS DocDate "
                              "FROM y.LnkNew1 L WHERE L.AgQDefId = 990 AND L.NewID = 1 AND L.DocDate BETWEEN '2024-04-01' AND '2025-03-31'";
    const QByteArray header =
        "SELECT O.TrnId, COALESCE(S.IdMark1, ''), COALESCE(S.IdMark2, ''), "
        "COALESCE(CASE WHEN COALESCE(S.CustId, 0) = 0 THEN S.Act1Id ELSE S.CustId END, 0), "
        "COALESCE(O.DocPref, '') || COALESCE(O.DocNo, 0), O.DocDate, O.Offer FROM (" + offers + ") O "
        "LEFT JOIN y.SP S ON O.DocType = '1' AND S.SPId = O.Source ORDER BY O.TrnId";
    const QByteArray lines =
        "WITH O AS MATERIALIZED (" + offers + "), "
        "Held AS MATERIALIZED (SELECT O.TrnId AS TrnId, O.Offer AS Offer, O.Source AS Source, O.DocType AS DocType, N.PrdId AS PrdId, "
        "  SUM(N.Qty) AS Qty, MIN(N.SrNo) AS FirstSr FROM O JOIN y.LnkNew2 N ON N.LnkNew1Id = O.Offer GROUP BY O.TrnId, N.PrdId), "
        "Taken AS MATERIALIZED (SELECT T2.TrnId AS Source, upper(trim(T2.DocType)) AS DocType, T3.PrdId AS PrdId, SUM(T3.Qty) AS Qty "
        "  FROM y.LnkTrn1 T1 JOIN y.LnkTrn2 T2 ON T2.LnkTrn1Id = T1.LnkTrn1Id JOIN y.LnkTrn3 T3 ON T3.LnkTrn2Id = T2.LnkTrn2Id "
        "  WHERE T2.AgQDefId = 990 AND T2.NewID = 1 AND T1.DocDate BETWEEN '2024-04-01' AND '2025-03-31' GROUP BY 1, 2, 3), "
        "Pending AS (SELECT H.TrnId AS TrnId, H.Offer AS Offer, H.PrdId AS PrdId, H.FirstSr AS FirstSr, "
        "  round(H.Qty - COALESCE(T.Qty, 0), 9) AS Qty FROM Held H "
        "  LEFT JOIN Taken T ON T.Source = H.Source AND T.DocType = H.DocType AND T.PrdId = H.PrdId) "
        "SELECT row_number() OVER (ORDER BY P.TrnId, P.FirstSr, P.PrdId), P.TrnId, P.PrdId, P.Qty, "
        "COALESCE((SELECT N.Rate FROM y.LnkNew2 N WHERE N.LnkNew1Id = P.Offer AND N.PrdId = P.PrdId ORDER BY N.SrNo, N.LnkNew2Id LIMIT 1), 0) "
        "FROM Pending P WHERE P.Qty > 0 ORDER BY P.TrnId, P.FirstSr, P.PrdId";
    return {{QStringLiteral("TrnTmp"), QStringLiteral("TmpId"), "TrnId, IdMark1, IdMark2, ActId, OrdNo, DocDate, LnkNew1Id", header},
            {QStringLiteral("TrnDetTmp"), QStringLiteral("TmpId"), "TrnDetTmpId, TrnId, PrdId, Qty, Rate", lines}};
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const benchdata::ReportArguments args = benchdata::parseReportArguments(argc, argv, QStringLiteral("bench-data-prdn"));
    Books books;
    if (const auto done = benchdata::startRunner(args, &books, prepare, {"PendLinkWholeYear"}))
        return *done;
    const links::LinkChoice c = year();
    const benchdata::Baseline base = baseline();
    if (!benchdata::makeBaselineTables(books, base)
        || !benchdata::fillAgreesWithBaseline(books, links::LinkTables(), [&](reportrun::RunWriter& w) { return links::FillLinkReport(w, c); },
                                              base, "pending link report"))
        return 1;
    benchdata::WayTimes times;
    qint64 rows = 0;
    if (!benchdata::compareWays(args.runs,
                                {[&] {
                                     const benchdata::Timed t = fill(books);
                                     rows = t.rows;
                                     return t;
                                 },
                                 [&] { return benchdata::baselineRead(books, base); },
                                 [&] { return benchdata::baselineWrite(books, base); }},
                                &times))
        return 1;
    benchdata::clearBaselineTables(books, base);
    benchdata::printAgainstBaseline("pending link report, whole year", times, rows);
    return 0;
}
