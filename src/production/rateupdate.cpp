#include "production/rateupdate.h"

#include "core/messages.h"
#include "core/queries.h"
#include "core/rates.h"
#include "core/wtrate.h"
#include "documents/store/stockstore.h"
#include "platform/db/statement.h"
#include "platform/text/values.h"
#include "production/wip.h"

#include <QHash>
#include <QPair>
#include <algorithm>
#include <initializer_list>
#include <optional>
#include <vector>
#include <numeric>

namespace {

const QChar CR = u'\n'; // a line break inside a box's message

// What both updates share: the transaction, the progress with its cancel, and the outcome said.
class Update {
public:
    Update(const Books& books, const QString& caption, const RateUpdateProgress& progress, db::Error* error)
        // The updates read whole products' documents all over the year file: a larger page cache
        // while they run.
        : m_year(books.year), m_cache(books.year, -65536), m_t(books.year), m_caption(caption), m_progress(progress),
          m_error(error)
    {
        if (m_error)
            *m_error = {};
    }
    ~Update()
    {
        // Unless committed or ended: a refused rollback is told as any failure is.
        if (m_t.active() && !m_t.rollback())
            fail(m_t.error());
    }
    bool begun() const { return m_t.active(); }
    const db::Error& beginError() const { return m_t.error(); }

    // One line done of `all`; false when the user cancelled.
    bool step(qint64 done, qint64 all) { return !m_progress || m_progress(done, all); }

