#pragma once
// The set-based pieces the stock report fills share: the kinds' roles (temp.StkKind), the run's
// products (temp.StkSet), their figures in one grouped pass over the stock lines (temp.StkFig)
// and the rates by basis written into StkFig.Rate. Each report composes its own rate rule from
// these; the figures are those the per-product routines give.

#include "reports/run/reportrun.h"
#include "reports/stock/stockreports.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QString>

namespace stockreport::fill {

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
// temp.StkSet from the ticked sub groups (and the source).
bool writeProductSet(reportrun::RunWriter& w, const ProductSet& set);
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

// The condition of a closing-stock filter on the rounded closing `cl`.
QString closingCondition(ClosingFilter f, Compare c, double quantity, db::Params& params);

// A StkMnt-like row's master columns (PrdCode, PrdName, PrdSubGrp, PrdMnGrp, Location, Unit; one
// bound flag: the location or ''), over `F` joined by kMasterJoins (P the product).
extern const QString kMasterColumns;
extern const QString kMasterJoins;

void dropTemps(reportrun::RunWriter& w);

} // namespace stockreport::fill
