/*
 * Holds the stock figure's rounding to nine decimals and the small SQL text helpers shared by the
 * stock, rate and weighted-average routines: error box text, IN lists of kinds, parsing comma
 * lists of kinds and runs of bound-value marks.
 */
#include "core/stockcommon.h"
#include "core/stock.h"
#include "platform/text/values.h"

#include <QStringList>

double StockQty(double qty)
{
    return text::roundHalfAway(qty, 9);
}

namespace stockdetail {

QString errorText(const QString& tag, const db::Error& e, const QString& source)
{
    return tag + e.description + u' ' + QString::number(e.number) + u' ' + source;
}

QString kindList(const QList<int>& kinds)
{
    QList<qint64> ids;
    ids.reserve(kinds.size());
    for (int k : kinds)
        ids << k;
    return db::idList(ids);
}

QList<int> parseKinds(const QString& list)
{
    QList<int> kinds;
    for (const QString& piece : list.split(u',', Qt::SkipEmptyParts)) {
        bool ok = false;
        const int k = piece.trimmed().toInt(&ok);
        if (ok)
            kinds << k;
    }
    return kinds;
}

QString placeholders(int n)
{
    QStringList marks;
    for (int i = 0; i < n; ++i)
        marks << QStringLiteral("?");
    // With no values the list reads NULL, so an IN (NULL) matches no row.
    return marks.isEmpty() ? QStringLiteral("NULL") : marks.join(QStringLiteral(", "));
}

} // namespace stockdetail