    // Rolls back and shows the library's error box, with the rollback's own failure when it was
    // refused. `e` is a copy: it may be the transaction's own error, which the rollback replaces.
    RateUpdateOutcome fail(db::Error e)
    {
        QString said = QString::number(e.number) + u' ' + e.description;
        if (!m_t.rollback())
            said += CR + QString::number(m_t.error().number) + u' ' + m_t.error().description;
        if (m_error)
            *m_error = e;
        ShowMessage(QStringLiteral("Vantrel library detected following error.") + CR + CR + said + CR + CR
                        + SupportClosingText(),
                    MsgCritical, QStringLiteral("Vantrel internal error(") + m_caption + u')');
        return RateUpdateOutcome::Failed;
    }
    RateUpdateOutcome cancel()
    {
        if (!m_t.rollback())
            return fail(m_t.error());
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
    db::ScopedCacheSize m_cache;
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

// The lines an update left as they were, because the rate it found for them is one no line takes
// from outside (LineRateAllowed): an update never writes a rate a source could not bring in. Told
// after the update, the first few by document and line.
class LeftLines {
public:
    // Whether `rate` may be written on a line of these quantities; when not, the line is noted with
    // `source`, the source's rate as it holds it, when the source itself is what is not allowed (an
    // order line no window takes).
    bool allowed(const db::Connection& year, qint64 spId, qint64 srNo, double rate, std::initializer_list<double> quantities,
                 const std::optional<QString>& source = std::nullopt)
    {
        if (!source && LineRateAllowed(rate, quantities))
            return true;
        if (m_first.size() < kListed) {
            const auto doc = year.one(QStringLiteral("SELECT DocPref, DocNo FROM SP WHERE SPId = ?"), {spId});
            const QString name = doc ? doc->text(QStringLiteral("DocPref")).trimmed() + doc->text(QStringLiteral("DocNo"))
                                     : QString::number(spId);
            m_first << QStringLiteral("%1, line %2: %3")
                           .arg(name, QString::number(srNo), source ? *source : QString::number(rate, 'g', 15));
        }
        ++m_count;
        return false;
    }
    void tell(const QString& title) const
    {
        if (m_count == 0)
            return;
        QString text = m_count == 1 ? QStringLiteral("1 line kept its rate, as the rate found for it is not allowed:")
                                    : QStringLiteral("%1 lines kept their rate, as the rates found for them are not allowed:")
                                          .arg(m_count);
        for (const QString& line : m_first)
            text += CR + line;
        if (m_count > m_first.size())
            text += CR + QStringLiteral("and %1 more.").arg(m_count - m_first.size());
        ShowMessage(text, MsgExclamation, title);
    }

private:
    static constexpr int kListed = 10;
    QStringList m_first;
    qint64 m_count = 0;
};

// The ties of every document of the kind, read at once: per document and engine the row
// TiesOfDocument takes (the first by key) and the header it names.
QHash<qint64, ProductionTies> tiesOfKind(const Books& books, int docId, db::Error& e)
{
    QHash<qint64, ProductionTies> ties;
    db::Statement st(books.year, "SELECT M.MdlFrTrnId, M.EngnId, M.MdlDefMId, M.EngnFrTrnId FROM SP "
                                 "CROSS JOIN MdlsDefM M ON M.MdlId = 19 AND M.EngnId IN (2, 3) AND M.MdlFrTrnId = SP.SPId "
                                 "WHERE SP.DocId = ?1 AND SP.NewID = ?2 AND SP.OldId = ?3 "
                                 "ORDER BY M.MdlFrTrnId, M.EngnId, M.MdlDefMId");
    st.bind(1, docId);
    st.bind(2, books.newId);
    st.bind(3, books.oldId);
    qint64 spId = -1, engine = -1;
    while (st.step()) {
        if (st.int64(0) == spId && st.int64(1) == engine)
            continue;
        spId = st.int64(0);
        engine = st.int64(1);
        ProductionTies& t = ties[spId];
        const qint64 tie = st.int64(2), header = tie ? st.int64(3) : 0;
        if (engine == 2) {
            t.storeTieId = tie;
            t.storeHeaderId = header;
        } else {
            t.wipTieId = tie;
            t.wipHeaderId = header;
        }
    }
    if (!st.ok())
        e = st.error();
    return ties;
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
        cn.all(QStringLiteral("SELECT SP.SPId, SP.DocDate, D.SPDetId, D.SrNo, D.PrdId, D.Rate, D.Qty, D.Qty1, D.Qty2, D.Qty3 "
                              "FROM SP JOIN SPDet D ON D.SPId = SP.SPId "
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
    WeightedRateReplay replay(books);
    for (const qint64 prdId : std::as_const(products)) {
        const QList<DayOfDocument>& days = asked[prdId];
        QList<double> rates;
        if (!replay.ratesLeavingOut(prdId, days, &rates, &e))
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
    // The store line by its header's lines, as the receipts' update writes it.
    db::Statement store(cn, "UPDATE SF2 SET Rate = ?1 WHERE SF1Id = ?2 AND +PrdId = ?3");
    db::Statement wip(cn, "UPDATE PSF2 SET Rate = ?1 WHERE PSF1Id = ?2 AND PrdId = ?3");
    const QHash<qint64, ProductionTies> tiesOf = tiesOfKind(books, docId, e);
    if (e)
        return u.fail(e);
    LeftLines left;
    for (const db::Row& r : lines) {
        if (existing == ExistingRate::Skip && r.toDouble(QStringLiteral("Rate")) > 0)
            continue;
        const qint64 spId = r.toInt(QStringLiteral("SPId"));
        const ProductionTies ties = tiesOf.value(spId);
        const qint64 prdId = r.toInt(QStringLiteral("PrdId"));
        const double rate = rateOf.value({spId, prdId});
        if (!left.allowed(cn, spId, r.toInt(QStringLiteral("SrNo")), rate,
                          {r.toDouble(QStringLiteral("Qty")), r.toDouble(QStringLiteral("Qty1")),
                           r.toDouble(QStringLiteral("Qty2")), r.toDouble(QStringLiteral("Qty3"))}))
            continue;
        if (!run(line, rate, r.toInt(QStringLiteral("SPDetId")), -1, e)
            || (ties.storeHeaderId && !run(store, rate, ties.storeHeaderId, prdId, e))
            || (ties.wipHeaderId && !run(wip, rate, ties.wipHeaderId, prdId, e)))
            return u.fail(e);
    }
    const RateUpdateOutcome out = u.done(QStringLiteral("Rate Updated"), MsgInformation, caption);
    if (out == RateUpdateOutcome::Done)
        left.tell(caption);
    return out;
}

RateUpdateOutcome UpdateRatesFromPO(const Books& books, int docId, const RateUpdateProgress& progress, db::Error* error,
                                    const RateUpdateProgress& lineProgress)
{
    const QString caption = QStringLiteral("Update Rate in GRN Non");
    Update u(books, caption, progress, error);
    if (!u.begun())
        return u.fail(u.beginError());
    const db::Connection& cn = books.year;
    db::Error e;
    // The kind's lines, documents in date order; read by column into plain rows, as a year has
    // hundreds of thousands. A document's lines share their day's text.
    struct Line {
        qint64 spId, partyId, spDetId, prdId, srNo;
        double qty[4];
        QByteArray day;
    };
    std::vector<Line> lines;
    {
        db::Statement st(cn, "SELECT SP.SPId, SP.DocDate, SP.Act1Id, D.SPDetId, D.PrdId, D.SrNo, D.Qty, D.Qty1, D.Qty2, D.Qty3 "
                             "FROM SP JOIN SPDet D ON D.SPId = SP.SPId "
                             "WHERE SP.NewId = ?1 AND SP.OldId = ?2 AND SP.DocId = ?3 ORDER BY SP.DocDate, SP.SPId, D.SPDetId");
        st.bind(1, books.newId);
        st.bind(2, books.oldId);
        st.bind(3, docId);
        QByteArray day;
        while (st.step()) {
            QByteArrayView date = st.textView(1);
            date = date.first(std::min<qsizetype>(date.size(), 10));
            if (lines.empty() || date != day)
                day = date.toByteArray();
            lines.push_back({st.int64(0), st.int64(2), st.int64(3), st.int64(4), st.int64(5),
                             {st.real(6), st.real(7), st.real(8), st.real(9)}, day});
        }
        if (!st.ok())
            return u.fail(st.error());
    }
    if (lines.empty())
        return RateUpdateOutcome::NoLines;

    // The party's newest order of the product on or before the day; of one day, the one entered
    // last. The year's order lines that can price a receipt are read once, by party and product in
    // date order; the net rate of an order's product is worked out once.
    struct Order {
        QByteArray day;
        qint64 id;
    };
    QHash<QPair<qint64, qint64>, std::vector<Order>> ordersOf; // party, product
    {
        db::Statement st(cn, "SELECT SpOrd.ActId, SpOrdDet.PrdId, SpOrd.DocDate, SpOrd.SpOrdId FROM SpOrd "
                             "CROSS JOIN SpOrdDet ON SpOrdDet.SpOrdId = SpOrd.SpOrdId "
                             "WHERE SpOrd.NewId = ?1 AND SpOrd.OldId = ?2 AND SpOrd.DocId IN (2, 5) "
                             "AND SpOrd.ActId IS NOT NULL AND SpOrdDet.PrdId IS NOT NULL AND SpOrd.DocDate IS NOT NULL "
                             "ORDER BY SpOrd.ActId, SpOrdDet.PrdId, SpOrd.DocDate, SpOrd.SpOrdId");
        st.bind(1, books.newId);
        st.bind(2, books.oldId);
        while (st.step())
            ordersOf[{st.int64(0), st.int64(1)}].push_back({st.text(2), st.int64(3)});
        if (!st.ok())
            return u.fail(st.error());
    }
    // The order's net rate of a product, and what the order holds that no window or merge takes
    // (no rate, its rate or its amount beyond a line's, or a percentage that is no number), as the
    // order holds it: such a line prices nothing.
    struct OrderRate {
        double net;
        std::optional<QString> refused;
    };
    QHash<QPair<qint64, qint64>, OrderRate> netRateOf; // order, product
    // The order line's rate and the percentages its net rate takes (GetNetRate's mode 1), each with
    // whether it is a number: only where SQLite reads it whole as one (a NULL, a text such as "abc"
    // or "12abc", a blob is none, though arithmetic would read it as 0 or 12). A percentage left
    // NULL is none, 0 %, as the net rate reads it.
    constexpr int kOrderRates = 6;
    QByteArray orderRates = "SELECT d.Qty";
    for (const char* c : {"d.Rate", "d.EDRate", "o.ETRate", "o.PackChrgRate", "o.LessOthRate", "o.STaxRate"})
        orderRates += QByteArray(", ") + c + ", CAST(" + c + " AS NUMERIC) = +" + c;
    orderRates += " FROM SpOrdDet d LEFT JOIN SpOrd o ON o.SpOrdId = d.SpOrdId "
                  "WHERE d.SpOrdId = ?1 AND d.PrdId = ?2 ORDER BY d.SPOrdDetId LIMIT 1";
    db::Statement orderLine(cn, orderRates.constData());
    const QHash<qint64, ProductionTies> tiesOf = tiesOfKind(books, docId, e);
    if (e)
        return u.fail(e);
    db::Statement line(cn, "UPDATE SPDet SET Rate = ?1 WHERE SPDetId = ?2");
    // The store line by its header's lines: the product's own index would walk its lines of the
    // whole year for each one.
    db::Statement store(cn, "UPDATE SF2 SET Rate = ?1 WHERE SF1Id = ?2 AND +PrdId = ?3");
    // The documents and the lines of each, for the two bars: the lines of a document come together.
    std::vector<qint64> docLines;
    for (size_t i = 0; i < lines.size(); ++i)
        if (i == 0 || lines[i].spId != lines[i - 1].spId)
            docLines.push_back(1);
        else
            ++docLines.back();
    const qint64 docs = qint64(docLines.size());
    qint64 doc = 0, lineOfDoc = 0;
    LeftLines left;
    for (size_t i = 0; i < lines.size(); ++i) {
        const Line& l = lines[i];
        if (i == 0 || l.spId != lines[i - 1].spId) {
            ++doc;
            lineOfDoc = 0;
        }
        ++lineOfDoc;
        const auto orders = ordersOf.constFind({l.partyId, l.prdId});
        if (orders != ordersOf.cend()) {
            // After the last order of the day: the one before it is the newest, entered last.
            const auto after = std::upper_bound(orders->cbegin(), orders->cend(), l.day,
                                                [](const QByteArray& d, const Order& o) { return d < o.day; });
            if (after != orders->cbegin()) {
                const qint64 orderId = std::prev(after)->id;
                auto known = netRateOf.constFind({orderId, l.prdId});
                if (known == netRateOf.cend()) {
                    orderLine.reset();
                    orderLine.bind(1, orderId);
                    orderLine.bind(2, l.prdId);
                    const bool found = orderLine.step();
                    if (!orderLine.ok())
                        return u.fail(orderLine.error());
                    OrderRate r{0, std::nullopt};
                    for (int i = 0; found && i < kOrderRates && !r.refused; ++i) {
                        const int value = 1 + 2 * i, number = value + 1;
                        if ((i == 0 || !orderLine.isNull(value)) && (orderLine.isNull(number) || orderLine.int64(number) == 0))
                            r.refused = orderLine.isNull(value) ? QStringLiteral("Null") : QString::fromUtf8(orderLine.text(value));
                    }
                    if (!r.refused && found && !LineRateAllowed(orderLine.real(1), {orderLine.real(0)}))
                        r.refused = QString::number(orderLine.real(1), 'g', 15);
                    if (!r.refused)
                        r.net = GetNetRate(orderId, l.prdId, cn, books.newId, books.oldId, 2, 1, &e);
                    if (e)
                        return u.fail(e);
                    known = netRateOf.insert({orderId, l.prdId}, r);
                }
                const double rate = known->net;
                const ProductionTies ties = tiesOf.value(l.spId);
                // The store line keeps the document line's rate: the ledgers print it.
                if (left.allowed(cn, l.spId, l.srNo, rate, {l.qty[0], l.qty[1], l.qty[2], l.qty[3]}, known->refused)
                    && (!run(line, rate, l.spDetId, -1, e)
                        || (ties.storeHeaderId && !run(store, rate, ties.storeHeaderId, l.prdId, e))))
                    return u.fail(e);
            }
        }
        if ((lineProgress && !lineProgress(lineOfDoc, docLines[doc - 1])) || !u.step(doc, docs))
            return u.cancel();
    }
    const QChar q = u'"';
    const RateUpdateOutcome out = u.done(QStringLiteral("Successfully Updated Product Rate in ") + q + QStringLiteral(" GRN Non Returnable ")
                                             + q + QStringLiteral(" from ") + q + QStringLiteral(" Purchase Order. ") + q,
                                         MsgOkOnly, {});
    if (out == RateUpdateOutcome::Done)
        left.tell(caption);
    return out;
}
