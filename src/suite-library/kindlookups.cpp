/*
 * Small lookups over the books' kind definitions and settings, plus two computed values: the link
 * walk and the excise opening balance. Most functions run one scalar query and turn an absent
 * value into an empty string or 0. walkLinks follows LnkTrn1/LnkTrn2 from a document back to its
 * source, one step per level. At each step it looks up the LnkNew1 offer that source published;
 * the two public link functions only choose whether a product's lines are followed.
 * GetExciseOpeningBalance starts from the ExOpBal row and adjusts it by two EX1 sums.
 */
#include "suite-library/kindlookups.h"

#include "core/queries.h"
#include "core/stockcommon.h"
#include "platform/text/values.h"

#include <QFileInfo>

QString GetERPDocType()
{
    return QStringLiteral("1");
}

QString GetERPMdlName(const Books& books, int docId, const QString& erpDocType)
{
    // Both sides are trimmed, so a padded ERPDocType in the table or in the argument still
    // matches.
    return GetValue(books.docDef, QStringLiteral("SELECT ERPMdlName FROM DocIdDef WHERE DocId = ? AND TRIM(ERPDocType) = ?"),
                    {docId, erpDocType.trimmed()})
        .toString();
}

int GetDocIdByName(const Books& books, const QString& docName, int mdlId)
{
    // The name is matched trimmed and upper-cased on both sides, so " sales " finds "SALES".
    return int(NumValue(GetValue(books.docDef,
                                 QStringLiteral("SELECT DocId FROM DocIdDef WHERE MdlId = ? AND UPPER(TRIM(DocName)) = ?"),
                                 {mdlId, docName.trimmed().toUpper()})));
}

QString GetDocIdList(const Books& books, const QString& docTypes)
{
    db::Params types;
    // Each code is trimmed, one pair of surrounding single quotes is dropped, and the result is
    // upper-cased, so "'SI', sp" gives SI and SP. An empty docTypes still yields one empty code.
    for (QString t : docTypes.split(u',')) {
        t = t.trimmed();
        if (t.size() >= 2 && t.startsWith(u'\'') && t.endsWith(u'\''))
            t = t.mid(1, t.size() - 2);
        types << t.toUpper();
    }
    db::Error e;
    // One placeholder per code, so the codes are bound as parameters rather than spliced into the
    // SQL. Ordering by rowid keeps the definitions' stored order.
    const QList<db::Row> rows = books.docDef.all(QStringLiteral("SELECT DocId FROM DocIdDef WHERE UPPER(TRIM(DocType)) IN (%1) ORDER BY rowid")
                                                     .arg(stockdetail::placeholders(int(types.size()))),
                                                 types, &e);
    QStringList ids;
    for (const db::Row& r : rows)
        ids << r.text(QStringLiteral("DocId"));
    return ids.join(u',');
}

QString GetFormSetValue(const Books& books, int newId, const QString& erpDocType, int docId, const QString& kind)
{
    // When several rows match, the lowest FormSetId wins.
    const auto row = books.settings.one(
        QStringLiteral("SELECT AutoDocNo, DiscType FROM FormSet WHERE NewId = ? AND TRIM(ERPDocType) = ? AND DocId = ? "
                       "ORDER BY FormSetId LIMIT 1"),
        {newId, erpDocType.trimmed(), docId});
    if (!row)
        return {};
    const QString k = kind.trimmed();
    if (k == QLatin1String("1"))
        return row->text(QStringLiteral("AutoDocNo"));
    // Kinds "2" and "3" both read DiscType.
    if (k == QLatin1String("2") || k == QLatin1String("3"))
        return row->text(QStringLiteral("DiscType"));
    return {};
}

int GetPaperSize(const Books& books, int newId)
{
    return int(NumValue(GetValue(books.settings, QStringLiteral("SELECT Pprsize FROM PrintSet WHERE NewId = ?"), {newId})));
}

std::array<QString, 3> GetDocPrintFormatV1(const Books& books, int docId, int printKind, int erpDocType)
{
    const db::Params params{books.newId, printKind, docId, QString::number(erpDocType)};
    const QString where = QStringLiteral(" FROM PrnFrmt WHERE NewID = ? AND OldId = ? AND DocId = ? AND ERPDocType = ?");
    std::array<QString, 3> format;
    // Both reads use the same conditions and parameters; format[2] stays empty.
    format[0] = GetValue(books.settings, QStringLiteral("SELECT FrmtName") + where, params).toString();
    format[1] = GetValue(books.settings, QStringLiteral("SELECT RptHdng") + where, params).toString();
    // Only printKind 1 checks the name against a file the books resolve; a name that is not a
    // regular file there is cleared.
    if (printKind == 1 && (format[0].isEmpty() || !QFileInfo(books.file(format[0])).isFile()))
        format[0].clear();
    return format;
}

