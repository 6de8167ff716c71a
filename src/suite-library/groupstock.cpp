/*
 * Sums core stock figures over a product group or a main group, and values the company's or one
 * group's stock by a rate basis. The group routines read the group's product ids from the masters
 * into a set. They then run each part of a core figure query over the year file and add only the
 * rows whose product is in the set. GetStockValue instead fetches per-product stock and rate
 * tables once, then walks the products in name order, driving the progress callbacks and applying
 * the purchase fallbacks. Failures go to message boxes, the `failed` flag or the `error`
 * out-parameter.
 */
#include "suite-library/groupstock.h"

#include "core/messages.h"
#include "core/queries.h"
#include "core/rates.h"
#include "core/stock.h"
#include "core/stockcommon.h"
#include "platform/text/values.h"

#include <QSet>

namespace {

// GetStockValue's own rate kinds.
const QString kPurchaseKinds = QStringLiteral("1,6,8,13,86,92,107,109,111,113,115,117,119,121,123,134,150,151,170");
const QString kSalesKinds = QStringLiteral("2,5,7,14,87,93,108,110,112,114,116,118,120,122,124,135,141,146,148,161,165");
const QString kLastFallbackKinds = QStringLiteral("147");

// Only changes which product query groupProducts runs: grpId is taken as a PrdGrpId or as a
// PrdGrpMnId.
enum class GroupLevel { Group, MainGroup };

// The company's products of the group or main group.
QSet<qint64> groupProducts(const Books& books, GroupLevel level, qint64 grpId, int newId, db::Error* error)
{
    // Products carry only their group, so the main-group form joins PrdGrpMst to reach the group's
    // PrdGrpMnId.
    const QString sql = level == GroupLevel::Group
        ? QStringLiteral("SELECT PrdId FROM PrdMst WHERE NewID = ? AND PrdGrpId = ?")
        : QStringLiteral("SELECT P.PrdId FROM PrdMst P JOIN PrdGrpMst G ON G.PrdGrpId = P.PrdGrpId "
                         "WHERE P.NewID = ? AND G.PrdGrpMnId = ?");
    QSet<qint64> ids;
    db::Cursor cur = books.masters.query(sql, {newId, grpId});
    while (cur.next())
        ids.insert(cur.row().value(0).toLongLong());
    *error = cur.error();
    return ids;
}

// The figure of a core stock query summed over the group's products: each part read in turn, a
// failing one reported under `label` and counted 0.
double groupFigure(const Books& books, const StockFigureQuery& q, GroupLevel level, qint64 grpId, int newId,
                   const QString& label, bool* failed)
{
    bool bad = false;
    // Every failure sets `bad` and shows its own message, and later steps still run, so one call
    // can show several messages.
    auto report = [&](const db::Error& e, const QString& source = QStringLiteral("SQLite")) {
        bad = true;
        ShowMessage(stockdetail::errorText(label, e, source), MsgInformation, QStringLiteral("Information message"));
    };
    db::Error e;
    const QSet<qint64> products = groupProducts(books, level, grpId, newId, &e);
    // A failed product read is reported, but the routine carries on with whatever ids were read;
    // with no ids, no part is run and the figure is 0.
    if (e)
        report(e);
    double total = 0;
    if (!products.isEmpty()) {
        for (const StockFigureQuery::Part& part : q.parts) {
            double sum = 0;
            // Each part covers all products and is filtered here by the set, so the statement
            // count follows the query's parts, not the group's size. Column 0 is the product id,
            // column 1 its figure.
            db::Cursor cur = books.year.query(part.sql, part.params);
            while (cur.next()) {
                const db::Row r = cur.row();
                if (products.contains(r.value(0).toLongLong()))
                    sum += r.value(1).toDouble(); // Null counts 0
            }
            // A failing part's partial sum is dropped rather than added. For example, parts giving
            // 10 and a failed 4 yield 10.
            if (cur.ok())
                total += sum;
            else
                report(cur.error());
        }
    }
    // The query object's own error is reported after the parts, under the routine's label with the
    // own-source tag, and still marks the figure as failed.
    if (q.error)
        report(q.error, stockdetail::kOwnSource);
    // `failed` may be null; the figure is returned either way.
    if (failed)
        *failed = bad;
    return total;
}

// The books as the figure reads them: the arguments' company and year.
Books booksOf(const Books& books, int newId, int oldId)
{
    // A copy, so the caller's books keep their own company and year.
    Books b = books;
    b.newId = newId;
    b.oldId = oldId;
    return b;
}

double movement(const Books& books, const QDate& frDt, const QDate& toDt, qint64 grpId, GroupLevel level,
                const QString& kind, int newId, int oldId, bool* failed)
{
    return groupFigure(books, MovementQtyQuery(booksOf(books, newId, oldId), frDt, toDt, kind), level, grpId, newId,
                       QStringLiteral("(Product main group Qty) "), failed);
}

double balance(const Books& books, const QDate& frDt, const QDate& toDt, qint64 grpId, GroupLevel level,
               const QString& kind, int newId, int oldId, const QString& label, bool* failed)
{
    return groupFigure(books, OpenCloseStockQuery(booksOf(books, newId, oldId), frDt, toDt, kind), level, grpId, newId,
                       label, failed);
}

} // namespace

