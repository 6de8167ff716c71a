#include "production/rateupdate.h"

#include "core/messages.h"
#include "core/queries.h"
#include "core/rates.h"
#include "core/wtrate.h"
#include "platform/db/statement.h"
#include "platform/text/values.h"
#include "production/wip.h"

#include <QHash>
#include <QPair>
#include <numeric>

namespace {

const QChar CR = u'\n'; // a line break inside a box's message

// What both updates share: the transaction, the progress with its cancel, and the outcome said.
class Update {
public:
    Update(const Books& books, const QString& caption, const RateUpdateProgress& progress, db::Error* error)
        : m_year(books.year), m_t(books.year), m_caption(caption), m_progress(progress), m_error(error)
    {
        if (m_error)
            *m_error = {};
        // The updates read whole products' documents all over the year file: a larger page cache
        // while they run.
        m_cacheSize = m_year.scalar(QStringLiteral("PRAGMA cache_size"));
        m_year.exec(QStringLiteral("PRAGMA cache_size = -65536"));
    }
    ~Update()
    {
        m_t.rollback(); // unless committed
        m_year.exec(QStringLiteral("PRAGMA cache_size = %1").arg(m_cacheSize.toLongLong()));
    }
    bool begun() const { return m_t.active(); }
    const db::Error& beginError() const { return m_t.error(); }

    // One line done of `all`; false when the user cancelled.
    bool step(qint64 done, qint64 all) { return !m_progress || m_progress(done, all); }

    // Rolls back and shows the library's error box.
    RateUpdateOutcome fail(const db::Error& e)
    {
        m_t.rollback();
        if (m_error)
            *m_error = e;
        ShowMessage(QStringLiteral("Vantrel library detected following error.") + CR + CR + QString::number(e.number) + u' '
                        + e.description + CR + CR + SupportClosingText(),
                    MsgCritical, QStringLiteral("Vantrel internal error(") + m_caption + u')');
        return RateUpdateOutcome::Failed;
    }
    RateUpdateOutcome cancel()
    {
        m_t.rollback();
        ShowMessage(QStringLiteral("The update was cancelled. No rate was changed."), MsgInformation, m_caption);
        return RateUpdateOutcome::Cancelled;
    }
    // Commits; the message follows only once the rates are kept.
    RateUpdateOutcome done(const QString& message, int flags, const QString& title)
    {
        if (!m_t.commit())
            return fail(m_t.error());
        ShowMessage(message, flags, title);
        return RateUpdateOutcome::Done;
    }

private:
    db::Connection m_year;
    QVariant m_cacheSize;
    db::Transaction m_t;
    QString m_caption;
    const RateUpdateProgress& m_progress;
    db::Error* m_error;
};

// A prepared write run once with its values; false with `e` set when it failed.
bool run(db::Statement& st, double rate, qint64 a, qint64 b, db::Error& e)
{
    st.reset();
    st.bind(1, rate);
    st.bind(2, a);
    if (b >= 0)
        st.bind(3, b);
    st.step();
    if (!st.ok()) {
        e = st.error();
        return false;
    }
    return true;
}

} // namespace