namespace {

// The walk back along the links: each step goes from the current document to the source it was
// drawn from and looks up the offer that source published. `prdId` > 0 follows that product's line.
QVariant walkLinks(const Books& books, int level, qint64 prdId, qint64 trnId, QString docType, db::Error* error)
{
    // The local error lets each read still stop the walk when the caller passed no error.
    db::Error local;
    db::Error* e = error ? error : &local;
    QVariant found;
    // Level 2 makes one hop, level 3 two hops. Below level 2 no step runs, and the invalid result
    // converts to 0.
    for (int step = 2; step <= level; ++step) {
        const auto head = books.year.one(
            QStringLiteral("SELECT LnkTrn1Id FROM LnkTrn1 WHERE TrnId = ? AND DocType = ? ORDER BY LnkTrn1Id LIMIT 1"),
            {trnId, docType}, e);
        // No LnkTrn1 row means the current document was drawn from nothing, which ends the walk.
        if (*e || !head)
            break;
        const qint64 headId = head->toInt(QStringLiteral("LnkTrn1Id"));
        // With a product, LnkTrn3 restricts the source to the link carrying that product's line.
        const auto source
            = prdId > 0 ? books.year.one(QStringLiteral("SELECT LnkTrn2.AgQDefId, LnkTrn2.DocType, LnkTrn2.TrnId FROM LnkTrn2 "
                                                        "JOIN LnkTrn3 ON LnkTrn3.LnkTrn2Id = LnkTrn2.LnkTrn2Id "
                                                        "WHERE LnkTrn3.PrdId = ? AND LnkTrn2.LnkTrn1Id = ? "
                                                        "ORDER BY LnkTrn2.LnkTrn2Id, LnkTrn3.LnkTrn3Id LIMIT 1"),
                                         {prdId, headId}, e)
                        : books.year.one(QStringLiteral("SELECT AgQDefId, DocType, TrnId FROM LnkTrn2 WHERE LnkTrn1Id = ? "
                                                        "ORDER BY LnkTrn2Id LIMIT 1"),
                                         {headId}, e);
        if (*e || !source)
            break;
        const QVariant agQDefId = source->value(QStringLiteral("AgQDefId"));
        // The walk advances to the source, so the next step starts from it.
        trnId = source->toInt(QStringLiteral("TrnId"));
        docType = source->text(QStringLiteral("DocType"));
        const auto offer
            = prdId > 0 ? books.year.one(QStringLiteral("SELECT LnkNew2.SrNo FROM LnkNew1 JOIN LnkNew2 ON LnkNew1.LnkNew1Id = "
                                                        "LnkNew2.LnkNew1Id WHERE LnkNew2.PrdId = ? AND LnkNew1.AgQDefId = ? "
                                                        "AND LnkNew1.DocType = ? AND LnkNew1.TrnId = ? "
                                                        "ORDER BY LnkNew1.LnkNew1Id, LnkNew2.LnkNew2Id LIMIT 1"),
                                         {prdId, agQDefId, docType, trnId}, e)
                        : books.year.one(QStringLiteral("SELECT LnkNew1Id FROM LnkNew1 WHERE AgQDefId = ? AND DocType = ? "
                                                        "AND TrnId = ? ORDER BY LnkNew1Id LIMIT 1"),
                                         {agQDefId, docType, trnId}, e);
        if (*e)
            break;
        // A step without an offer keeps the earlier one. For example, at level 3, offer 40 found
        // at step 2 and none at step 3 returns 40.
        if (offer)
            found = offer->value(0);
    }
    return found;
}

} // namespace

qint64 GetLinkSourceId(const Books& books, int level, qint64 trnId, const QString& docType, db::Error* error)
{
    return walkLinks(books, level, 0, trnId, docType, error).toLongLong();
}

int GetLinkSourceSrNo(const Books& books, int level, qint64 prdId, qint64 trnId, const QString& docType, db::Error* error)
{
    return walkLinks(books, level, prdId, trnId, docType, error).toInt();
}

double GetExciseOpeningBalance(const Books& books, const QDate& date, const QString& kind, db::Error* error)
{
    db::Error local;
    db::Error* e = error ? error : &local;
    // The lowest ExOpBalId row is taken. It is read before the kind is checked, so a failed read
    // is reported even for another kind.
    const auto opening = books.year.one(
        QStringLiteral("SELECT ExAmt, ETAmt, OpDate FROM ExOpBal WHERE NewID = ? AND OldId = ? ORDER BY ExOpBalId LIMIT 1"),
        {books.newId, books.oldId}, e);
    if (*e)
        return 0;
    const QString k = kind.trimmed().toUpper();
    if (k != QLatin1String("EX") && k != QLatin1String("ET"))
        return 0;
    const QString column = k == QLatin1String("EX") ? QStringLiteral("ExAmt") : QStringLiteral("ETAmt");
    // With no opening row, the balance starts at 0 and the range starts on the year's first day.
    double balance = opening ? opening->toDouble(column) : 0;
    const QString from = opening ? opening->text(QStringLiteral("OpDate")) : text::toIso(books.yearFrom);
    // The range is `from` inclusive to `date` exclusive. The spliced column is one of the two
    // fixed names chosen above.
    const QString sql = QStringLiteral("SELECT SUM(%1) FROM EX1 WHERE NewID = ? AND OldId = ? AND ExDocId = ? AND ExDocDate < ? "
                                       "AND ExDocDate >= ?")
                            .arg(column);
    const db::Params params{books.newId, books.oldId, 165, text::toIso(date), from};
    // Only the paid (IsPay '1') rows of kind 165 are subtracted.
    balance -= NumValue(GetValue(books.year, sql + QStringLiteral(" AND IsPay = '1'"), params));
    db::Params purchases = params;
    // The same conditions, with the kind swapped to 170.
    purchases[2] = 170;
    // For example, an opening of 1000, paid sales excise of 300 and purchase excise of 120 give
    // 820.
    balance += NumValue(GetValue(books.year, sql, purchases));
    return balance;
}