double GetGroupMovementQty(const Books& books, const QDate& frDt, const QDate& toDt, qint64 grpId, const QString& kind,
                           int newId, int oldId, bool* failed)
{
    return movement(books, frDt, toDt, grpId, GroupLevel::Group, kind, newId, oldId, failed);
}

double GetMainGroupMovementQty(const Books& books, const QDate& frDt, const QDate& toDt, qint64 grpId,
                               const QString& kind, int newId, int oldId, bool* failed)
{
    return movement(books, frDt, toDt, grpId, GroupLevel::MainGroup, kind, newId, oldId, failed);
}

double GetGroupOpenCloseStock(const Books& books, const QDate& frDt, const QDate& toDt, qint64 grpId, const QString& kind,
                              int newId, int oldId, bool* failed)
{
    return balance(books, frDt, toDt, grpId, GroupLevel::Group, kind, newId, oldId,
                   QStringLiteral("(Get product sub group Op Stk) "), failed);
}

double GetMainGroupOpenCloseStock(const Books& books, const QDate& frDt, const QDate& toDt, qint64 grpId,
                                  const QString& kind, int newId, int oldId, bool* failed)
{
    return balance(books, frDt, toDt, grpId, GroupLevel::MainGroup, kind, newId, oldId,
                   QStringLiteral("(Get prod main Grp Op Stk) "), failed);
}

