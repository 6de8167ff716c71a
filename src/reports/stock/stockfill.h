#pragma once
// The set-based pieces the stock report fills share: the kinds' roles (temp.StkKind), the run's
// products (temp.StkSet), their figures in one grouped pass over the stock lines (temp.StkFig)
// and the rates by basis written into StkFig.Rate. Each report gives its own rate plan (its kinds,
// its revised rate, its fallbacks); the figures are those the per-product routines give.

#include "reports/common/groupedlines.h"
#include "reports/run/reportrun.h"
#include "reports/stock/stockreports.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QString>
#include <functional>
#include <optional>

namespace stockreport::fill {

QString iso(const QDate& d);

// The purchase kinds of the rates, without and with 147; the sales kinds; the goods receipts.
extern const QList<int> kPurchaseKinds;
extern const QList<int> kPurchaseKinds147;
extern const QList<int> kSalesKinds;
extern const QList<int> kGrnKinds;

// What each kind adds to a product's figures: its sign in the store balance, and which of the
// period's columns it counts in.
struct KindRole {
    int balance = 0; // +1 receipt, -1 issue, 0 neither
    bool receipt = false, issue = false, production = false, sales = false, excess = false, shortage = false;
};

bool writeKinds(reportrun::RunWriter& w, const QHash<int, KindRole>& roles);
// The store balance only; with the fixed receipt and issue classes of the movement.
QHash<int, KindRole> balanceRoles();
QHash<int, KindRole> movementRoles();
// temp.StkSet, empty: the run's products and their order (Seq).
bool createProductSet(reportrun::RunWriter& w);
// temp.StkSet from the ticked sub groups (and the source).
bool writeProductSet(reportrun::RunWriter& w, const ProductSet& set);
// temp.StkFig with a row of figures at 0 for each product of the set.
bool createFigures(reportrun::RunWriter& w);
// temp.StkFig: Op at the start of `from`, Cl at the end of `to`, the period's columns.
bool writeFigures(reportrun::RunWriter& w, const QDate& from, const QDate& to, bool physical);

// The newest document line of the kinds up to the date, per product of the set (`columns` of D, SP).
QString lastLines(const QString& columns, const QList<int>& kinds);
// StkFig.<column> = the newest line's rate of the kinds up to `to`.
bool lastRate(reportrun::RunWriter& w, const QString& column, const QList<int>& kinds, const QDate& to);
// Products still at rate 0 take the next source's rate.
bool fallBack(reportrun::RunWriter& w, const QString& source, const db::Params& params);
bool lastRateFallback(reportrun::RunWriter& w, const QList<int>& kinds, const QDate& to);
bool openingRateFallback(reportrun::RunWriter& w);
bool masterRate(reportrun::RunWriter& w, bool purchase, const QDate& to);
// The net unit rate of the newest line: GetRevisedRate's order (ofBase false) or every percentage
// of the line's value less its first two discounts (ofBase true).
bool revisedRate(reportrun::RunWriter& w, const QList<int>& kinds, const QDate& to, bool ofBase);

// How a report rates its products by basis: its purchase kinds, its revised purchase rate, and the
// fallbacks of a purchase rate still 0: for a last purchase rate the newest line of
// `lastPurchaseFallback` first, then for every purchase basis the opening stock rate and the
// newest line of `purchaseFallback`. Each list empty: no such step.
struct RatePlan {
    QList<int> purchases;
    std::function<bool(reportrun::RunWriter& w, const QList<int>& kinds, const QDate& to)> revised;
    QList<int> lastPurchaseFallback;
    QList<int> purchaseFallback;
};
// StkFig.Rate by the basis and the plan's fallbacks; the sales bases have none.
bool writeRates(reportrun::RunWriter& w, RateBasis basis, const QDate& to, const RatePlan& plan);
// The plan of `purchases` whose revised rate is revisedRate's (`ofBase` as there), no fallback
// but the opening stock rate.
RatePlan revisedPlan(const QList<int>& purchases, bool ofBase);

// The condition of a closing-stock filter on the rounded closing `cl`.
QString closingCondition(ClosingFilter f, Compare c, double quantity, db::Params& params);

// A StkMnt-like row's master columns (PrdCode, PrdName, PrdSubGrp, PrdMnGrp, Location, Unit; one
// bound flag: the location or ''), over `F` joined by kMasterJoins (P the product). The location
// is the product's value of the field `field` (an SQL expression of its PrdFldId); kMasterColumns'
// is the company's first field.
QString masterColumns(const QString& field);
extern const QString kMasterColumns;
extern const QString kMasterJoins;

void dropTemps(reportrun::RunWriter& w);

// A stock report on the company's heading (form B and the PIN) of the run's selection, kept to
// one product source's products where one is picked; and the source's heading formula.
ReportRequest companyRequest(const Books& books, const QString& templateName, const QString& selection,
                             const std::optional<ProductSource>& source = std::nullopt);
QString sourceFormula(const std::optional<ProductSource>& source);

// The run's rows of a work table (its run id in `idColumn`) by main group, sub group and name,
// grouped with add(total, row)'s totals. read(row, record) reads what the report keeps beyond the
// product, name, unit and groups.
template <class Row, class Read, class Add>
QList<grouped::Line<Row>> groupedRunLines(const db::Connection& work, const QString& table, const QString& idColumn,
                                          qint64 runId, db::Error* error, Read read, Add add)
{
    db::Error e;
    QList<Row> rows;
    for (const db::Row& r : work.all(QStringLiteral("SELECT * FROM %1 WHERE %2 = ? ORDER BY PrdMnGrp, PrdSubGrp, PrdName")
                                         .arg(table, idColumn),
                                     {runId}, &e)) {
        Row m;
        m.prdId = r.value(QStringLiteral("PrdId")).toLongLong();
        m.name = r.text(QStringLiteral("PrdName")).trimmed();
        m.unit = r.text(QStringLiteral("Unit"));
        m.mainGroup = r.text(QStringLiteral("PrdMnGrp"));
        m.subGroup = r.text(QStringLiteral("PrdSubGrp"));
        read(r, m);
        rows.append(m);
    }
    if (error)
        *error = e;
    if (e)
        return {};
    return grouped::Lines(
        rows, [](const Row& m) { return m.mainGroup; }, [](const Row& m) { return m.subGroup; }, add);
}

} // namespace stockreport::fill
