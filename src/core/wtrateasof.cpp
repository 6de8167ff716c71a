// The rate as on a date replayed on demand: CalcWeightedRate through the work table, and many
// rates of one product from one reading of its lines.
#include "core/wtrate.h"

#include "core/queries.h"
#include "platform/db/rowwriter.h"
#include "core/rates.h"
#include "core/stock.h"
#include "core/stockcommon.h"
#include "core/wtratecommon.h"
#include "platform/db/statement.h"
#include "platform/text/values.h"

#include <QByteArray>
#include <QHash>
#include <QScopeGuard>
#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

using stockdetail::kindList;
using wtratedetail::iso;

namespace {

// What the replay reads from the settings: the document kinds (class 1) and the order kinds with
// their classes, in the settings' order.
struct ReplayKinds {
    QList<int> docKinds, orderKinds;
    QString classText;
};

ReplayKinds readReplayKinds(const Books& books, db::Error* e)
{
    ReplayKinds k;
    QStringList classes;
    db::Cursor cur = books.settings.query(
        QStringLiteral("SELECT DocId, ERPDocType FROM WTRateDocSet WHERE ERPDocType <> '' ORDER BY WTRateDocSetID"));
    while (cur.next()) {
        const db::Row row = cur.row();
        const QString cls = row.text(QStringLiteral("ERPDocType"));
        if (cls.trimmed() == u"1")
            k.docKinds << int(row.toInt(QStringLiteral("DocId")));
        else {
            k.orderKinds << int(row.toInt(QStringLiteral("DocId")));
            classes << cls;
        }
    }
    *e = cur.ok() ? db::Error{} : cur.error();
    k.classText = classes.join(u',');
    return k;
}

// A document kind's stock direction ("IN", "OUT", else neither), read once per kind.
QString stockDirection(const Books& books, int kind, QHash<int, QString>& known, db::Error* e)
{
    *e = {};
    if (!known.contains(kind)) {
        // Read without a box of its own: the caller's failure is the one message.
        const QVariant v = books.docDef.scalar(QStringLiteral("SELECT DocStkType FROM DocIdDef WHERE DocId = ? "
                                                              "AND ERPDocType NOT IN ('2', '3')"),
                                               {kind}, e);
        if (*e)
            return {};
        known.insert(kind, text::upTrim(v.isNull() ? QString() : v.toString()));
    }
    return known.value(kind);
}

// Which way a replayed line moves the stock.
enum class Direction { None, In, Out };

// How a document line counts by its kind's stock direction: "IN" a receipt, "OUT" an issue,
// anything else not at all.
Direction documentDirection(const QString& stk)
{
    return stk == u"IN" ? Direction::In : stk == u"OUT" ? Direction::Out : Direction::None;
}

// How an order line counts: the first character of the settings' classes (the first eleven) that
// decides for its kind gives its direction and the class written with it. Commas and the other
// characters decide nothing.
struct OrderClassRule {
    char16_t character;
    int kind;
    Direction direction;
    const char* cls; // written with the line
};

constexpr OrderClassRule kOrderClasses[] = {
    {u'2', 1, Direction::Out, "2"}, // sales order
    {u'2', 5, Direction::In, "2"},  // buying requisition
    {u'2', 2, Direction::In, "2"},  // purchase order
    {u'3', 1, Direction::Out, "3"}, // sales order, by its schedule
    {u'3', 2, Direction::In, "3"},  // purchase order, by its schedule
    {u'4', 195, Direction::In, "4"},
};

struct OrderClass {
    Direction direction = Direction::None;
    QString cls;
};

OrderClass orderClass(const QString& classText, int kind)
{
    for (const QChar c : classText.left(11))
        for (const OrderClassRule& rule : kOrderClasses)
            if (c == rule.character && kind == rule.kind)
                return {rule.direction, QString::fromLatin1(rule.cls)};
    return {};
}

// A number of a statement's row as a row of Connection reads it (a text the way Qt reads one).
double rowNumber(const db::Statement& st, int c)
{
    return st.isText(c) ? QString::fromUtf8(st.text(c)).toDouble() : st.real(c);
}

// The replay's running balance and rate.
struct RunningRate {
    RunningRate(double openingQty, double openingRate)
        : bq(openingQty), bv(openingQty * wtratedetail::takenRate(openingRate)), r(wtratedetail::takenRate(openingRate))
    {
    }
    void in(double rate, double inQty)
    {
        const double nq = bq + inQty;
        // A receipt without a rate (a customer's return) comes in at the running rate.
        if (wtratedetail::takenRate(rate) != 0)
            r = wtratedetail::workedRate((bv + rate * inQty) / (StockQty(nq) == 0 ? 1.0 : nq), r);
        bq = nq;
        bv = nq * r;
    }
    void out(double outQty)
    {
        bq -= outQty;
        bv = bq * r;
    }
    // The rate as CalcWeightedRate answers it.
    double asked() const { return text::val(FormatDecimal(std::fabs(r), 0)); }
    double bq, bv, r;
};

// Where a product's lines are read, numbered as the exclusion kind names them.
enum LineSource { Documents = 1, Orders = 2 };

// The statement of the product's lines of the kinds up to the day in date order, its values bound
// in turn: the year's OldId and NewID, the product, the day and, `excluding`, the header left out.
QString productLinesSql(LineSource source, const QList<int>& kinds, bool excluding)
{
    struct Tables {
        QString head, line, headId, lineId, columns;
    };
    const Tables t = source == Documents
        ? Tables{QStringLiteral("SP"), QStringLiteral("SPDet"), QStringLiteral("SPId"), QStringLiteral("SPDetId"),
                 QStringLiteral("SP.SPId, SP.DocId, SP.DocDate, SPDet.Qty, SPDet.Rate, SPDet.EDRate")}
        : Tables{QStringLiteral("SpOrd"), QStringLiteral("SpOrdDet"), QStringLiteral("SpOrdId"), QStringLiteral("SPOrdDetId"),
                 QStringLiteral("SpOrd.SpOrdId, SpOrd.DocId, SpOrd.DocDate, SpOrdDet.Qty")};
    QString sql = QStringLiteral("SELECT %1 FROM %2 JOIN %3 ON %2.%4 = %3.%4 WHERE %2.DocId IN (%5) AND %2.OldId = ? "
                                 "AND %2.NewID = ? AND %3.PrdId = ? AND %2.DocDate <= ?")
                      .arg(t.columns, t.head, t.line, t.headId, kindList(kinds));
    if (excluding)
        sql += QStringLiteral(" AND %1.%2 <> ?").arg(t.head, t.headId);
    return sql + QStringLiteral(" ORDER BY %1.DocDate, %1.%2, %3.%4").arg(t.head, t.headId, t.line, t.lineId);
}

// The product's lines of the kinds up to the day in date order; the document `excludedId` is left
// out where the exclusion kind names this source.
QList<db::Row> productLines(const db::Connection& cn, LineSource source, const QList<int>& kinds, int oldId, int newId,
                            qint64 prdId, const QString& dayBound, int exclusionKind, qint64 excludedId, db::Error* e)
{
    db::Params params{oldId, newId, prdId, dayBound};
    if (exclusionKind == source)
        params << excludedId;
    return cn.all(productLinesSql(source, kinds, exclusionKind == source), params, e);
}

// One replay of CalcWeightedRate: the product, the day, what is left out, and the run's rows.
struct WeightedRateRun {
    const Books& books;
    qint64 prdId;
    QString dayBound;
    int exclusionKind;
    qint64 excludedId;
    qint64 id = 0;                         // the run id its rows are written under
    Direction direction = Direction::None; // of the last line written, document or order
};

// The previous run's rows go first, in a transaction of their own.
bool clearPreviousRun(const db::Connection& cnW, qint64 runId, db::Error* e)
{
    db::Transaction clear(cnW);
    if (!clear.active()) {
        *e = clear.error();
        return false;
    }
    if (cnW.exec(QStringLiteral("DELETE FROM WTRateTmp WHERE WTRateTmpId = ?"), {runId}, e) < 0)
        return false;
    if (!clear.commit()) {
        *e = clear.error();
        return false;
    }
    return true;
}

// The new run's id: one above the work table's highest.
bool newRunId(const db::Connection& cnW, qint64* id, db::Error* e)
{
    const qint64 next = db::NextKey(cnW, QStringLiteral("WTRateTmp"), QStringLiteral("WTRateTmpId"), e);
    if (*e)
        return false;
    *id = next;
    return true;
}

// One row of the run: a receipt's quantity in, an issue's out.
bool writeLine(const WeightedRateRun& run, const QDate& docDate, int kind, const QString& cls, double rate,
               Direction direction, double qty, db::Error* e)
{
    return direction == Direction::In
        ? WriteWTRateTmp(run.id, docDate, kind, cls, run.prdId, rate, QStringLiteral("IN"), qty, 0, run.books.work, e)
        : WriteWTRateTmp(run.id, docDate, kind, cls, run.prdId, rate, QStringLiteral("Out"), 0, qty, run.books.work, e);
}

// The product's document lines of the chosen kinds: a receipt at its net rate, an issue at its
// line's own rate.
bool writeDocumentLines(WeightedRateRun& run, const QList<int>& kinds, db::Error* e)
{
    if (kinds.isEmpty())
        return true;
    const Books& books = run.books;
    QHash<int, QString> stkTypes;
    const QList<db::Row> lines = productLines(books.year, Documents, kinds, books.oldId, books.newId, run.prdId,
                                              run.dayBound, run.exclusionKind, run.excludedId, e);
    if (*e)
        return false;
    for (const db::Row& line : lines) {
        const int kind = int(line.toInt(QStringLiteral("DocId")));
        const QString stk = stockDirection(books, kind, stkTypes, e);
        if (*e)
            return false;
        const Direction direction = documentDirection(stk);
        if (direction == Direction::None)
            continue;
        const QDate docDate = text::fromIso(line.text(QStringLiteral("DocDate")));
        const double qty = line.toDouble(QStringLiteral("Qty"));
        double rate = 0;
        if (direction == Direction::In) {
            rate = GetNetRate(line.toInt(QStringLiteral("SPId")), run.prdId, books.year, books.newId, books.oldId, 1, 1, e);
            if (*e)
                return false;
        } else
            rate = line.toDouble(QStringLiteral("Rate"));
        if (!writeLine(run, docDate, kind, QStringLiteral("1"), rate, direction, qty, e))
            return false;
        run.direction = direction;
    }
    return true;
}

// The product's order lines of the chosen kinds at their net rates, each counted as its class
// decides.
bool writeOrderLines(WeightedRateRun& run, const ReplayKinds& kinds, db::Error* e)
{
    if (kinds.orderKinds.isEmpty())
        return true;
    const Books& books = run.books;
    const QList<db::Row> lines = productLines(books.year, Orders, kinds.orderKinds, books.oldId, books.newId, run.prdId,
                                              run.dayBound, run.exclusionKind, run.excludedId, e);
    if (*e)
        return false;
    QString cls; // the class of the last order line decided
    for (const db::Row& line : lines) {
        const int kind = int(line.toInt(QStringLiteral("DocId")));
        // A kind no class decides for keeps the direction and class of the line before it.
        if (const OrderClass oc = orderClass(kinds.classText, kind); oc.direction != Direction::None) {
            run.direction = oc.direction;
            cls = oc.cls;
        }
        if (run.direction == Direction::None)
            continue;
        const double rate = GetNetRate(line.toInt(QStringLiteral("SpOrdId")), run.prdId, books.year, books.newId, books.oldId, 2, 1, e);
        if (*e)
            return false;
        const QDate docDate = text::fromIso(line.text(QStringLiteral("DocDate")));
        const double qty = line.toDouble(QStringLiteral("Qty"));
        if (!writeLine(run, docDate, kind, cls, rate, run.direction, qty, e))
            return false;
    }
    return true;
}

// The run's rows replayed in date order, rows of one date in the order they were written.
bool replayRun(const WeightedRateRun& run, RunningRate* running, db::Error* e)
{
    db::Cursor cur = run.books.work.query(QStringLiteral("SELECT InOut, Rate, InQty, OutQty FROM WTRateTmp WHERE WTRateTmpId = ? "
                                                         "AND PrdId = ? AND DocDate <= ? ORDER BY DocDate, rowid"),
                                          {run.id, run.prdId, run.dayBound});
    while (cur.next()) {
        const db::Row row = cur.row();
        const QString io = row.text(QStringLiteral("InOut")).toUpper();
        if (io == u"IN")
            running->in(row.toDouble(QStringLiteral("Rate")), row.toDouble(QStringLiteral("InQty")));
        else if (io == u"OUT")
            running->out(row.toDouble(QStringLiteral("OutQty")));
    }
    if (!cur.ok()) {
        *e = cur.error();
        return false;
    }
    return true;
}

} // namespace

