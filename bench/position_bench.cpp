// The stock position's and the stock valuation's fills over a year of 1,000,000 stock lines and
// 20,000 products against the raw SQLite aggregate of the same figures, read to the last row
// through the C interface; and the position's first preview page at that size.
//
//   palmor-position-bench [--data=DIR] [--runs=N]     (default bench-data-stock, 5 runs)
//
// scripts/bench calls it as a Google Benchmark program: --benchmark_list_tests prepares the data
// and names the figures, StkPosFillYearEnd, StkValFillYearEnd and StkPosFirstPreviewPage, which a
// call each measures.
// The installation is report_data.h's with its products spread over 200 sub groups (every one
// ticked); each product gets a minimum and a maximum level (some none), so the shortfall and the
// excess have figures. Each preparation first checks that the position's and the valuation's
// stock of every product are the stock routines'; each timed pair checks that the fill and the raw
// aggregate give the same checksum.
#include "generate.h"
#include "report_data.h"

#include "core/globals.h"
#include "core/stock.h"
#include "platform/report/ui/reportcontrol.h"
#include "reports/common/printrequests.h"
#include "reports/stock/position.h"
#include "reports/stock/stockfill.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QPointer>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <sqlite3.h>

namespace {

const QDate kDate = benchdata::lastDay();

// Levels on most products, once: a minimum on six in seven, a maximum on four in five.
bool prepareLevels(const Books& books)
{
    if (books.masters.scalar(QStringLiteral("SELECT COUNT(*) FROM PrdMst WHERE PrdMinLevel > 0")).toLongLong() > 0)
        return true;
    std::fprintf(stderr, "setting the products' levels ...\n");
    db::Error e;
    db::Transaction t(books.masters);
    const bool ok = books.masters.exec(QStringLiteral("UPDATE PrdMst SET PrdMinLevel = (PrdId % 7) * 40, "
                                                      "PrdMaxLevel = CASE WHEN PrdId % 5 = 0 THEN 0 ELSE 150 + (PrdId % 11) * 30 END"),
                                       {}, &e)
            >= 0
        && t.commit();
    if (!ok)
        std::fprintf(stderr, "%s\n", qPrintable(e.description + t.error().description));
    return ok;
}

stockreport::StkPosChoice positionChoice()
{
    stockreport::StkPosChoice c;
    c.date = kDate;
    for (int g = 0; g < 200; ++g)
        c.products.subGroups << 1000 + g;
    c.filter = stockreport::PositionFilter::All;
    return c;
}

stockreport::StkValChoice valuationChoice()
{
    stockreport::StkValChoice c;
    c.date = kDate;
    c.rate = stockreport::RateBasis::LastPurchase; // with both fallbacks
    return c;
}

// The fill of each figure and its checksum over the run's rows.
struct Figure {
    const char* name;
    QList<reportrun::WorkTable> tables;
    std::function<bool(reportrun::RunWriter&)> fill;
    QString stock;    // the run's (PrdId, stock) per product
    QString checksum; // COUNT(*), the checksum
};

Figure position()
{
    const stockreport::StkPosChoice c = positionChoice();
    return {"StkPosFillYearEnd", stockreport::StkPosTables(), [c](reportrun::RunWriter& w) { return stockreport::FillStkPos(w, c); },
            QStringLiteral("SELECT PrdId, BalStk FROM StkPos WHERE StkPosId = ?"),
            QStringLiteral("SELECT COUNT(*), TOTAL(BalStk + 2 * MinLevel + 3 * Dificit + 5 * MaxLevel + 7 * OverStk "
                           "+ length(PrdCode) + length(PrdName) + length(PrdSubGrp) + length(PrdMnGrp) + length(Unit)) "
                           "FROM StkPos WHERE StkPosId = ?")};
}

Figure valuation()
{
    const stockreport::StkValChoice c = valuationChoice();
    return {"StkValFillYearEnd", stockreport::TempTbl1Tables(), [c](reportrun::RunWriter& w) { return stockreport::FillStkVal(w, c); },
            QStringLiteral("SELECT PrdId, BalQty FROM TempTbl1 WHERE TempTbl1Id = ?"),
            QStringLiteral("SELECT COUNT(*), TOTAL(PrdGrpId + 2 * BalQty + 3 * Rate + 5 * BalQty * Rate + TotQty) "
                           "FROM TempTbl1 WHERE TempTbl1Id = ?")};
}

// Before timing: every product's stock in the run is the routines' (the set-based form for all,
// the per-product routine for every 200th product).
bool agrees(const Books& books, const Figure& fig)
{
    reportrun::ReportRun run(fig.tables);
    db::Error e;
    if (run.run(books, fig.fill, {}, &e) != reportrun::RunOutcome::Done) {
        std::fprintf(stderr, "the fill failed: %s\n", qPrintable(e.description));
        return false;
    }
    const QHash<qint64, double> cl = GetOpenCloseStockAll(books, kDate, kDate, QStringLiteral("CL"));
    int bad = 0, n = 0;
    for (const db::Row& r : books.work.all(fig.stock, {run.id()})) {
        const qint64 p = r.value(0).toLongLong();
        ++n;
        bool same = r.value(1).toDouble() == StockQty(cl.value(p));
        if (p % 200 == 0)
            same = same && r.value(1).toDouble() == StockQty(GetOpenCloseStock(books, kDate, kDate, p, QStringLiteral("CL")));
        if (!same && ++bad <= 5)
            std::fprintf(stderr, "product %lld: the run's stock is not the routine's\n", static_cast<long long>(p));
    }
    run.discard(books);
    std::fprintf(stderr, "%s: %d products checked against the stock routines, %d differ\n", fig.name, n, bad);
    return bad == 0 && n == 20000;
}

// The run as the dialog makes it, in ms (-1 on failure), with the checksum of its rows. With
// POSITION_BENCH_STEPS set, the time at which each step of the fill is done.
benchdata::Timed fill(const Books& books, const Figure& fig)
{
    return benchdata::timedFill(books, fig.tables, fig.fill, benchdata::countAndChecksum(fig.checksum), "POSITION_BENCH_STEPS");
}

// Each product's opening stock (O) and the grouped pass over the year's lines, receipts in,
// issues out (L).
QByteArray balances()
{
    const QByteArray rec = benchdata::kindList(stockkinds::receipts()), iss = benchdata::kindList(stockkinds::issues());
    return "O AS MATERIALIZED (SELECT PrdId, SUM(Qty) AS Q FROM y.OpStk WHERE NewId = 1 AND OldId = 1 GROUP BY PrdId), "
           "L AS MATERIALIZED (SELECT SF2.PrdId AS PrdId, TOTAL(CASE WHEN SF1.DocId IN (" + rec + ") THEN SF2.Qty WHEN SF1.DocId IN (" + iss
        + ") THEN -SF2.Qty END) AS Q FROM y.SF1 SF1 JOIN y.SF2 SF2 ON SF2.SF1Id = SF1.SF1Id WHERE SF1.NewID = 1 AND SF1.OldId = 1 "
          "AND SF1.DocDate >= '2024-04-01' AND SF1.DocDate <= '2025-03-31' GROUP BY SF2.PrdId) ";
}

// The balance per product of the company from those two.
QByteArray balanceOfEach()
{
    return ", B AS (SELECT P.PrdId AS PrdId, round(COALESCE(O.Q, 0) + COALESCE(L.Q, 0), 9) AS cl FROM m.PrdMst P "
          "LEFT JOIN O ON O.PrdId = P.PrdId LEFT JOIN L ON L.PrdId = P.PrdId WHERE P.NewID = 1) ";
}

// The same figures by one plain statement, every row stepped, in ms; the checksum the fill's
// query makes of the run's rows.
benchdata::Timed raw(const Books& books, bool isPosition)
{
    // Position: code, name, groups, unit, balance, levels, shortfall, excess over the maximum.
    const QByteArray pos = "WITH " + balances() + balanceOfEach()
        + "SELECT P.PrdId, B.cl, P.PrdMinLevel, CASE WHEN B.cl < P.PrdMinLevel THEN round(P.PrdMinLevel - B.cl, 9) ELSE 0 END, "
          "P.PrdMaxLevel, CASE WHEN NOT COALESCE(B.cl < P.PrdMinLevel, 0) AND B.cl > P.PrdMaxLevel THEN round(B.cl - P.PrdMaxLevel, 9) "
          "ELSE 0 END, trim(P.PrdCode), upper(trim(P.PrdName)), upper(trim(G.PrdGrpName)), upper(trim(MG.PrdGrpMnName)), "
          "U.UnitSName FROM B JOIN m.PrdMst P ON P.PrdId = B.PrdId LEFT JOIN m.PrdGrpMst G ON G.PrdGrpId = P.PrdGrpId "
          "LEFT JOIN m.PrdGrpMn MG ON MG.PrdGrpMnId = G.PrdGrpMnId LEFT JOIN m.UnitMst U ON U.UnitId = P.PrdUnit1Id";
    // Valuation: the group, the balance, the newest purchase line's rate (147 among them), else the
    // first opening-stock rate, else the newest line of kind 147.
    const auto last = benchdata::newestRateSql;
    // One grouped pass over the figures' rows: SQLite joins the small rate tables without an index
    // (a scan of each per product), which would time the join and not the figures.
    const QByteArray val = "WITH " + balances() + ", R1 AS MATERIALIZED (" + last(benchdata::kindList(stockreport::fill::kPurchaseKinds147))
        + "), R2 AS MATERIALIZED (SELECT PrdId, Rate FROM (SELECT PrdId, Rate, row_number() OVER (PARTITION BY PrdId ORDER BY OpStkId) AS N "
          "FROM y.OpStk WHERE DocId IN (84, 85, 98, 99) AND NewId = 1 AND OldId = 1) WHERE N = 1), R3 AS MATERIALIZED (" + last("147")
        + ") SELECT PrdId, MAX(G), round(TOTAL(Q), 9), COALESCE(NULLIF(MAX(R1), 0), NULLIF(MAX(R2), 0), MAX(R3), 0), 0 FROM ("
          "SELECT PrdId, COALESCE(PrdGrpId, 0) AS G, 0 AS Q, NULL AS R1, NULL AS R2, NULL AS R3 FROM m.PrdMst WHERE NewID = 1 "
          "UNION ALL SELECT PrdId, NULL, Q, NULL, NULL, NULL FROM O UNION ALL SELECT PrdId, NULL, Q, NULL, NULL, NULL FROM L "
          "UNION ALL SELECT PrdId, NULL, 0, COALESCE(Rate, 0), NULL, NULL FROM R1 "
          "UNION ALL SELECT PrdId, NULL, 0, NULL, COALESCE(Rate, 0), NULL FROM R2 "
          "UNION ALL SELECT PrdId, NULL, 0, NULL, NULL, Rate FROM R3) GROUP BY PrdId HAVING MAX(G) IS NOT NULL";
    benchdata::Timed out;
    out.ms = benchdata::stepRawQueries(books, {isPosition ? pos : val}, [isPosition](sqlite3_stmt* st) {
        if (!isPosition) {
            const double q = sqlite3_column_double(st, 2), r = sqlite3_column_double(st, 3);
            return sqlite3_column_double(st, 1) + 2 * q + 3 * r + 5 * q * r + sqlite3_column_double(st, 4);
        }
        double sum = sqlite3_column_double(st, 1) + 2 * sqlite3_column_double(st, 2) + 3 * sqlite3_column_double(st, 3)
            + 5 * sqlite3_column_double(st, 4) + 7 * sqlite3_column_double(st, 5);
        for (int c = 6; c <= 10; ++c) {
            sqlite3_column_text(st, c);
            sum += sqlite3_column_bytes(st, c);
        }
        return sum;
    }, &out.rows, &out.checksum);
    return out;
}

// The position's report in the preview as the dialog shows it, from a filled run: the time until
// its first page is drawn, and until the whole report is laid out; the page count.
struct Preview {
    double firstMs = -1, allMs = -1;
    int pages = 0;
};

Preview preview(const Books& books, const reportrun::ReportRun& run)
{
    Preview out;
    report::ReportControl cr;
    ApplyReportRequest(cr, stockreport::StkPosReport(books, run, kDate, std::nullopt));
    cr.setShowErrors(false);
    cr.setProgressHandler([](const QString&, int, int) { return true; });
    cr.setDestination(report::Destination::Window);
    QElapsedTimer t;
    QPointer<report::ReportPreview> shown;
    report::setPreviewPresenter([&](report::ReportPreview* p, const report::WindowOptions&) {
        out.firstMs = t.nsecsElapsed() / 1e6; // the preview has drawn its first page when it is made
        shown = p;
        return true;
    });
    t.start();
    if (!cr.run() || !shown) {
        std::fprintf(stderr, "the preview failed: %s\n", qPrintable(cr.lastError()));
        out.firstMs = -1;
        return out;
    }
    // The rest is laid out from the event loop.
    if (!shown->isComplete()) {
        QEventLoop loop;
        QObject::connect(shown, &report::ReportPreview::completed, &loop, &QEventLoop::quit);
        loop.exec();
    }
    out.allMs = t.nsecsElapsed() / 1e6;
    out.pages = shown->pageCount();
    delete shown;
    return out;
}

} // namespace

