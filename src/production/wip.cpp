/*
 * Computes a product's work-in-process balance and finds the rows that tie production documents
 * together. The query helpers run one scalar query each and keep only the first error in the
 * caller's `error`, returning 0 on failure so later queries still run; callers check `error` once
 * at the end. The automatic-document look-ups join System rows to SP and count a destination only
 * while it is still in the "Auto" series. AutomaticIssueOf and SystemRowOfReceipt each read one
 * half of AutomaticDocumentOf's result.
 */
#include "production/wip.h"

#include "platform/text/values.h"

namespace {

// The sales invoice of the suite, the source of the receipts it writes.
constexpr int kSalesInvoice = 165;

// Builds the text of an SQL IN list: {179, 181} gives "179,181".
QString kindList(const QList<int>& kinds)
{
    QStringList parts;
    for (int k : kinds)
        parts << QString::number(k);
    return parts.join(QLatin1Char(','));
}

// A failed query returns 0 and leaves an error already set by an earlier query untouched, so the
// first failure is the one reported.
double sumOf(const db::Connection& cn, const QString& sql, const db::Params& params, db::Error* error)
{
    db::Error e;
    const QVariant v = cn.scalar(sql, params, &e);
    if (e) {
        if (error && !error->isSet())
            *error = e;
        return 0;
    }
    return v.toDouble(); // no row or Null: 0
}

// The join of a System row to the SP row it names, while that row is still the automatic document
// (its kind, the "Auto" series).
QString automaticDestination()
{
    return QStringLiteral("SP.SPId = System.DstId AND SP.DocId = System.DstDocId AND UPPER(TRIM(SP.DocPref)) = 'AUTO'");
}

// Reads as 0 when there is no row or the value is Null, which the callers take as "none".
qint64 idOf(const db::Connection& cn, const QString& sql, const db::Params& params, db::Error* error)
{
    db::Error e;
    const QVariant v = cn.scalar(sql, params, &e);
    if (e) {
        if (error && !error->isSet())
            *error = e;
        return 0;
    }
    return v.toLongLong();
}

} // namespace

// The opening balance uses frDt with a strict "<" and the closing one uses toDt with "<=". The
// date is passed as ISO text, so text comparison orders the dates. Example: opening 10, in 5, out
// 3 gives 12.
double GetWIPBalance(const Books& books, const QDate& frDt, const QDate& toDt, qint64 prdId, WipBalanceAt at,
                     int newId, int oldId, db::Error* error)
{
    const db::Connection& cn = books.year;
    const bool opening = at == WipBalanceAt::Opening;
    const QString date = text::toIso(opening ? frDt : toDt);
    const QString dateCondition = opening ? QStringLiteral("PSF1.DocDate < ?") : QStringLiteral("PSF1.DocDate <= ?");
    // The bound values follow the placeholders in order: product, date, company, year.
    const auto moved = [&](const QList<int>& kinds) {
        return sumOf(cn,
                     QStringLiteral("SELECT SUM(PSF2.Qty) FROM PSF1, PSF2 WHERE PSF2.PrdId = ? AND PSF1.PSF1Id = PSF2.PSF1Id "
                                    "AND %1 AND PSF1.DocId IN (%2) AND PSF1.NewID = ? AND PSF1.OldId = ?")
                         .arg(dateCondition, kindList(kinds)),
                     {prdId, date, newId, oldId}, error);
    };
    const double open = sumOf(cn, QStringLiteral("SELECT SUM(Qty) FROM OpStkPdn WHERE PrdId = ? AND NewId = ? AND OldId = ?"),
                              {prdId, newId, oldId}, error);
    const double in = moved(kWipInKinds);
    const double out = moved(kWipOutKinds);
    // If any of the three queries failed, 0 is returned rather than a partial sum.
    if (error && error->isSet())
        return 0;
    return open + in - out;
}