bool WriteWTRateTmp(qint64 runId, const QDate& docDate, int docId, const QString& erpDocType, qint64 prdId, double rate,
                    const QString& inOut, double inQty, double outQty, const db::Connection& cnW, db::Error* error)
{
    // Kept prepared: a replay writes one row per line of its product.
    db::Statement st(cnW,
                     QByteArrayLiteral("INSERT INTO WTRateTmp (WTRateTmpId, DocDate, DocId, ERPDocType, InOut, PrdId, Rate, "
                                       "InQty, OutQty, Ext1, Ext2, Ext3, Ext4) "
                                       "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, 0, 0, '', '')"),
                     db::Statement::keepPrepared);
    st.bind(1, runId);
    st.bind(2, iso(docDate));
    st.bind(3, docId);
    st.bind(4, erpDocType);
    st.bind(5, inOut);
    st.bind(6, prdId);
    st.bind(7, rate);
    st.bind(8, inQty);
    st.bind(9, outQty);
    st.step();
    if (error)
        *error = st.ok() ? db::Error{} : st.error();
    return st.ok();
}

double CalcWeightedRate(const Books& books, qint64 prdId, const QDate& date, qint64 excludedId, int exclusionKind,
                        db::Error* error)
{
    const db::Connection& cnW = books.work;
    qint64& runId = books.state->weightedRateRun;
    db::Error e;
    auto fail = [&](const db::Error& err) {
        if (error)
            *error = err;
        return 0.0;
    };
    if (error)
        *error = {};

    if (!clearPreviousRun(cnW, runId, &e))
        return fail(e);
    db::Transaction tr(cnW);
    if (!tr.active())
        return fail(tr.error());
    WeightedRateRun run{books, prdId, iso(date), exclusionKind, excludedId};
    if (!newRunId(cnW, &run.id, &e))
        return fail(e);
    const qint64 previousRun = runId;
    runId = run.id;
    auto failRun = [&](const db::Error& err) {
        runId = previousRun; // nothing of this run is kept
        return fail(err);
    };

    double openingQty = 0, openingRate = 0;
    if (!GetOpeningRow(books, prdId, &openingQty, &openingRate, &e))
        return failRun(e);
    const ReplayKinds kinds = readReplayKinds(books, &e);
    if (e)
        return failRun(e);
    if (!writeDocumentLines(run, kinds.docKinds, &e) || !writeOrderLines(run, kinds, &e))
        return failRun(e);
    RunningRate running(openingQty, openingRate);
    if (!replayRun(run, &running, &e))
        return failRun(e);
    if (!tr.commit())
        return failRun(tr.error());
    return running.asked();
}

