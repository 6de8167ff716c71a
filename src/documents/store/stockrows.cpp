/*
 * Builds the column lists the stock-document save writes, one function per table: SP, SF1 and its
 * number, SPDet, SF2 and its header, LnkNew2, SpFldDet and MdlsDefM. Each returns db::Columns and
 * writes nothing itself. The functions that take a db::RowWriter draw the new row's key from it
 * with w.key(table, key column), so each call uses one key and should be made once per row
 * written. Company, year, location, user and stock status come from Books; the other columns come
 * from the caller's values.
 */
#include "documents/store/stockrows.h"

#include "core/stock.h"
#include "platform/text/values.h"

namespace stockrows {

namespace {

// An invalid date is stored as null rather than as text.
QVariant isoOrNull(const QDate& d) { return d.isValid() ? QVariant(text::toIso(d)) : QVariant(); }

} // namespace

// The prefix is written both as typed and folded by DocPrefixKey; the folded DocPrefKey is what
// NextDocNo, NumberHeldBy and FindDocumentByNumber compare. The number is a QVariant, so a null
// can be written.
db::Columns SP(qint64 spId, const QString& prefix, const QVariant& number)
{
    return {{QStringLiteral("SPId"), spId},
            {QStringLiteral("DocPref"), prefix},
            {QStringLiteral("DocPrefKey"), DocPrefixKey(prefix)},
            {QStringLiteral("DocNo"), number}};
}

// SttsId comes from b.stockStatus, not from the document's own sttsId.
db::Columns SF1(const Books& b, const SF1Values& v)
{
    return {{QStringLiteral("NewID"), b.newId},        {QStringLiteral("OldId"), b.oldId},
            {QStringLiteral("DocId"), v.docId},        {QStringLiteral("DocDate"), v.docDate},
            {QStringLiteral("PartyId"), v.partyId},    {QStringLiteral("LocId"), b.locId},
            {QStringLiteral("SManId"), v.salesman},    {QStringLiteral("GdnId"), v.godown},
            {QStringLiteral("SttsId"), b.stockStatus}, {QStringLiteral("LinkId"), v.linkId},
            {QStringLiteral("UserId"), b.userId}};
}

db::Columns SF1Number(qint64 sf1Id, const QString& prefix, const QVariant& number)
{
    return {{QStringLiteral("SF1Id"), sf1Id}, {QStringLiteral("DocPrefix"), prefix}, {QStringLiteral("DocNo"), number}};
}

// Only the new key, the header and the serial number; the caller adds the line's figures.
db::Columns SPDet(db::RowWriter& w, qint64 spId, int srNo)
{
    return {{QStringLiteral("SPDetId"), w.key(QStringLiteral("SPDet"), QStringLiteral("SPDetId"))},
            {QStringLiteral("SPId"), spId},
            {QStringLiteral("SrNo"), srNo}};
}

db::Columns SF2(db::RowWriter& w, const SF2Values& v)
{
    return {{QStringLiteral("SF2Id"), w.key(QStringLiteral("SF2"), QStringLiteral("SF2Id"))},
            {QStringLiteral("SF1Id"), v.sf1Id},
            {QStringLiteral("SrNo"), v.srNo},
            {QStringLiteral("PrdId"), v.prdId},
            {QStringLiteral("Qty"), v.qty},
            {QStringLiteral("UnitId"), v.unitId},
            {QStringLiteral("Rate"), v.rate}};
}

// The header columns carry an Hd prefix; the kind and date come as QVariants, so either may be
// null.
db::Columns SF2Head(const Books& b, const QVariant& docId, const QVariant& docDate)
{
    return {{QStringLiteral("HdNewID"), b.newId},
            {QStringLiteral("HdOldId"), b.oldId},
            {QStringLiteral("HdDocId"), docId},
            {QStringLiteral("HdDate"), docDate}};
}

db::Columns LnkNew2(db::RowWriter& w, const LnkNew2Values& v)
{
    // A given amount is stored as it is; otherwise qty × rate is rounded half away from zero to
    // two decimals: qty 0.5 and rate 0.25 give 0.125, stored as 0.13. A null qty or rate reads as
    // 0.
    const QVariant amount = v.amount ? *v.amount : QVariant(text::roundHalfAway(v.qty.toDouble() * v.rate.toDouble(), 2));
    return {{QStringLiteral("LnkNew2Id"), w.key(QStringLiteral("LnkNew2"), QStringLiteral("LnkNew2Id"))},
            {QStringLiteral("LnkNew1Id"), v.offer},
            {QStringLiteral("SrNo"), v.srNo},
            {QStringLiteral("PrdId"), v.prdId},
            {QStringLiteral("Qty"), v.qty},
            {QStringLiteral("Rate"), v.rate},
            {QStringLiteral("Amt"), amount},
            {QStringLiteral("LnkNew2Ext"), v.remark}};
}

// The SpFldDocType is the caller's; ExtraFieldsOfKind reads the definitions of type '1'.
db::Columns SpFldDet(db::RowWriter& w, qint64 spId, const QVariant& fieldId, const QVariant& value, const QString& docType)
{
    return {{QStringLiteral("SpFldDetId"), w.key(QStringLiteral("SpFldDet"), QStringLiteral("SpFldDetId"))},
            {QStringLiteral("SPId"), spId},
            {QStringLiteral("SpFldDocType"), docType},
            {QStringLiteral("SPFldId"), fieldId},
            {QStringLiteral("SpFldVal"), value}};
}

// The module row spans this one document: its from and to ids are both spId and its from and to
// dates both `date`, and the engine's from and to ids are both headerId.
db::Columns MdlsDefM(const Books& b, qint64 spId, const QDate& date, int engine, qint64 headerId)
{
    return {{QStringLiteral("MdlId"), 19},
            {QStringLiteral("MdlEntType"), QStringLiteral("1")},
            {QStringLiteral("MdlFrDate"), isoOrNull(date)},
            {QStringLiteral("MdlToDate"), isoOrNull(date)},
            {QStringLiteral("MdlFrTrnId"), spId},
            {QStringLiteral("MdlToTrnId"), spId},
            {QStringLiteral("EngnId"), engine},
            {QStringLiteral("EngnDat"), b.engnDat},
            {QStringLiteral("EngnEntType"), QStringLiteral("1")},
            {QStringLiteral("EngnFrTrnId"), headerId},
            {QStringLiteral("EngnToTrnId"), headerId}};
}

// Puts a fresh MdlDefMId from the writer in front of the same columns, for a row being added
// rather than rewritten.
db::Columns NewMdlsDefM(db::RowWriter& w, const Books& b, qint64 spId, const QDate& date, int engine, qint64 headerId)
{
    return db::Columns{{QStringLiteral("MdlDefMId"), w.key(QStringLiteral("MdlsDefM"), QStringLiteral("MdlDefMId"))}}.add(
        MdlsDefM(b, spId, date, engine, headerId));
}

} // namespace stockrows
