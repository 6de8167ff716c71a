// The ledger's posting and reading: one quantity posted to a product's day, and the rate the
// ledger holds as on a date.
#include "core/wtrate.h"

#include "core/queries.h"
#include "core/rates.h"
#include "core/stock.h"
#include "core/wtratecommon.h"
#include "platform/db/statement.h"

using wtratedetail::iso;
using wtratedetail::reportUpdate;

namespace {

// The ledger's rate before a day: the newest earlier row, else the product's opening-stock rate.
// A posting runs after every valued line of a save: its statements stay prepared on the connection.
bool previousRate(const Books& books, qint64 prdId, const QString& day, double* rate, db::Error* e)
{
    // Only strictly earlier days count (WTDate < day), so a day's own row never feeds its own
    // rate.
    db::Statement st(books.year,
                     QByteArrayLiteral("SELECT WTRate FROM WTRate WHERE NewID = ?1 AND WTDate < ?2 AND PrdId = ?3 "
                                       "ORDER BY WTDate DESC LIMIT 1"),
                     db::Statement::keepPrepared);
    st.bind(1, books.newId);
    st.bind(2, day);
    st.bind(3, prdId);
    const bool found = st.step();
    if (!st.ok()) {
        *e = st.error();
        return false;
    }
    if (found) {
        *rate = wtratedetail::takenRate(st.real(0)); // Null counts 0
        return true;
    }
    *rate = wtratedetail::takenRate(GetOpeningRate(books, prdId, {}, e));
    return !*e;
}

} // namespace

// Only document ids 2 and 5 set order rates for the ledger; the rebuild reads orders of the same
// two ids.
bool OrderRatesLedger(int docId)
{
    return docId == 2 || docId == 5;
}

// Posts one quantity to the product's row for the date inside a transaction of its own: finds or
// makes the day's row, moves its balance and rate by kind, writes them back and commits; any
// failure is reported and rolled back.
bool UpdateWTRate(const Books& books, const QDate& date, qint64 prdId, int kind, double qty, qint64 /*sf1Id*/)
{
    const db::Connection& cnY = books.year;
    db::Transaction tr(cnY);
    if (!tr.active()) {
        reportUpdate(tr.error());
        return false;
    }
    const QString day = iso(date);
    db::Error e;
    auto fail = [&](const db::Error& err) {
        reportUpdate(err);
        return false; // the transaction rolls back as it goes out of scope
    };

    qint64 id = 0;
    double balQty = 0, rate = 0;
    bool found = false;
    {
        // Where a day holds several rows, the one with the lowest WTRId is taken as the day's row.
        db::Statement st(cnY,
                         QByteArrayLiteral("SELECT WTRId, BalQty, WTRate FROM WTRate WHERE NewID = ?1 AND PrdId = ?2 "
                                           "AND WTDate = ?3 ORDER BY WTRId LIMIT 1"),
                         db::Statement::keepPrepared);
        st.bind(1, books.newId);
        st.bind(2, prdId);
        st.bind(3, day);
        found = st.step();
        if (!st.ok())
            return fail(st.error());
        if (found) {
            id = st.int64(0);
            balQty = st.real(1);
            rate = wtratedetail::takenRate(st.real(2));
        }
    }
    // Balance corrections never make a row: with none for the day nothing changes, and the call
    // succeeds once the rollback does.
    if (!found && (kind == WTLessBalance || kind == WTAddBalance))
        return tr.rollback() || fail(tr.error());
    if (!found) {
        // A key of 0 means no key could be had.
        id = NextKeyShown(cnY, QStringLiteral("WTRate"), QStringLiteral("WTRId"));
        if (id == 0)
            return false; // NextKeyShown has reported it
        db::Statement st(cnY, QByteArrayLiteral("INSERT INTO WTRate (WTRId, NewID, WTDate, PrdId) VALUES (?1, ?2, ?3, ?4)"),
                         db::Statement::keepPrepared);
        st.bind(1, id);
        st.bind(2, books.newId);
        st.bind(3, day);
        st.bind(4, prdId);
        st.step();
        if (!st.ok())
            return fail(st.error());
    }

    switch (kind) {
    case WTReceipt: {
        double prev = 0;
        if (!previousRate(books, prdId, day, &prev, &e))
            return fail(e);
        bool stockFailed = false;
        const double oq = StockQty(GetOpenCloseStock(books, date, date, prdId, QStringLiteral("OP"), &stockFailed));
        if (stockFailed)
            return false; // GetOpenCloseStock has reported it
        const double rq = StockQty(GetMovementQty(books, date, date, prdId, QStringLiteral("REC"), &e));
        if (e)
            return fail(e);
        const double orderRate = wtratedetail::takenRate(GetLastOrderNetRateAsOf(books, prdId, date, &e));
        if (e)
            return fail(e);
        // Opening stock at the running rate is blended with the day's receipts at the latest order
        // rate: opening 100 at 10 and receipts 50 at 16 give (1000 + 800) / 150 = 12. The receipts
        // are the whole day's, so each receipt that day works the rate out from the same day
        // totals.
        const double ov = oq * prev, rv = rq * orderRate;
        balQty += qty;
        // Receipts without a rate (no order yet) come in at the running rate, not at 0.
        rate = StockQty(oq + rq) == 0 ? 0.0 : orderRate == 0 ? prev : wtratedetail::workedRate((ov + rv) / (oq + rq), prev);
        break;
    }
    // An issue carries the previous day's rate into this day, whatever the row held.
    case WTIssue:
        if (!previousRate(books, prdId, day, &rate, &e))
            return fail(e);
        balQty -= qty;
        break;
    // Corrections move only the balance; the row's rate stays as read.
    case WTLessBalance:
        balQty -= qty;
        break;
    case WTAddBalance:
        balQty += qty;
        break;
    default:
        break;
    }
    // Only kinds from WTReceipt to WTAddBalance write the row back; any other kind leaves it as
    // read or as just inserted.
    if (kind >= WTReceipt && kind <= WTAddBalance) {
        // INDEXED BY holds SQLite to the ledger's primary key for this lookup.
        db::Statement st(cnY,
                         QByteArrayLiteral("UPDATE WTRate INDEXED BY " WTRATE_KEY " SET BalQty = ?1, WTRate = ?2 "
                                           "WHERE NewID = ?3 AND PrdId = ?4 AND WTRId = ?5"),
                         db::Statement::keepPrepared);
        st.bind(1, balQty);
        st.bind(2, rate);
        st.bind(3, books.newId);
        st.bind(4, prdId);
        st.bind(5, id);
        st.step();
        if (!st.ok())
            return fail(st.error());
    }
    if (!tr.commit())
        return fail(tr.error());
    return true;
}

// The rate of the newest row on or before the date; with no row, or on an error, 0 comes back and
// found is false.
double ReadWTRate(const Books& books, qint64 prdId, const QDate& date, bool* found, db::Error* error)
{
    db::Error e;
    const auto row = books.year.one(QStringLiteral("SELECT WTRate FROM WTRate WHERE PrdId = ? AND NewID = ? AND WTDate <= ? "
                                           "ORDER BY WTDate DESC LIMIT 1"),
                            {prdId, books.newId, iso(date)}, &e);
    // Either out-parameter may be null and is then skipped.
    if (found)
        *found = row.has_value() && !e;
    if (error)
        *error = e;
    return row && !e ? row->toDouble(QStringLiteral("WTRate")) : 0.0;
}