// ---------------------------------------------------------------------------------------------
// Many rates of one product from one replay. CalcWeightedRate replays the product's lines up to
// the day with the document left out; the lines before the day are the same for every document of
// the day, so the product's lines are read and priced once, the balance is carried from day to day,
// and only each asked day's own lines are replayed again per document. The figures and their order
// are CalcWeightedRate's, so each rate is the same to the last bit; a product whose lines that
// cannot promise (a date that is not a plain day, an order kind no class decides for before one that
// is decided, whose direction would come from the documents before it) is asked line by line.
// A receipt's net rate is GetNetRate's without the document's charges: its product's first line in
// it, which is the first of its lines read here, so it needs no statement of its own.

namespace {

struct ReplayLine {
    QString day;
    qint64 spId = 0; // 0 for an order line
    bool in = false;
    double rate = 0, qty = 0;
};

// A value as it comes back from the work table, which keeps no NaN.
double stored(double v)
{
    return std::isnan(v) ? 0.0 : v;
}

bool plainDay(const QString& text)
{
    return text.size() == 10 && iso(text::fromIso(text)) == text;
}

void replay(RunningRate& running, const ReplayLine& l)
{
    if (l.in)
        running.in(l.rate, l.qty);
    else
        running.out(l.qty);
}

const QByteArray kEveryDay = QByteArrayLiteral("9999-12-31");

} // namespace

