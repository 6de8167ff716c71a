/*
 * Sums product quantities moved between two dates over a header/line pair of tables. A routine
 * first turns its "REC"/"ISS" kind into one of its two kind lists with kindsOf; an empty list,
 * meaning an unknown kind, short-cuts to 0 without any query. Otherwise linesSum runs one SUM
 * query restricted by product, date range, NewID, OldId and the kind list, and by party when one
 * is given. The WIP routine reads PSF1/PSF2, while the store and party routines read SF1/SF2. The
 * store routine passes the WIP lists in swapped order.
 */
#include "suite-library/wipstock.h"

#include "core/stockcommon.h"
#include "platform/text/values.h"
#include "production/wip.h"

using stockdetail::kindList;

namespace {

// Document kinds that GetPartyStockMovementV1 counts as receipts from the party; they go as given
// into the DocId IN list.
const QList<int> kPartyReceiptsV1 = {1,   3,   6,   8,   9,   11,  13,  52,  78,  80,  83,  86,  88,  90,  92,
                                     94,  96,  101, 103, 107, 109, 111, 113, 115, 117, 119, 121, 123, 125, 126,
                                     127, 132, 134, 142, 150, 151, 166, 167, 168, 169, 170, 172, 177, 180};
// The issue counterpart of kPartyReceiptsV1, used by GetPartyStockMovementV1 for "ISS".
const QList<int> kPartyIssuesV1 = {2,   4,   5,   7,   10,  12,  14,  53,  72,  73,  79,  81,  82,  87,
                                   89,  91,  93,  95,  97,  100, 102, 104, 105, 106, 108, 110, 112, 114,
                                   116, 118, 120, 122, 124, 128, 129, 130, 131, 133, 135, 141, 146, 148,
                                   149, 152, 156, 157, 158, 159, 161, 164, 171, 173, 178, 179, 181};

// The kinds of "REC" or "ISS"; empty, with `error` set, for another kind.
QList<int> kindsOf(const QString& kind, const QList<int>& rec, const QList<int>& iss, db::Error* error)
{
    // Trimmed and upper-cased first, so " rec" and "Rec" both select the receipt list.
    const QString k = text::upTrim(kind);
    if (k == u"REC" || k == u"ISS")
        return k == u"REC" ? rec : iss;
    // The error is written only when the caller passed one; callers rely on the empty list, not on
    // the error, to skip the query.
    if (error)
        *error = {-1, QStringLiteral("Invalid movement kind '%1'").arg(kind)};
    return {};
}

// The sum of the product's lines of the kinds dated frDt..toDt in a header/line pair of tables
// (SF1/SF2, PSF1/PSF2), of one party when `partyId` is given; 0 for no line.
double linesSum(const db::Connection& cn, const QString& header, const QString& lines, const QDate& frDt,
                const QDate& toDt, qint64 prdId, const QList<int>& kinds, int newId, int oldId,
                std::optional<qint64> partyId, db::Error* error)
{
    // Placeholder order must match the query text: product, from, to, NewID, OldId, then the party
    // last because its clause is appended at the end. With both dates bound to >= and <=, both
    // ends of the range count.
    db::Params params{prdId, text::toIso(frDt), text::toIso(toDt), newId, oldId};
    QString party;
    if (partyId) {
        party = QStringLiteral(" AND H.PartyId = ?");
        params << *partyId;
    }
    db::Error e;
    // %2 is used both as the header table and as its id column, so header "SF1" gives "H.SF1Id =
    // L.SF1Id". The kinds are written into the text by kindList rather than bound.
    const QVariant v = cn.scalar(QStringLiteral("SELECT SUM(L.Qty) FROM %1 L CROSS JOIN %2 H ON H.%2Id = L.%2Id "
                                                "WHERE L.PrdId = ? AND H.DocDate >= ? AND H.DocDate <= ? AND H.NewID = ? "
                                                "AND H.OldId = ? AND H.DocId IN (%3)%4")
                                     .arg(lines, header, kindList(kinds), party),
                                 params, &e);
    // Overwritten even on success, so after a query the caller's error describes this query alone.
    if (error)
        *error = e;
    return e ? 0.0 : v.toDouble(); // no row or Null: 0
}

} // namespace

// "REC" sums the kWipInKinds lines and "ISS" the kWipOutKinds lines of PSF1/PSF2, with no party
// filter.
double GetWIPMovement(const db::Connection& year, const QDate& frDt, const QDate& toDt, qint64 prdId, const QString& kind,
                      int newId, int oldId, db::Error* error)
{
    const QList<int> kinds = kindsOf(kind, kWipInKinds, kWipOutKinds, error);
    return kinds.isEmpty() ? 0.0
                           : linesSum(year, QStringLiteral("PSF1"), QStringLiteral("PSF2"), frDt, toDt, prdId, kinds, newId,
                                      oldId, std::nullopt, error);
}

// A document of a WIP-out kind is counted by GetWIPMovement as "ISS" on PSF1/PSF2 and by this
// routine as "REC" on SF1/SF2.
double GetStoreProductionMovement(const db::Connection& year, const QDate& frDt, const QDate& toDt, qint64 prdId,
                                  const QString& kind, int newId, int oldId, db::Error* error)
{
    // The store receives what leaves work in process and issues what enters it.
    const QList<int> kinds = kindsOf(kind, kWipOutKinds, kWipInKinds, error);
    return kinds.isEmpty() ? 0.0
                           : linesSum(year, QStringLiteral("SF1"), QStringLiteral("SF2"), frDt, toDt, prdId, kinds, newId,
                                      oldId, std::nullopt, error);
}

// Unlike the other two routines, this one passes the party, so only headers whose PartyId equals
// partyId count.
double GetPartyStockMovementV1(const db::Connection& year, const QDate& frDt, const QDate& toDt, qint64 prdId,
                               const QString& kind, int newId, int oldId, qint64 partyId, db::Error* error)
{
    const QList<int> kinds = kindsOf(kind, kPartyReceiptsV1, kPartyIssuesV1, error);
    return kinds.isEmpty() ? 0.0
                           : linesSum(year, QStringLiteral("SF1"), QStringLiteral("SF2"), frDt, toDt, prdId, kinds, newId,
                                      oldId, partyId, error);
}