// A header is looked up only when its tie exists, so a missing tie gives a 0 header without a
// query.
ProductionTies TiesOfDocument(const db::Connection& year, qint64 spId, db::Error* error)
{
    ProductionTies t;
    const auto tie = [&](int engine) {
        return idOf(year, QStringLiteral("SELECT MdlDefMId FROM MdlsDefM WHERE MdlId = 19 AND EngnId = ? AND MdlFrTrnId = ?"),
                    {engine, spId}, error);
    };
    const auto header = [&](qint64 tieId) {
        return tieId ? idOf(year, QStringLiteral("SELECT EngnFrTrnId FROM MdlsDefM WHERE MdlDefMId = ?"), {tieId}, error) : 0;
    };
    t.storeTieId = tie(2);
    t.storeHeaderId = header(t.storeTieId);
    t.wipTieId = tie(3);
    t.wipHeaderId = header(t.wipTieId);
    return t;
}

int AutomaticIssueKind(int receiptKind)
{
    switch (receiptKind) {
    case 180: return 179;
    case 182: return 181;
    default: return 0;
    }
}

// The LEFT JOIN keeps a System row whose document no longer matches; its SPId then reads as 0
// while systemId stays set. Rows are ordered by SystemId.
AutomaticTie AutomaticDocumentOf(const db::Connection& year, qint64 sourceSpId, int sourceKind, int kind,
                                 db::Error* error)
{
    db::Error e;
    // The row's document counts only while it is still the one the save made: a document of the
    // kind in the "Auto" series. A key freed by a delete may since belong to a document typed by hand.
    const auto row = year.one(QStringLiteral("SELECT System.SystemId, SP.SPId FROM System LEFT JOIN SP ON ")
                                  + automaticDestination() +
                                  QStringLiteral(" WHERE System.ScrType = '1' AND System.ScrId = ? AND System.ScrDocId = ? "
                                                 "AND System.DstType = '1' AND System.DstDocId = ? ORDER BY System.SystemId"),
                              {sourceSpId, sourceKind, kind}, &e);
    if (e) {
        if (error && !error->isSet())
            *error = e;
        return {};
    }
    if (!row)
        return {};
    return {row->toInt(QStringLiteral("SystemId")), row->toInt(QStringLiteral("SPId"))};
}

qint64 AutomaticIssueOf(const db::Connection& year, qint64 receiptSpId, int receiptKind, db::Error* error)
{
    const int issueKind = AutomaticIssueKind(receiptKind);
    return issueKind ? AutomaticDocumentOf(year, receiptSpId, receiptKind, issueKind, error).spId : 0;
}

// Maps the document's kind to the kind whose save writes it: 179 from 180, 181 from 182, and 180
// or 182 from the sales invoice.
qint64 GeneratedByRow(const db::Connection& year, qint64 spId, int kind, db::Error* error)
{
    int source = 0;
    switch (kind) {
    case 179: source = 180; break;
    case 181: source = 182; break;
    case 180:
    case 182: source = kSalesInvoice; break;
    default: return 0;
    }
    // Another program's receipts are not in our "Auto" series; ours must still be the document made.
    const QString made = source == kSalesInvoice ? QString() : QStringLiteral(" AND UPPER(TRIM(SP.DocPref)) = 'AUTO'");
    return idOf(year,
                QStringLiteral("SELECT System.SystemId FROM System JOIN SP ON SP.SPId = System.DstId AND SP.DocId = System.DstDocId")
                    + made
                    + QStringLiteral(" WHERE System.ScrType = '1' AND System.DstId = ? AND System.ScrDocId = ? "
                                     "AND System.DstType = '1' AND System.DstDocId = ?"),
                {spId, source, kind}, error);
}

// Returns the System row even when its document is no longer the one made, so the save can rewrite
// that row.
qint64 SystemRowOfReceipt(const db::Connection& year, qint64 receiptSpId, int receiptKind, db::Error* error)
{
    const int issueKind = AutomaticIssueKind(receiptKind);
    return issueKind ? AutomaticDocumentOf(year, receiptSpId, receiptKind, issueKind, error).systemId : 0;
}