struct WeightedRateReplay::Data {
    const Books& books;
    ReplayKinds kinds;
    db::Error kindsError;
    QHash<int, QString> directions; // of the document kinds, read as they are met
    std::unique_ptr<db::Statement> documents, orders;

    explicit Data(const Books& b) : books(b)
    {
        kinds = readReplayKinds(books, &kindsError);
        if (kindsError)
            return;
        if (!kinds.docKinds.isEmpty())
            documents = std::make_unique<db::Statement>(books.year,
                                                        productLinesSql(Documents, kinds.docKinds, false).toUtf8().constData());
        if (!kinds.orderKinds.isEmpty())
            orders = std::make_unique<db::Statement>(books.year,
                                                     productLinesSql(Orders, kinds.orderKinds, false).toUtf8().constData());
    }

    void bind(db::Statement& st, qint64 prdId) const
    {
        st.reset();
        st.bind(1, books.oldId);
        st.bind(2, books.newId);
        st.bind(3, prdId);
        st.bind(4, kEveryDay);
    }

    // The product's replay lines in CalcWeightedRate's order: by day, the documents' lines before
    // the orders', each in the order they are read. False with *exact false when the product's
    // lines are not for the one replay.
    bool lines(qint64 prdId, std::vector<ReplayLine>* out, bool* exact, db::Error* e)
    {
        // Not left open between products: the update writes the year between them.
        const auto done = qScopeGuard([&] {
            for (db::Statement* st : {documents.get(), orders.get()})
                if (st)
                    st->reset();
        });
        *exact = true;
        std::vector<ReplayLine> docs, ords;
        if (documents) {
            db::Statement& st = *documents;
            bind(st, prdId);
            qint64 pricedDoc = 0; // the receipt whose net rate is in `net`
            double net = 0;
            while (st.step()) {
                const QString stk = stockDirection(books, int(st.int64(1)), directions, e);
                if (*e)
                    return false;
                const Direction direction = documentDirection(stk);
                if (direction == Direction::None)
                    continue;
                ReplayLine l{QString::fromUtf8(st.text(2)), st.int64(0), direction == Direction::In, 0, stored(rowNumber(st, 3))};
                if (!plainDay(l.day)) {
                    *exact = false;
                    return true;
                }
                if (l.in) {
                    if (l.spId != pricedDoc) {
                        // A document's lines come together, its product's first line first. One
                        // whose quantity is empty may stand in a document without any: asked.
                        pricedDoc = l.spId;
                        net = st.isNull(3) ? GetNetRate(l.spId, prdId, books.year, books.newId, books.oldId, 1, 1, e)
                                           : OrderNetRateByRates(st.real(4), st.real(5), 0, 0, 0, 0);
                        if (*e)
                            return false;
                    }
                    l.rate = stored(net);
                }
                docs.push_back(l);
            }
            if (!st.ok()) {
                *e = st.error();
                return false;
            }
        }
        if (orders) {
            db::Statement& st = *orders;
            bind(st, prdId);
            std::vector<std::pair<qint64, ReplayLine>> read; // priced after the reading: GetNetRate reads the year too
            Direction direction = Direction::None;
            while (st.step()) {
                const OrderClass oc = orderClass(kinds.classText, int(st.int64(1)));
                if (oc.direction != Direction::None)
                    direction = oc.direction;
                else if (direction == Direction::None) {
                    *exact = false;
                    return true;
                }
                ReplayLine l{QString::fromUtf8(st.text(2)), 0, direction == Direction::In, 0, stored(rowNumber(st, 3))};
                if (!plainDay(l.day)) {
                    *exact = false;
                    return true;
                }
                read.emplace_back(st.int64(0), l);
            }
            if (!st.ok()) {
                *e = st.error();
                return false;
            }
            for (auto& [orderId, l] : read) {
                l.rate = stored(GetNetRate(orderId, prdId, books.year, books.newId, books.oldId, 2, 1, e));
                if (*e)
                    return false;
                ords.push_back(l);
            }
        }
        out->clear();
        out->reserve(docs.size() + ords.size());
        std::merge(docs.begin(), docs.end(), ords.begin(), ords.end(), std::back_inserter(*out),
                   [](const ReplayLine& a, const ReplayLine& b) { return a.day < b.day; });
        return true;
    }
};

