/*
 * Runs the look-ups the stock-document forms share, each as one SQL query: the next number of a
 * series, which header holds a number, the latest prefix, a document by number and its stored
 * number, a kind's extra fields and link definitions, party lists and account details, and whether
 * a document was drawn on. The year connection serves the SP, SPDet, System and LnkTrn2 reads; the
 * masters connection serves SpFldMst, AgQDef, ActMst and ActGrpMst. Most functions hand `error`
 * straight to the connection and turn a missing or null result into 0 or "" through idOf and
 * textOf. Kind lists are written into the SQL text by kindList instead of being bound.
 */
#include "documents/store/lookups.h"

#include "core/stock.h"
#include "core/stockcommon.h"
#include "documents/store/stockstore.h"
#include "masters/product.h"
#include "platform/text/values.h"

namespace {

// No row, or MAX over no rows, gives a null QVariant; mapping it to 0 lets every id look-up use 0
// for none.
qint64 idOf(const QVariant& v) { return v.isValid() && !v.isNull() ? v.toLongLong() : 0; }
// The text counterpart of idOf: a null or invalid value gives "".
QString textOf(const QVariant& v) { return v.isValid() && !v.isNull() ? v.toString() : QString(); }

} // namespace

using stockdetail::kindList;

// Takes the highest stored number of the kind, prefix key and series and adds one: stored 1, 2 and
// 7 give 8. With no row MAX is null, idOf gives 0 and the result is 1.
qint64 NextDocNo(const db::Connection& year, int newId, int oldId, int docId, const QString& prefix, db::Error* error)
{
    // A local error lets the failure be tested even when the caller passes no `error`.
    db::Error e;
    const QVariant v = year.scalar(QStringLiteral("SELECT MAX(DocNo) FROM SP WHERE NewId = ? AND OldId = ? "
                                                  "AND DocId = ? AND DocPrefKey = ? AND ")
                                       + DocNoInSeriesSql(),
                                   {newId, oldId, docId, DocPrefixKey(prefix)}, &e);
    if (error)
        *error = e;
    // A failed query returns 0, which no series yields, so a caller can tell a failure from an
    // empty series (1).
    if (e)
        return 0;
    return idOf(v) + 1;
}

qint64 NextDocNo(const db::Connection& year, int newId, int oldId, const QList<int>& kinds, int docId,
                 const QString& prefix, db::Error* error)
{
    // An empty series falls back to the single-kind form, so the kind alone is counted.
    if (kinds.isEmpty())
        return NextDocNo(year, newId, oldId, docId, prefix, error);
    db::Error e;
    // Only newId, oldId and the prefix key are bound; the kinds are written into the IN list, so
    // the placeholders stay in this order.
    const QVariant v = year.scalar(QStringLiteral("SELECT MAX(DocNo) FROM SP WHERE NewId = ? AND OldId = ? "
                                                  "AND DocPrefKey = ? AND ")
                                       + DocNoInSeriesSql() + QStringLiteral(" AND DocId IN (") + kindList(kinds) + u')',
                                   {newId, oldId, DocPrefixKey(prefix)}, &e);
    if (error)
        *error = e;
    return e ? 0 : idOf(v) + 1;
}

// Unlike FindDocumentByNumber it does not ask for lines, so a header saved without lines still
// holds its number. An empty kind list returns 0 without a query.
qint64 NumberHeldBy(const db::Connection& year, int newId, int oldId, const QList<int>& kinds, const QString& prefix,
                    double number, db::Error* error)
{
    if (kinds.isEmpty())
        return 0;
    // Among duplicate numbers the lowest SPId, the first stored, is returned.
    return idOf(year.scalar(QStringLiteral("SELECT SPId FROM SP WHERE NewId = ? AND OldId = ? AND DocId IN (")
                                + kindList(kinds)
                                + QStringLiteral(") AND DocPrefKey = ? AND DocNo = ? ORDER BY SPId LIMIT 1"),
                            {newId, oldId, DocPrefixKey(prefix), number}, error));
}

// Newest by DocDate, with ties broken by the highest SPId, so of two documents on one date the
// later-stored one gives the prefix.
QString LatestDocPrefix(const db::Connection& year, int newId, int oldId, int docId, db::Error* error)
{
    // A document the program wrote by itself (named by a System row) is not the clerk's series.
    return textOf(year.scalar(QStringLiteral("SELECT DocPref FROM SP WHERE NewId = ? AND OldId = ? AND DocId = ? "
                                             "AND NOT EXISTS (SELECT 1 FROM System Y WHERE Y.DstId = SP.SPId "
                                             "AND Y.DstDocId = SP.DocId) "
                                             "ORDER BY DocDate DESC, SPId DESC LIMIT 1"),
                              {newId, oldId, docId}, error));
}

// The EXISTS test skips headers that have no SPDet row; among duplicates the lowest SPId wins.
qint64 FindDocumentByNumber(const db::Connection& year, int newId, int oldId, int docId, const QString& prefix,
                            double number, db::Error* error)
{
    return idOf(year.scalar(QStringLiteral("SELECT SP.SPId FROM SP WHERE SP.NewId = ? AND SP.OldId = ? "
                                           "AND SP.DocId = ? AND SP.DocPrefKey = ? AND SP.DocNo = ? "
                                           "AND EXISTS (SELECT 1 FROM SPDet WHERE SPDet.SPId = SP.SPId) "
                                           "ORDER BY SP.SPId LIMIT 1"),
                            {newId, oldId, docId, DocPrefixKey(prefix), number}, error));
}

