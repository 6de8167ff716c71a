/*
 * Runs the queries shared by dated tables on the books' masters, each limited to the books'
 * company and one product: whether a day has rows, which days have rows, and deleting a day's
 * rows. sql puts the table name into %1 and its date column into %2, and days are passed and read
 * as ISO text.
 */
#include "masters/datedsets.h"

#include "platform/text/values.h"

namespace {

QString sql(const char* pattern, DatedTable t)
{
    return QString::fromLatin1(pattern).arg(QLatin1String(t.table), QLatin1String(t.dateColumn));
}

} // namespace

bool DayHasSet(const Books& books, DatedTable t, qint64 prdId, const QDate& day, db::Error* error)
{
    db::Error e;
    const QVariant v = books.masters.scalar(sql("SELECT 1 FROM %1 WHERE NewID = ? AND PrdId = ? AND %2 = ? LIMIT 1", t),
                                 {books.newId, prdId, text::toIso(day)}, &e);
    if (error)
        *error = e;
    // No matching row gives an invalid scalar and so false. A failed read also gives false, and
    // the caller tells the two apart by the error.
    return !e && v.isValid();
}

QList<QDate> SetDates(const Books& books, DatedTable t, qint64 prdId, db::Error* error)
{
    db::Error e;
    const QList<db::Row> rows =
        books.masters.all(sql("SELECT DISTINCT %2 AS Day FROM %1 WHERE NewID = ? AND PrdId = ? ORDER BY %2", t), {books.newId, prdId}, &e);
    if (error)
        *error = e;
    QList<QDate> days;
    for (const db::Row& r : rows) {
        // Stored days that do not parse are skipped.
        const QDate d = text::fromIso(r.text(QStringLiteral("Day")));
        if (d.isValid())
            days << d;
    }
    return days;
}

bool DeleteDaySet(const Books& books, DatedTable t, qint64 prdId, const QDate& day, db::Error* error)
{
    db::Error e;
    books.masters.exec(sql("DELETE FROM %1 WHERE NewID = ? AND PrdId = ? AND %2 = ?", t), {books.newId, prdId, text::toIso(day)}, &e);
    if (error)
        *error = e;
    return !e;
}
