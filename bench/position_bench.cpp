// The stock position's and the stock valuation's fills over a year of 1,000,000 stock lines and
// 20,000 products against a baseline of the same rows in two forms (read to the last row through
// the C interface, and written into a table of the work table's shape in one transaction); and the
// position's first preview page at that size.
//
//   palmor-position-bench [--data=DIR] [--runs=N]     (default bench-data-stock, 5 runs)
//
// scripts/bench calls it as a Google Benchmark program: --benchmark_list_tests prepares the data
// and names the figures, StkPosFillYearEnd, StkValFillYearEnd and StkPosFirstPreviewPage, which a
// call each measures.
// The installation is report_data.h's with its products spread over 200 sub groups (every one
// ticked); each product gets a minimum and a maximum level (some none), so the shortfall and the
// excess have figures. Each preparation first checks that the position's and the valuation's
// stock of every product are the stock routines', and that the fill writes the baseline's rows.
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
    const bool ok = t.active()
        && books.masters.exec(QStringLiteral("UPDATE PrdMst SET PrdMinLevel = (PrdId % 7) * 40, "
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

// Each product's stock at the year's end as the reports define it: the opening stock and the
// year's stock lines, receipts in and issues out (B: PrdId, Cl, every product of the company). The
// lines carry their header's company, year, date and kind: SF2_Stock alone, in product order.
QByteArray closingStock()
{
    const QByteArray rec = benchdata::kindList(stockkinds::receipts()), iss = benchdata::kindList(stockkinds::issues());
    return "O AS MATERIALIZED (SELECT PrdId, SUM(Qty) AS Q FROM y.OpStk WHERE NewId = 1 AND OldId = 1 GROUP BY PrdId), "
           "L AS MATERIALIZED (SELECT L.PrdId AS PrdId, TOTAL(CASE WHEN L.HdDocId IN (" + rec + ") THEN L.Qty ELSE -L.Qty END) AS Q "
           "FROM y.SF2 L WHERE L.HdNewID = 1 AND L.HdOldId = 1 AND L.HdDate BETWEEN '2024-04-01' AND '"
        + kDate.toString(Qt::ISODate).toLatin1() + "' AND L.HdDocId IN (" + rec + "," + iss + ") GROUP BY L.PrdId), "
          "B AS MATERIALIZED (SELECT P.PrdId AS PrdId, round(COALESCE(O.Q, 0) + COALESCE(L.Q, 0), 9) AS Cl FROM m.PrdMst P "
          "LEFT JOIN O ON O.PrdId = P.PrdId LEFT JOIN L ON L.PrdId = P.PrdId WHERE P.NewID = 1)";
}

// The position's rows as the report defines them: every product of the ticked groups with its
// balance, its levels, the shortfall below the minimum and, where there is none, the excess over
// the maximum; a level not given compares with nothing.
benchdata::Baseline positionBaseline()
{
    return {{QStringLiteral("StkPos"), QStringLiteral("StkPosId"),
             "PrdId, PrdCode, PrdName, PrdSubGrp, PrdMnGrp, BalStk, MinLevel, MaxLevel, Dificit, OverStk, DocId, MdlId, Unit",
             "WITH " + closingStock() + " SELECT P.PrdId, " + benchdata::productColumns() + ", COALESCE(B.Cl, 0) AS bal, "
             "P.PrdMinLevel, P.PrdMaxLevel, "
             "CASE WHEN COALESCE(B.Cl, 0) < P.PrdMinLevel THEN round(P.PrdMinLevel - COALESCE(B.Cl, 0), 9) ELSE 0 END, "
             "CASE WHEN COALESCE(B.Cl, 0) < P.PrdMinLevel THEN 0 WHEN COALESCE(B.Cl, 0) > P.PrdMaxLevel "
             "THEN round(COALESCE(B.Cl, 0) - P.PrdMaxLevel, 9) ELSE 0 END, 0, 0, COALESCE(U.UnitSName, '') "
             "FROM m.PrdMst P LEFT JOIN B ON B.PrdId = P.PrdId " + benchdata::productJoins()
                 + "WHERE P.NewID = 1 AND P.PrdGrpId BETWEEN 1000 AND 1199 ORDER BY P.PrdId"}};
}

// The valuation's rows: every product of the company with its group, its balance and the rate of
// the newest purchase line (147 among them), else the first opening-stock rate, else the newest
// line of kind 147.
benchdata::Baseline valuationBaseline()
{
    const QByteArray to = kDate.toString(Qt::ISODate).toLatin1();
    return {{QStringLiteral("TempTbl1"), QStringLiteral("TempTbl1Id"), "PrdGrpId, PrdId, BalQty, Rate, TotQty",
             "WITH " + closingStock() + ", R1 AS MATERIALIZED (" + benchdata::newestLineRate(benchdata::kindList(stockreport::fill::kPurchaseKinds147), to)
                 + "), R2 AS MATERIALIZED (" + benchdata::firstOpeningRate() + "), R3 AS MATERIALIZED (" + benchdata::newestLineRate("147", to)
                 + ") SELECT COALESCE(P.PrdGrpId, 0), P.PrdId, COALESCE(B.Cl, 0), COALESCE(NULLIF((SELECT Rate FROM R1 WHERE R1.PrdId = P.PrdId), 0), "
                   "NULLIF((SELECT Rate FROM R2 WHERE R2.PrdId = P.PrdId), 0), (SELECT Rate FROM R3 WHERE R3.PrdId = P.PrdId), 0), 0 "
                   "FROM m.PrdMst P LEFT JOIN B ON B.PrdId = P.PrdId WHERE P.NewID = 1 ORDER BY P.PrdId"}};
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
        const benchdata::Baseline base = isPosition ? positionBaseline() : valuationBaseline();
        if (!benchdata::makeBaselineTables(books, base) || !benchdata::fillAgreesWithBaseline(books, fig.tables, fig.fill, base, fig.name))
            return 1;
        benchdata::WayTimes times;
        qint64 rows = 0;
        if (!benchdata::compareWays(args.runs,
                                    {[&] {
                                         const benchdata::Timed t = fill(books, fig);
                                         rows = t.rows;
                                         return t;
                                     },
                                     [&] { return benchdata::baselineRead(books, base); },
                                     [&] { return benchdata::baselineWrite(books, base); }},
                                    &times))
            return 1;
        benchdata::clearBaselineTables(books, base);
        const QByteArray what = QByteArray(isPosition ? "stock position" : "stock valuation at the last purchase rate") + " as on "
            + kDate.toString(Qt::ISODate).toLatin1();
        benchdata::printAgainstBaseline(what.constData(), times, rows);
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
