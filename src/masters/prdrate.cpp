/*
 * Reads and writes a product's dated rates in the PrtyWRate table of the books' masters
 * connection, always filtered to the company by books.newId. LoadRatesOfDate gathers one day's
 * rows into a RateSet, and LatestRateDate takes the last day that SetDates lists. SaveRates
 * deletes the day's set through DeleteDaySet and then inserts a general row and the party rows, so
 * it needs a transaction the caller has already opened. GetProductRate finds the rate in force on
 * a date: first the party's own newest row, and when there is none, the newest general row.
 */
#include "masters/prdrate.h"

#include "core/queries.h"
#include "masters/datedsets.h"
#include "platform/text/values.h"

RateSet LoadRatesOfDate(const Books& books, qint64 prdId, const QDate& day, db::Error* error)
{
    const db::Connection& cn = books.masters;
    RateSet set;
    db::Error e;
    const QList<db::Row> rows =
        cn.all(QStringLiteral("SELECT r.RateType, r.ActId, r.PurRate, r.SalRate, a.ActUsrCode1, a.ActName "
                              "FROM PrtyWRate r LEFT JOIN ActMst a ON a.ActId = r.ActId "
                              "WHERE r.NewID = ? AND r.PrdId = ? AND r.RateDate = ? ORDER BY r.PrtyWRateId"),
               {books.newId, prdId, text::toIso(day)}, &e);
    // The error is handed out whatever happened, and the loop below still runs over the rows that
    // came back.
    if (error)
        *error = e;
    for (const db::Row& r : rows) {
        // RateType is compared trimmed, as text: "1" is the general row and "2" a party row. Any
        // other value is skipped.
        const QString type = r.text(QStringLiteral("RateType")).trimmed();
        // Rows come in PrtyWRateId order. When a day holds more than one general row, the one with
        // the lowest id fills purRate and salRate, and later ones are ignored.
        if (type == u"1" && !set.hasGeneral) {
            set.hasGeneral = true;
            set.purRate = r.toDouble(QStringLiteral("PurRate"));
            set.salRate = r.toDouble(QStringLiteral("SalRate"));
        } else if (type == u"2") {
            // Party lines keep query order. The LEFT JOIN leaves code and name empty when ActMst
            // has no such account, while actId still comes from the rate row.
            set.parties << PartyRateLine{r.toInt(QStringLiteral("ActId")), r.toDouble(QStringLiteral("PurRate")),
                                         r.toDouble(QStringLiteral("SalRate")), r.text(QStringLiteral("ActUsrCode1")),
                                         r.text(QStringLiteral("ActName"))};
        }
    }
    return set;
}

QDate LatestRateDate(const Books& books, qint64 prdId, db::Error* error)
{
    // An empty list from SetDates gives an invalid QDate; otherwise the list's last element is
    // returned.
    const QList<QDate> days = SetDates(books, kRateTable, prdId, error);
    return days.isEmpty() ? QDate() : days.last();
}

SaveResult SaveRates(const Books& books, qint64 prdId, const QDate& day, const RateSet& set)
{
    const db::Connection& cn = books.masters;
    const QString tag = QStringLiteral("(Saving rates) ");
    // Checked before anything is deleted, so the delete and the inserts below happen only inside
    // the caller's transaction.
    if (!InTransaction(cn))
        return NoTransaction(tag);
    db::Error e;
    // The product's whole set for the day is removed first, so saving the same set twice leaves
    // one copy rather than duplicates.
    if (!DeleteDaySet(books, kRateTable, prdId, day, &e))
        return ReportSaveError(tag, e);
    auto add = [&](const QString& type, qint64 actId, double pur, double sal) {
        // Each row takes its own key. A key of 0 means it could not be read, and the trailing
        // comment marks that this failure is already reported.
        const qint64 id = NextKeyShown(cn, QStringLiteral("PrtyWRate"), QStringLiteral("PrtyWRateId"));
        if (id == 0)
            return SaveResult::failed({-1, QStringLiteral("The next rate id could not be read.")}); // reported
        cn.exec(QStringLiteral("INSERT INTO PrtyWRate (PrtyWRateId, NewID, PrdId, RateType, RateDate, ActId, PurRate, "
                               "SalRate) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
                {id, books.newId, prdId, type, text::toIso(day), actId, pur, sal}, &e);
        // e is shared with the delete above and with every earlier call; a set error from this
        // insert becomes the reported failure.
        return e ? ReportSaveError(tag, e) : SaveResult{};
    };
    // The general row is written first with actId 0, even when both rates are 0. Party rows follow
    // only while each earlier insert succeeded, and the first failure is returned.
    SaveResult r = add(QStringLiteral("1"), 0, set.purRate, set.salRate);
    for (int i = 0; r.saved() && i < set.parties.size(); ++i)
        r = add(QStringLiteral("2"), set.parties[i].actId, set.parties[i].purRate, set.parties[i].salRate);
    return r;
}

double GetProductRate(const Books& books, const QDate& rateDate, qint64 prdId, qint64 actId, int kind, db::Error* error,
                      qint64* usedActId)
{
    // Both outputs are reset first, so the caller never sees a stale error or party, even on the
    // early return for a bad kind.
    if (error)
        *error = {};
    if (usedActId)
        *usedActId = 0;
    static const char* const columns[] = {"PurRate", "SalRate", "MRP"};
    // kind is 1-based into columns: for example kind 2 gives columns[1], SalRate. A kind outside 1
    // to 3 returns 0 before any query, with no error set.
    if (kind < 1 || kind > 3)
        return 0;
    // Each read walks an index backwards from the date (PrtyWRate_Party, PrtyWRate_Prd).
    const QString column = QLatin1String(columns[kind - 1]);
    const QString day = text::toIso(rateDate);
    db::Error e;
    QVariant v;
    // The party lookup runs only when actId is above 0. For 0 or a negative id, v stays invalid
    // and the general lookup below is used.
    if (actId > 0)
        v = books.masters.scalar(QStringLiteral("SELECT %1 FROM PrtyWRate WHERE NewID = ? AND PrdId = ? AND RateType = '2' "
                                           "AND ActId = ? AND RateDate <= ? ORDER BY RateDate DESC, PrtyWRateId DESC "
                                           "LIMIT 1").arg(column),
                                 {books.newId, prdId, actId, day}, &e);
    // An invalid QVariant means no row was found, so usedActId is set to the party only when its
    // own row supplied the value.
    if (!e && v.isValid() && usedActId)
        *usedActId = actId;
    // The general row is read only when the party read did not fail and found nothing. A failed
    // party read skips this fallback and returns 0.
    if (!e && !v.isValid())
        v = books.masters.scalar(QStringLiteral("SELECT %1 FROM PrtyWRate WHERE NewID = ? AND PrdId = ? AND RateType = '1' "
                                           "AND RateDate <= ? ORDER BY RateDate DESC, PrtyWRateId DESC LIMIT 1")
                                .arg(column),
                                 {books.newId, prdId, day}, &e);
    if (error)
        *error = e;
    // On an error the result is 0, whatever v holds.
    return e ? 0 : v.toDouble();
}