RateUpdateOutcome UpdateIssueRates(const Books& books, int docId, ExistingRate existing, const RateUpdateProgress& progress,
                                   db::Error* error)
{
    const QString caption = QStringLiteral("Rate Update Utility");
    Update u(books, caption, progress, error);
    if (!u.begun())
        return u.fail(u.beginError());
    const db::Connection& cn = books.year;
    db::Error e;
    const QList<db::Row> lines =
        cn.all(QStringLiteral("SELECT SP.SPId, SP.DocDate, D.SPDetId, D.PrdId, D.Rate FROM SP JOIN SPDet D ON D.SPId = SP.SPId "
                              "WHERE SP.DocId = ? AND SP.NewID = ? AND SP.OldId = ? ORDER BY SP.SPId, D.SPDetId"),
               {docId, books.newId, books.oldId}, &e);
    if (e)
        return u.fail(e);

    // The lines to re-rate, asked product by product: each product's lines are replayed once for all
    // its documents (a product twice in a document asks once).
    using Key = QPair<qint64, qint64>; // document, product
    QList<qint64> products;
    QHash<qint64, QList<DayOfDocument>> asked;
    QHash<qint64, qint64> linesOfProduct;
    QHash<Key, double> rateOf;
    for (const db::Row& r : lines) {
        if (existing == ExistingRate::Skip && r.toDouble(QStringLiteral("Rate")) > 0)
            continue;
        const qint64 spId = r.toInt(QStringLiteral("SPId")), prdId = r.toInt(QStringLiteral("PrdId"));
        if (!asked.contains(prdId))
            products << prdId;
        ++linesOfProduct[prdId];
        if (!rateOf.contains({spId, prdId})) {
            rateOf.insert({spId, prdId}, 0);
            asked[prdId].append({text::fromIso(r.text(QStringLiteral("DocDate")).left(10)), spId});
        }
    }
    if (products.isEmpty()) {
        if (!lines.isEmpty())
            u.step(lines.size(), lines.size());
        ShowMessage(QStringLiteral("There is no Records for Rate Update"), MsgInformation, caption);
        return RateUpdateOutcome::NoLines;
    }
    const qint64 all = lines.size();
    qint64 done = lines.size() - std::accumulate(linesOfProduct.cbegin(), linesOfProduct.cend(), qint64(0));
    for (const qint64 prdId : std::as_const(products)) {
        const QList<DayOfDocument>& days = asked[prdId];
        QList<double> rates;
        if (!WeightedRatesLeavingOut(books, prdId, days, &rates, &e))
            return u.fail(e);
        for (int i = 0; i < days.size(); ++i)
            rateOf[{days[i].spId, prdId}] = rates[i];
        done += linesOfProduct.value(prdId);
        if (!u.step(done, all))
            return u.cancel();
    }

    // Written document by document: a product twice in a document leaves its store and
    // work-in-process lines with the rate of its last line.
    db::Statement line(cn, "UPDATE SPDet SET Rate = ?1 WHERE SPDetId = ?2");
    db::Statement store(cn, "UPDATE SF2 SET Rate = ?1 WHERE SF1Id = ?2 AND PrdId = ?3");
    db::Statement wip(cn, "UPDATE PSF2 SET Rate = ?1 WHERE PSF1Id = ?2 AND PrdId = ?3");
    qint64 spId = 0;
    ProductionTies ties;
    for (const db::Row& r : lines) {
        if (existing == ExistingRate::Skip && r.toDouble(QStringLiteral("Rate")) > 0)
            continue;
        if (r.toInt(QStringLiteral("SPId")) != spId) {
            spId = r.toInt(QStringLiteral("SPId"));
            ties = TiesOfDocument(cn, spId, &e);
            if (e)
                return u.fail(e);
        }
        const qint64 prdId = r.toInt(QStringLiteral("PrdId"));
        const double rate = rateOf.value({spId, prdId});
        if (!run(line, rate, r.toInt(QStringLiteral("SPDetId")), -1, e)
            || (ties.storeHeaderId && !run(store, rate, ties.storeHeaderId, prdId, e))
            || (ties.wipHeaderId && !run(wip, rate, ties.wipHeaderId, prdId, e)))
            return u.fail(e);
    }
    return u.done(QStringLiteral("Rate Updated"), MsgInformation, caption);
}

