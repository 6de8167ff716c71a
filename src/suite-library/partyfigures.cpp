/*
 * Reads trade figures from the SP document headers joined to their SPDet lines. The value and
 * quantity entry points both go through partySum, which expands a class number into a fixed list
 * of document kinds, builds an IN clause from it and hands the SQL to figure. figure reads one
 * scalar, and on failure shows a message and gives 0. GetLastSaleText reads one line and formats
 * it as text, and GetTarget builds its filter from two small column tables. Nothing is kept
 * between calls.
 */
#include "suite-library/partyfigures.h"

#include "core/messages.h"
#include "core/queries.h"
#include "core/stockcommon.h"
#include "platform/text/values.h"

namespace {

// Each class's list as the figures have always used it.
QList<int> kindsOf(int kindClass)
{
    // Kind 142 is in both class 1 and class 3, so its documents count in either sum. An unknown
    // class gives an empty list, and partySum then returns 0 without running a query.
    switch (kindClass) {
    case 1:
        return {2,   5,   7,   14,  87,  93,  108, 110, 112, 114, 116, 118, 120, 122,
                124, 135, 141, 142, 146, 148, 162, 163, 165, 186, 210, 224, 228};
    case 2:
        return {1, 6, 8, 13, 86, 92, 107, 109, 111, 113, 115, 117, 119, 121, 123, 134, 150, 151, 170, 225};
    case 3:
        return {11, 80, 90, 96, 142};
    case 4:
        return {12, 81, 91, 97};
    case 5:
        return {5};
    default:
        return {};
    }
}

// A figure read by the routine itself: a failure shows the routine's own box (its words, the error
// number and description) and counts 0.
double figure(const db::Connection& cn, const QString& sql, const db::Params& params, const QString& words)
{
    db::Error e;
    const QVariant v = cn.scalar(sql, params, &e);
    if (e) {
        ShowMessage(words + QString::number(e.number) + u' ' + e.description, MsgInformation,
                    QStringLiteral("Information Message"));
        return 0;
    }
    // A NULL result, such as SUM over no rows, is passed on as an empty string, so NumValue always
    // receives text rather than a null variant.
    return NumValue(v.isNull() ? QVariant(QString()) : v);
}

double partySum(const db::Connection& year, const QString& expression, qint64 act1Id, qint64 prdId, int newId, int oldId,
                const QDate& frDt, const QDate& toDt, int kindClass, const QString& words)
{
    const QList<int> kinds = kindsOf(kindClass);
    // This early return keeps an empty IN () clause out of the SQL.
    if (kinds.isEmpty())
        return 0;
    // The fixed parameters come first, in the order of their ? marks, and the kinds follow to fill
    // the IN list. For class 4 the list ends with 12, 81, 91, 97, and the placeholder text is
    // sized by that count of four.
    db::Params params{act1Id, prdId, newId, oldId, text::toIso(frDt), text::toIso(toDt)};
    for (int k : kinds)
        params << k;
    // The summed expression is spliced into the text because a column expression cannot be bound.
    // Only the two literals of the public functions below reach it.
    const QString sql = QStringLiteral("SELECT SUM(%1) FROM SP JOIN SPDet ON SP.SPId = SPDet.SPId WHERE SP.Act1Id = ? "
                                       "AND SPDet.PrdId = ? AND SP.NewID = ? AND SP.OldId = ? AND SP.DocDate >= ? "
                                       "AND SP.DocDate <= ? AND SP.DocId IN (%2)")
                            .arg(expression, stockdetail::placeholders(int(kinds.size())));
    return figure(year, sql, params, words);
}

QString plain(const QVariant& v)
{
    // Fifteen significant digits in 'g' form drop trailing zeros, so a Qty of 12.50 prints as 12.5
    // and 3.0 prints as 3. A NULL column prints as nothing.
    return v.isNull() ? QString() : QString::number(v.toDouble(), 'g', 15);
}

} // namespace