WeightedRateReplay::WeightedRateReplay(const Books& books) : d(std::make_unique<Data>(books)) {}

WeightedRateReplay::~WeightedRateReplay() = default;

bool WeightedRateReplay::ratesLeavingOut(qint64 prdId, const QList<DayOfDocument>& asked, QList<double>* rates,
                                         db::Error* error)
{
    const Books& books = d->books;
    db::Error e;
    auto fail = [&](const db::Error& err) {
        if (error)
            *error = err;
        return false;
    };
    if (error)
        *error = {};
    rates->clear();
    if (asked.isEmpty())
        return true;
    if (d->kindsError)
        return fail(d->kindsError);
    std::vector<ReplayLine> lines;
    bool exact = true;
    if (!d->lines(prdId, &lines, &exact, &e))
        return fail(e);
    double openingQty = 0, openingRate = 0;
    if (!GetOpeningRow(books, prdId, &openingQty, &openingRate, &e))
        return fail(e);

    // The days asked in date order, each with the indexes of its questions.
    std::vector<std::pair<QString, int>> order;
    for (int i = 0; i < asked.size(); ++i)
        order.emplace_back(iso(asked[i].day), i);
    std::stable_sort(order.begin(), order.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& o : order)
        exact = exact && plainDay(o.first);

    QVector<double> answers(asked.size());
    if (!exact) {
        for (int i = 0; i < asked.size(); ++i) {
            answers[i] = CalcWeightedRate(books, prdId, asked[i].day, asked[i].spId, Documents, &e);
            if (e)
                return fail(e);
        }
        *rates = answers.toList();
        return true;
    }
    RunningRate before(openingQty, openingRate); // the balance before the day in hand
    size_t next = 0;                             // the first line of that day
    for (size_t o = 0; o < order.size();) {
        const QString& day = order[o].first;
        while (next < lines.size() && lines[next].day < day)
            replay(before, lines[next++]);
        size_t end = next;
        while (end < lines.size() && lines[end].day == day)
            ++end;
        for (; o < order.size() && order[o].first == day; ++o) {
            const qint64 left = asked[order[o].second].spId;
            RunningRate running = before;
            for (size_t i = next; i < end; ++i)
                if (lines[i].spId != left || lines[i].spId == 0)
                    replay(running, lines[i]);
            answers[order[o].second] = running.asked();
        }
    }
    *rates = answers.toList();
    return true;
}

bool WeightedRatesLeavingOut(const Books& books, qint64 prdId, const QList<DayOfDocument>& asked, QList<double>* rates,
                             db::Error* error)
{
    return WeightedRateReplay(books).ratesLeavingOut(prdId, asked, rates, error);
}