// The outputs are written only when the row is found, so on false they keep whatever the caller
// put in them; both pointers must be non-null.
bool DocumentNumber(const db::Connection& year, qint64 spId, QString* prefix, qint64* number, db::Error* error)
{
    const auto row = year.one(QStringLiteral("SELECT DocPref, DocNo FROM SP WHERE SPId = ?"), {spId}, error);
    if (!row)
        return false;
    *prefix = row->text(QStringLiteral("DocPref"));
    *number = row->toInt(QStringLiteral("DocNo"));
    return true;
}

// Each SpFldMst row becomes an ExtraFieldValue in SPFldId order, its fields filled in the struct's
// order (id, name, empty value, validation code) so the form can fill the values.
QList<ExtraFieldValue> ExtraFieldsOfKind(const db::Connection& masters, int newId, int docId, db::Error* error)
{
    QList<ExtraFieldValue> fields;
    const auto rows = masters.all(QStringLiteral("SELECT SPFldId, SpFldName, SpFldValid FROM SpFldMst "
                                                 "WHERE SpFldNewId = ? AND SpFldDocId = ? AND SpFldDocType = '1' "
                                                 "ORDER BY SPFldId"),
                                  {newId, docId}, error);
    for (const db::Row& r : rows)
        fields.append({r.toInt(QStringLiteral("SPFldId")), r.text(QStringLiteral("SpFldName")), QString(),
                       r.text(QStringLiteral("SpFldValid"))});
    return fields;
}

// The AgQDefIds in ascending order where the kind is the source side of the link (DocType1 '1' and
// DocId1).
QList<qint64> LinkDefinitionsFrom(const db::Connection& masters, int newId, int docId, db::Error* error)
{
    QList<qint64> ids;
    for (const db::Row& r : masters.all(QStringLiteral("SELECT AgQDefId FROM AgQDef WHERE NewId = ? "
                                                       "AND DocType1 = '1' AND DocId1 = ? ORDER BY AgQDefId"),
                                        {newId, docId}, error))
        ids << r.toInt(QStringLiteral("AgQDefId"));
    return ids;
}

namespace {
// Builds both party lists from one query. `year` is an extra condition placed after the NewId test
// and must be "" or end with a space; `typesSql` is the parenthesised group-type list. `params`
// must bind newId, then the placeholders of `year`, then those of `typesSql`, in that order.
QList<PartyEntry> parties(const db::Connection& masters, const QString& year, const db::Params& params,
                          db::Error* error, const QString& typesSql = PartyGroupTypesSql())
{
    QList<PartyEntry> out;
    for (const db::Row& r : masters.all(QStringLiteral("SELECT ActId, ActName FROM ActMst, ActGrpMst "
                                                       "WHERE ActMst.NewId = ? ")
                                            + year
                                            + QStringLiteral("AND ActMst.ActGrpId = ActGrpMst.ActGrpId AND ActGrpType IN ")
                                            + typesSql + QStringLiteral(" ORDER BY ActName"),
                                        params, error))
        out.append({r.toInt(QStringLiteral("ActId")), r.text(QStringLiteral("ActName"))});
    return out;
}
} // namespace

// Each group type is bound as its own placeholder: {"PRTY", "CASH"} gives "(?,?)" with params
// newId, "PRTY", "CASH".
QList<PartyEntry> PartyListOfTypes(const db::Connection& masters, int newId, const QStringList& groupTypes,
                                   db::Error* error)
{
    db::Params params{newId};
    QStringList marks;
    for (const QString& t : groupTypes) {
        params << t;
        marks << QStringLiteral("?");
    }
    return parties(masters, QString(), params, error, u'(' + marks.join(u',') + u')');
}

// Keeps only accounts whose OldId is `oldId`, under the default group types.
QList<PartyEntry> PartyListOfYear(const db::Connection& masters, int newId, int oldId, db::Error* error)
{
    return parties(masters, QStringLiteral("AND ActMst.OldId = ? "), {newId, oldId}, error);
}

// Both sides are trimmed and upper-cased, so " abc " finds "ABC"; among duplicates the lowest
// ActId wins.
qint64 AccountByName(const db::Connection& masters, int newId, const QString& name, db::Error* error)
{
    return idOf(masters.scalar(QStringLiteral("SELECT ActId FROM ActMst WHERE NewId = ? AND UPPER(TRIM(ActName)) = ? "
                                              "ORDER BY ActId LIMIT 1"),
                               {newId, text::upTrim(name)}, error));
}

QString AccountCode(const db::Connection& masters, qint64 actId, db::Error* error)
{
    return textOf(masters.scalar(QStringLiteral("SELECT ActUsrCode1 FROM ActMst WHERE ActId = ?"), {actId}, error));
}

QString AccountName(const db::Connection& masters, qint64 actId, db::Error* error)
{
    return textOf(masters.scalar(QStringLiteral("SELECT ActName FROM ActMst WHERE ActId = ?"), {actId}, error));
}

// The join through ActGrpMst gives 0 when the account's group row is missing as well as when the
// account is.
qint64 AccountGroupId(const db::Connection& masters, qint64 actId, db::Error* error)
{
    return idOf(masters.scalar(QStringLiteral("SELECT ActGrpMst.ActGrpId FROM ActGrpMst, ActMst "
                                              "WHERE ActMst.ActGrpId = ActGrpMst.ActGrpId AND ActMst.ActId = ?"),
                               {actId}, error));
}

// True when any LnkTrn2 row of DocType '1' names the document as TrnId; a failed query gives null,
// so 0 and false.
bool IsConsumed(const db::Connection& year, qint64 spId, db::Error* error)
{
    return idOf(year.scalar(QStringLiteral("SELECT LnkTrn2Id FROM LnkTrn2 WHERE DocType = '1' AND TrnId = ? LIMIT 1"),
                            {spId}, error))
        > 0;
}