int main(int argc, char** argv)
{
    // The preview is a window: an application with widgets, without a screen.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const benchdata::ReportArguments args = benchdata::parseReportArguments(argc, argv, QStringLiteral("bench-data-stock"));
    Books books;
    const Figure figs[] = {position(), valuation()};
    if (const auto done = benchdata::startRunner(
            args, &books,
            [&figs](const Books& b) {
                return benchdata::spreadProductGroups(b) && prepareLevels(b) && agrees(b, figs[0]) && agrees(b, figs[1]);
            },
            {"StkPosFillYearEnd", "StkValFillYearEnd", "StkPosFirstPreviewPage"}))
        return *done;
    for (const Figure& fig : figs) {
        if (!benchdata::wanted(args, fig.name))
            continue;
        const bool isPosition = &fig == &figs[0];
        // The raw aggregate computes the same figures: the same rows, the same checksum.
        benchdata::Comparison c;
        if (!benchdata::compareRuns(args.runs, [&](int) { return fill(books, fig); }, [&](int) { return raw(books, isPosition); }, &c)
            || !benchdata::lastRunsAgree(c, 1e-6, fig.name, "fill", "raw aggregate"))
            return 1;
        const double f = benchdata::median(c.first), r = benchdata::median(c.second);
        std::printf("%s as on %s: fill %.0f ms (%lld rows written), raw aggregate %.0f ms (%lld rows read), %.2fx; checksum %.3f\n",
                    isPosition ? "stock position" : "stock valuation at the last purchase rate",
                    qPrintable(kDate.toString(Qt::ISODate)), f, static_cast<long long>(c.lastFirst.rows), r,
                    static_cast<long long>(c.lastSecond.rows), f / r, c.lastFirst.checksum);
        benchdata::printRuns(c.first, "fill", c.second, "raw");
    }
    if (benchdata::wanted(args, "StkPosFirstPreviewPage")) {
        reportrun::ReportRun run(figs[0].tables);
        db::Error e;
        if (run.run(books, figs[0].fill, {}, &e) != reportrun::RunOutcome::Done) {
            std::fprintf(stderr, "the fill failed: %s\n", qPrintable(e.description));
            return 1;
        }
        std::vector<double> first, whole;
        int pages = 0;
        for (int i = 0; i < args.runs; ++i) {
            const Preview p = preview(books, run);
            if (p.firstMs < 0)
                return 1;
            first.push_back(p.firstMs);
            whole.push_back(p.allMs);
            pages = p.pages;
        }
        run.discard(books);
        std::printf("stock position preview of 20,000 products: first page %.0f ms, whole report laid out %.0f ms (%d pages)\n",
                    benchdata::median(first), benchdata::median(whole), pages);
        benchdata::printRuns(first, "first page", whole, "whole");
    }
    return 0;
}