RateUpdateOutcome UpdateRatesFromPO(const Books& books, int docId, const RateUpdateProgress& progress, db::Error* error,
                                    const RateUpdateProgress& lineProgress)
{
    Update u(books, QStringLiteral("Update Rate in GRN Non"), progress, error);
    if (!u.begun())
        return u.fail(u.beginError());
    const db::Connection& cn = books.year;
    db::Error e;
    const QList<db::Row> lines = cn.all(
        QStringLiteral("SELECT SP.SPId, SP.DocDate, SP.Act1Id, D.SPDetId, D.PrdId FROM SP JOIN SPDet D ON D.SPId = SP.SPId "
                       "WHERE SP.NewId = ? AND SP.OldId = ? AND SP.DocId = ? ORDER BY SP.DocDate, SP.SPId, D.SPDetId"),
        {books.newId, books.oldId, docId}, &e);
    if (e)
        return u.fail(e);
    if (lines.isEmpty())
        return RateUpdateOutcome::NoLines;

    // The party's newest order of the product on or before the day; of one day, the one entered last.
    db::Statement order(cn, "SELECT SpOrd.SpOrdId FROM SpOrdDet CROSS JOIN SpOrd ON SpOrd.SpOrdId = SpOrdDet.SpOrdId "
                            "WHERE SpOrdDet.PrdId = ?1 AND SpOrd.ActId = ?2 AND SpOrd.NewId = ?3 AND SpOrd.OldId = ?4 "
                            "AND SpOrd.DocId IN (2, 5) AND SpOrd.DocDate <= ?5 "
                            "ORDER BY SpOrd.DocDate DESC, SpOrd.SpOrdId DESC LIMIT 1");
    db::Statement line(cn, "UPDATE SPDet SET Rate = ?1 WHERE SPDetId = ?2");
    db::Statement store(cn, "UPDATE SF2 SET Rate = ?1 WHERE SF1Id = ?2 AND PrdId = ?3");
    qint64 spId = 0;
    ProductionTies ties;
    const qint64 all = lines.size();
    // The documents and the lines of each, for the two bars: the lines of a document come together.
    QList<qint64> docLines;
    for (qint64 i = 0; i < all; ++i)
        if (i == 0 || lines[i].toInt(QStringLiteral("SPId")) != lines[i - 1].toInt(QStringLiteral("SPId")))
            docLines << 1;
        else
            ++docLines.last();
    qint64 doc = 0, lineOfDoc = 0;
    for (qint64 i = 0; i < all; ++i) {
        const db::Row& r = lines[i];
        if (i == 0 || r.toInt(QStringLiteral("SPId")) != lines[i - 1].toInt(QStringLiteral("SPId"))) {
            ++doc;
            lineOfDoc = 0;
        }
        ++lineOfDoc;
        const qint64 prdId = r.toInt(QStringLiteral("PrdId"));
        order.reset();
        order.bind(1, prdId);
        order.bind(2, qint64(r.toInt(QStringLiteral("Act1Id"))));
        order.bind(3, books.newId);
        order.bind(4, books.oldId);
        order.bind(5, r.text(QStringLiteral("DocDate")).left(10));
        const bool found = order.step();
        if (!order.ok())
            return u.fail(order.error());
        if (found) {
            const qint64 orderId = order.int64(0);
            const double rate = GetNetRate(orderId, prdId, cn, books.newId, books.oldId, 2, 1, &e);
            if (e)
                return u.fail(e);
            if (r.toInt(QStringLiteral("SPId")) != spId) {
                spId = r.toInt(QStringLiteral("SPId"));
                ties = TiesOfDocument(cn, spId, &e);
                if (e)
                    return u.fail(e);
            }
            // The store line keeps the document line's rate: the ledgers print it.
            if (!run(line, rate, r.toInt(QStringLiteral("SPDetId")), -1, e)
                || (ties.storeHeaderId && !run(store, rate, ties.storeHeaderId, prdId, e)))
                return u.fail(e);
        }
        if ((lineProgress && !lineProgress(lineOfDoc, docLines.at(doc - 1))) || !u.step(doc, docLines.size()))
            return u.cancel();
    }
    const QChar q = u'"';
    return u.done(QStringLiteral("Successfully Updated Product Rate in ") + q + QStringLiteral(" GRN Non Returnable ") + q
                      + QStringLiteral(" from ") + q + QStringLiteral(" Purchase Order. ") + q,
                  MsgOkOnly, {});
}
