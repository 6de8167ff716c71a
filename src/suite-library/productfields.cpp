/*
 * Reads product detail fields from PrdDetFld. Both range look-ups work the same way: they list
 * every field-6 row as a lower bound, skip those above the value, then read the same product's
 * field-7 rows and accept the product if any upper bound reaches the value. They differ in the
 * order of the rows and in how an error ends the search.
 */
#include "suite-library/productfields.h"

#include "core/messages.h"
#include "core/queries.h"
#include "platform/text/values.h"

namespace {

double fieldValue(const db::Row& row)
{
    return text::val(row.text(QStringLiteral("PrdFldVal")));
}

void reportRangeError(const db::Error& e)
{
    ShowMessage(QStringLiteral("(01/19) ") + e.description + u' ' + QString::number(e.number) + QStringLiteral(" SQLite"),
                MsgInformation, QStringLiteral("Information message"));
}

} // namespace

QString GetProductField1(const db::Connection& masters, qint64 prdId)
{
    return GetValue(masters, QStringLiteral("SELECT PrdFldVal FROM PrdDetFld WHERE PrdId = ? AND PrdFldId = 1"), {prdId})
        .toString();
}

qint64 GetProductByFieldRange(const db::Connection& cn, qint64 value)
{
    db::Error e;
    const QList<db::Row> lows = cn.all(QStringLiteral("SELECT PrdId, PrdFldVal FROM PrdDetFld WHERE PrdFldId = 6 ORDER BY rowid"), {}, &e);
    if (e) {
        reportRangeError(e);
        return 0;
    }
    for (const db::Row& low : lows) {
        // A lower bound above the value rules this product out. With value 15, field 6 "10" and
        // field 7 "20", both tests pass and the product is returned.
        if (fieldValue(low) > value)
            continue;
        const qint64 prdId = low.toInt(QStringLiteral("PrdId"));
        db::Error inner;
        const QList<db::Row> highs = cn.all(
            QStringLiteral("SELECT PrdId, PrdFldVal FROM PrdDetFld WHERE PrdFldId = 7 AND PrdId = ? ORDER BY rowid"), {prdId}, &inner);
        // A failed upper-bound read is reported, and the product under test is returned anyway.
        if (inner) {
            reportRangeError(inner);
            return prdId;
        }
        // One field-7 row at or above the value is enough; when there is none, the next
        // lower-bound row is tried.
        for (const db::Row& high : highs)
            if (fieldValue(high) >= value)
                return prdId;
    }
    return 0;
}

qint64 GetProductIdByFieldRange(const db::Connection& masters, qint64 value, db::Error* error)
{
    db::Error local;
    db::Error* err = error ? error : &local;
    const QList<db::Row> lows = masters.all(
        QStringLiteral("SELECT PrdId, PrdFldVal FROM PrdDetFld WHERE PrdFldId = 6 ORDER BY PrdId, PrdFldId"), {}, err);
    if (*err)
        return 0;
    for (const db::Row& low : lows) {
        if (fieldValue(low) > value)
            continue;
        const QList<db::Row> highs = masters.all(
            QStringLiteral("SELECT PrdFldVal FROM PrdDetFld WHERE PrdFldId = 7 AND PrdId = ?"), {low.toInt(QStringLiteral("PrdId"))},
            err);
        // Here a failure ends the search with 0 and leaves the error in the caller's slot, or in
        // the local one.
        if (*err)
            return 0;
        for (const db::Row& high : highs)
            if (fieldValue(high) >= value)
                return low.toInt(QStringLiteral("PrdId"));
    }
    return 0;
}
