#pragma once
// The stock position (StkPos: each product's stock as on a date against its minimum and maximum
// levels), the stock valuation and the fast, slow and non-moving items (TempTbl1), and the bank
// stock statement (a run of StkMnt). Set-based fills over the shared stock figures; each report
// keeps its own rate rule. Widget-free; the dialogs are in forms/positionforms.*.

#include "reports/common/groupedlines.h"
#include "reports/common/printrequests.h"
#include "reports/stock/stockreports.h"

#include <QDate>
#include <optional>

namespace stockreport {

// ---- Stock position --------------------------------------------------------------------------

QList<reportrun::WorkTable> StkPosTables();

// The six stock options: the closing filters, then the products at or below their minimum level
// (a minimum above 0) and at or above their maximum level (a maximum above 0).
enum class PositionFilter { Zero, NonZero, All, Quantity, Minimum, Excess };

struct StkPosChoice {
    QDate date;
    ProductSet products; // the source restricts the products
    PositionFilter filter = PositionFilter::All;
    Compare compare = Compare::EqualTo;
    double quantity = 0;
};

// One StkPos row per product of the set that the filter lists: its stock at the end of the date,
// its levels as stored, its shortfall below the minimum ("Dificit") or else its excess over the
// maximum ("OverStk").
bool FillStkPos(reportrun::RunWriter& w, const StkPosChoice& choice);

// RptStkPos.rpt over the run: the company, "As On Date", the source.
ReportRequest StkPosReport(const Books& books, const reportrun::ReportRun& run, const QDate& date,
                           const std::optional<ProductSource>& source);

struct PositionRow {
    qint64 prdId = 0;
    QString name, unit, mainGroup, subGroup;
    double balance = 0, minLevel = 0, dificit = 0, maxLevel = 0, overStock = 0;
};
using PositionLine = grouped::Line<PositionRow>;

// The run's products by main group, sub group and name, with the balance, shortfall and excess
// added up per sub group, main group and in all.
QList<PositionLine> PositionLines(const db::Connection& work, qint64 runId, db::Error* error = nullptr);

// ---- Stock valuation, moving items ------------------------------------------------------------

QList<reportrun::WorkTable> TempTbl1Tables();

// The company's products, or those of one product group (0: all).
struct StkValChoice {
    QDate date;
    qint64 groupId = 0;
    RateBasis rate = RateBasis::LastPurchase;
};

// One TempTbl1 row per product: its stock at the end of the date and the rate of the basis as on
// it; the purchase bases fall back to the opening stock rate, then to the last line of kind 147.
bool FillStkVal(reportrun::RunWriter& w, const StkValChoice& choice);

// RptStkVal.rpt over the run with its heading.
ReportRequest StkValReport(const Books& books, const reportrun::ReportRun& run, const QString& heading);
QString StkValHeading(const QDate& date);

enum class MovingKind { Fast, Slow, NonMoving };

struct MovingChoice {
    MovingKind kind = MovingKind::Fast;
    QDate from, to;
    qint64 groupId = 0;
    RateBasis rate = RateBasis::LastPurchase; // the first four bases
};

// Fast and slow: every product with its stock at the end of `to` and its receipts plus issues of
// the period; non-moving: only the products without either, with their stock at the start of
// `from`. The rate as on `to`; the purchase bases fall back to the opening stock rate.
bool FillMoving(reportrun::RunWriter& w, const MovingChoice& choice);

// The report's heading and its sort: fast by movement descending, slow ascending, non-moving none.
QString MovingHeading(MovingKind kind, const QDate& from, const QDate& to);
ReportRequest MovingReport(const Books& books, const reportrun::ReportRun& run, const MovingChoice& choice);

// ---- Bank stock statement ---------------------------------------------------------------------

struct BankStockChoice {
    QDate from, to;
    ProductSet products; // its source filters only the printed report
    ClosingFilter closing = ClosingFilter::All;
    bool withRate = false;
    RateBasis rate = RateBasis::LastPurchase;
    double percent = 0; // the rate is raised by this percentage (lowered when negative)
};

// One StkMnt row per product of the sub groups whose closing stock passes the filter: closing at
// the end date, receipts and issues of the fixed movement classes, the opening as closing -
// receipts + issues, and the marked-up rate (0 without a rate).
bool FillBnkStk(reportrun::RunWriter& w, const BankStockChoice& choice);

// rptBnkStVal.rpt with the rate, else rptBnkStkSt.rpt.
QString BankStockTemplate(bool withRate);

// The number a percentage box holds: its leading numeric part, 0 when none.
double LeadingNumber(const QString& text);

} // namespace stockreport
