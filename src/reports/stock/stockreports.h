#pragma once
// The stock reports' rules: the product set of a group-tree report (ticked sub groups, optionally
// one product source), the stock movement runs of StkMnt (by groups, and by picked products), their
// templates, and the grouped totals the movement lists show. Widget-free; the dialogs are in forms/.

#include "reports/common/printrequests.h"
#include "reports/common/groupedlines.h"
#include "reports/common/productgroups.h"
#include "reports/run/reportrun.h"

#include <QDate>
#include <QList>
#include <QString>
#include <optional>

namespace stockreport {

// ---- Stock movement --------------------------------------------------------------------------

// StkMnt by StkId.
QList<reportrun::WorkTable> StkMntTables();

enum class ClosingFilter { Zero, NonZero, All, Quantity };
enum class Compare { EqualTo = 0, LessThan = 1, GreaterThan = 2 };
enum class MovementFilter { All, NonMoving, Moved };
enum class RateBasis { LastPurchase, LastSales, MasterPurchase, MasterSales, LastRevisedPurchase };

// Whether a closing stock passes the filter: Zero keeps 0 or less, NonZero more than 0, Quantity
// compares with `quantity`. The stock is compared as StockQty gives it.
bool PassesClosingFilter(double closing, ClosingFilter filter, Compare compare, double quantity);

// The transaction options' defaults: when both lists are empty they become the receipt and issue
// types the movement report counts by default; one empty list alone stays empty.
void DefaultDocTypes(QString& inDocTypes, QString& outDocTypes);

struct StkMntChoice {
    QDate from, to;
    ProductSet products;
    ClosingFilter closing = ClosingFilter::All;
    Compare compare = Compare::EqualTo;
    double quantity = 0;
    MovementFilter movement = MovementFilter::All;
    bool simple = false;    // the simple report: the location column
    bool withValue = false; // a rate by `rate`; else 0
    RateBasis rate = RateBasis::LastPurchase;
    bool salesQty = false;
    bool excessShortage = false;
    QString inDocTypes, outDocTypes; // quoted type codes: what counts as receipts and issues
};

// One StkMnt row per product of the set whose closing stock passes the closing filter and whose
// receipts and issues pass the movement filter, for the books' company and year. Each figure is
// the per-product routine's (GetOpenCloseStock "OP" and "CL", GetQtyByDocTypes with the chosen
// types, "PDN", "ISS" of 'SALE', "EXC", "SHT", the rates) computed for every product at once.
bool FillStkMnt(reportrun::RunWriter& w, const StkMntChoice& choice);

// The template of a print or file run: detail rptStkMnt / rptStkMntValue, rptStkMntSalQty with the
// sales quantity, rptStkMntWide with excess and shortage; simple rptStkMntSmpl / rptStkMntSmplVal.
QString StkMntTemplate(bool simple, bool withValue, bool salesQty, bool excessShortage);

// The request over a run of StkMnt: selection by the run (and the source), the dates, the company
// and the source formulas, the masters and work files.
ReportRequest StkMntReport(const Books& books, const reportrun::ReportRun& run, const QString& templateName,
                           const QDate& from, const QDate& to, const std::optional<ProductSource>& source);

// The movement by product selection: the products of the set, or those picked (in the order
// picked, each once, only the company's and with a source only those it supplies). Receipts and
// issues are the fixed movement classes, the opening stock is closing - receipts + issues, and the
// physical stock of the end date is written in both ways.
struct StkMntSelChoice {
    QDate from, to;
    ProductSet products;
    bool byPicked = false;
    QList<qint64> picked;
    ClosingFilter closing = ClosingFilter::All;
    Compare compare = Compare::EqualTo;
    double quantity = 0;
    bool simple = false;
    bool withValue = false;
    RateBasis rate = RateBasis::LastPurchase;
};
bool FillStkMntSel(reportrun::RunWriter& w, const StkMntSelChoice& choice);

// rptPhysStkNew with physical stock; otherwise the detail or simple template with or without value.
QString StkMntSelTemplate(bool simple, bool withValue, bool physical);

// "'1, 2,3'" -> ids in order; pieces that are no whole numbers above 0 are dropped.
QList<qint64> ParseIdList(const QString& list);

// ---- The movement lists ----------------------------------------------------------------------

// A product of a movement run, as the lists show it. The value is closing x rate for a closing
// stock above 0, else 0; the sales value is the sales rate x the sales quantity.
struct MovementRow {
    qint64 prdId = 0;
    QString name, code, unit, location, mainGroup, subGroup;
    double opening = 0, production = 0, receipts = 0, issues = 0, closing = 0, value = 0, salesQty = 0,
           salesValue = 0, excess = 0, shortage = 0;
};
using MovementLine = grouped::Line<MovementRow>;

// The run's products by main group, sub group and name, grouped with the totals of every figure
// (each product's figures added as they stand).
QList<MovementLine> MovementLines(const db::Connection& work, qint64 runId, db::Error* error = nullptr);

} // namespace stockreport