double GetPartyProductValue(const db::Connection& year, qint64 act1Id, qint64 prdId, int newId, int oldId,
                            const QDate& frDt, const QDate& toDt, int kindClass)
{
    return partySum(year, QStringLiteral("SPDet.Qty * SPDet.Rate"), act1Id, prdId, newId, oldId, frDt, toDt, kindClass,
                    QStringLiteral("Get Product Value "));
}

double GetPartyProductQty(const db::Connection& year, qint64 act1Id, qint64 prdId, int newId, int oldId,
                          const QDate& frDt, const QDate& toDt, int kindClass)
{
    return partySum(year, QStringLiteral("SPDet.Qty"), act1Id, prdId, newId, oldId, frDt, toDt, kindClass,
                    QStringLiteral("Get Qty "));
}

QString GetLastSaleText(const Books& books, qint64 prdId, qint64 partyId, const QDate& date, db::Error* error)
{
    db::Error local;
    // Errors go to the caller's slot when one is given and to a local one otherwise, so the
    // failure test below works either way.
    db::Error* e = error ? error : &local;
    const auto row = books.year.one(
        QStringLiteral("SELECT SPDet.Qty, SPDet.Rate, SP.DocPref, SP.DocNo, SP.DocDate FROM SP JOIN SPDet ON SP.SPId = SPDet.SPId "
                       "WHERE SP.CNTId = ? AND SPDet.PrdId = ? AND SP.DocId = 93 AND SP.NewID = ? AND SP.OldId = ? "
                       "AND SP.DocDate <= ? ORDER BY SP.DocDate DESC, SP.SPId, SPDet.SPDetId LIMIT 1"),
        {partyId, prdId, books.newId, books.oldId, text::toIso(date)}, e);
    if (*e)
        return {};
    if (!row)
        return QStringLiteral("Not found last sales of this product to this party.");
    const QString name
        = GetValue(books.masters, QStringLiteral("SELECT PrdName FROM PrdMst WHERE PrdId = ?"), {prdId}).toString();
    // Only the first ten characters are parsed, so a stored value with a time part after the date
    // still yields its day.
    const QDate docDate = QDate::fromString(row->text(QStringLiteral("DocDate")).left(10), Qt::ISODate);
    // The document prefix is trimmed but the number is not, and the two are joined with no
    // separator between them.
    return QStringLiteral("Last sales of ") + name + QStringLiteral(" Qty: ") + plain(row->value(QStringLiteral("Qty")))
        + QStringLiteral(", Rate: ") + plain(row->value(QStringLiteral("Rate"))) + QStringLiteral(", Doc.No.")
        + row->text(QStringLiteral("DocPref")).trimmed() + row->text(QStringLiteral("DocNo")) + QStringLiteral(", Date: ")
        + text::formatDate(docDate, QStringLiteral("dd-MMM-yyyy"));
}

double GetTarget(const db::Connection& cn, const QDate& frDt, const QDate& toDt, qint64 id, int partyLevel, int productLevel,
                 qint64 productId)
{
    static const char* const partyColumns[] = {"ActId", "ActGrpId"};
    static const char* const productColumns[] = {"PrdId", "PrdGrpId", "PrdGrpMnId"};
    // The levels are checked before they index the arrays. partyLevel picks ActId or ActGrpId;
    // productLevel 1 to 3 picks a product column, and 0 adds no product filter. For example,
    // partyLevel 2 with productLevel 3 filters on ActGrpId = id AND PrdGrpMnId = productId.
    if (partyLevel < 1 || partyLevel > 2 || productLevel < 0 || productLevel > 3)
        return 0;
    QString sql = QStringLiteral("SELECT SUM(TrgtVal) FROM Target WHERE FrDt >= ? AND ToDt <= ? AND %1 = ?")
                      .arg(QLatin1String(partyColumns[partyLevel - 1]));
    db::Params params{text::toIso(frDt), text::toIso(toDt), id};
    if (productLevel > 0) {
        sql += QStringLiteral(" AND %1 = ?").arg(QLatin1String(productColumns[productLevel - 1]));
        params << productId;
    }
    return figure(cn, sql, params, QStringLiteral("Get Target "));
}
