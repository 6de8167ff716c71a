#include "masters/datedsets.h"

#include "core/globals.h"
#include "platform/text/values.h"

namespace {

QString sql(const char* pattern, DatedTable t)
{
    return QString::fromLatin1(pattern).arg(QLatin1String(t.table), QLatin1String(t.dateColumn));
}

} // namespace

bool DayHasSet(const db::Connection& cn, DatedTable t, qint64 prdId, const QDate& day, db::Error* error)
{
    db::Error e;
    const QVariant v = cn.scalar(sql("SELECT 1 FROM %1 WHERE NewID = ? AND PrdId = ? AND %2 = ? LIMIT 1", t),
                                 {gNewId, prdId, text::toIso(day)}, &e);
    if (error)
        *error = e;
    return !e && v.isValid();
}

QList<QDate> SetDates(const db::Connection& cn, DatedTable t, qint64 prdId, db::Error* error)
{
    db::Error e;
    const QList<db::Row> rows =
        cn.all(sql("SELECT DISTINCT %2 AS Day FROM %1 WHERE NewID = ? AND PrdId = ? ORDER BY %2", t), {gNewId, prdId}, &e);
    if (error)
        *error = e;
    QList<QDate> days;
    for (const db::Row& r : rows) {
        const QDate d = text::fromIso(r.text(QStringLiteral("Day")));
        if (d.isValid())
            days << d;
    }
    return days;
}

bool DeleteDaySet(const db::Connection& cn, DatedTable t, qint64 prdId, const QDate& day, db::Error* error)
{
    db::Error e;
    cn.exec(sql("DELETE FROM %1 WHERE NewID = ? AND PrdId = ? AND %2 = ?", t), {gNewId, prdId, text::toIso(day)}, &e);
    if (error)
        *error = e;
    return !e;
}