double GetStockValue(const Books& books, const QDate& date, int basis, qint64 grpId, const QString& kind,
                     const StockValueProgress& progress, db::Error* error)
{
    // Every early exit goes through here, so the error is stored and the bar hidden before 0 is
    // returned.
    auto fail = [&](const db::Error& e) {
        if (error)
            *error = e;
        if (progress.hide)
            progress.hide();
        return 0.0;
    };
    // Cleared first so that a successful run leaves no stale error behind.
    if (error)
        *error = {};
    const QString k = text::upTrim(kind);
    // Opening stock on the year's first day for all products skips the basis entirely: the sum of
    // the OpStk rows' quantity × rate, e.g. rows 5 × 2 and 3 × 4 give 22. The progress callbacks
    // are not used on this path.
    if (k == u"OP" && date == books.yearFrom && grpId == 0) {
        bool bad = false;
        const QVariant v = GetValue(books.year, QStringLiteral("SELECT SUM(Qty * Rate) FROM OpStk WHERE NewId = ? AND OldId = ?"),
                                    {books.newId, books.oldId}, &bad);
        if (bad && error)
            *error = {-1, QStringLiteral("The opening stock's value could not be read.")};
        return bad ? 0.0 : NumValue(v);
    }

    db::Params params{books.newId};
    QString sql = QStringLiteral("SELECT PrdId FROM PrdMst WHERE NewID = ?");
    // grpId 0 means every product of the company.
    if (grpId != 0) {
        sql += QStringLiteral(" AND PrdGrpId = ?");
        params << grpId;
    }
    QList<qint64> products;
    // PrdId breaks ties between equal names, so the order, and with it the progress values, is the
    // same from run to run.
    db::Cursor cur = books.masters.query(sql + QStringLiteral(" ORDER BY PrdName, PrdId"), params);
    while (cur.next())
        products << cur.row().value(0).toLongLong();
    if (!cur.ok())
        return fail(cur.error());
    // The bar is shown only when there is something to count.
    if (!products.isEmpty() && progress.show)
        progress.show(int(products.size()));

    // Each figure for every product at once; the products then take theirs in name order.
    db::Error e;
    const QHash<qint64, double> stock = GetOpenCloseStockAll(books, date, date, k);
    QHash<qint64, double> first;
    // Any basis outside 1–5 leaves `first` empty and `fallsBack` false, so every rate is 0 and the
    // value 0.
    switch (basis) {
    case 1:
        first = GetValuationRateAll(books, date, kPurchaseKinds, QStringLiteral("Tns"), QStringLiteral("Pur"), &e);
        break;
    case 2:
        first = GetValuationRateAll(books, date, kSalesKinds, QStringLiteral("Tns"), QStringLiteral("Sal"), &e);
        break;
    case 3:
        first = GetValuationRateAll(books, date, {}, QStringLiteral("Mst"), QStringLiteral("Pur"), &e);
        break;
    case 4:
        first = GetValuationRateAll(books, date, {}, QStringLiteral("Mst"), QStringLiteral("Sal"), &e);
        break;
    case 5:
        first = GetRevisedRateByRatesAll(books, date, kPurchaseKinds, &e);
        // Clearing the error keeps the check below from ending the run, so basis 5 goes on with
        // whatever rates came back and relies on the fallbacks.
        if (e) { // the routine reports its failure and rates nothing
            ShowMessage(stockdetail::errorText(QStringLiteral("Get revised rate "), e), MsgExclamation,
                        QStringLiteral("Informative message"));
            e = {};
        }
        break;
    default:
        break;
    }
    if (e)
        return fail(e);

    // The purchase bases' fallbacks: the first opening-stock row's rate, then kind 147's.
    const bool fallsBack = basis == 1 || basis == 3 || basis == 5;
    QHash<qint64, double> opening, last147;
    if (fallsBack) {
        // In SQLite, a bare column beside a single MIN takes its value from the row holding the
        // minimum, so each product gets the Rate of its lowest OpStkId.
        db::Cursor op = books.year.query(QStringLiteral("SELECT PrdId, Rate, MIN(OpStkId) FROM OpStk WHERE DocId IN (84, 85, 98, 99) "
                                                        "AND NewId = ? AND OldId = ? GROUP BY PrdId"),
                                         {books.newId, books.oldId});
        while (op.next()) {
            const db::Row r = op.row();
            opening.insert(r.value(0).toLongLong(), r.value(1).toDouble());
        }
        if (!op.ok())
            return fail(op.error());
        last147 = GetValuationRateAll(books, date, kLastFallbackKinds, QStringLiteral("Tns"), QStringLiteral("Pur"), &e);
        if (e)
            return fail(e);
    }

    double total = 0;
    int n = 0;
    for (qint64 p : products) {
        if (progress.value)
            progress.value(++n);
        const double qty = StockQty(stock.value(p));
        if (qty <= 0)
            continue;
        double rate = first.value(p);
        // Worked case: basis 1, no purchase rate (0), opening rate 12 gives 12. If the opening
        // rate is 0 as well, kind 147's rate is used. Only exactly 0 falls back; a negative rate
        // is kept.
        if (fallsBack && rate == 0)
            rate = opening.value(p);
        if (fallsBack && rate == 0)
            rate = last147.value(p);
        total += qty * rate;
    }
    if (progress.hide)
        progress.hide();
    return total;
}
