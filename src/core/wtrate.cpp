#include "core/wtrate.h"

#include "core/messages.h"
#include "core/queries.h"
#include "core/rates.h"
#include "core/stock.h"
#include "core/stockcommon.h"
#include "platform/db/statement.h"
#include "platform/text/values.h"

#include <QByteArray>
#include <QHash>
#include <QScopeGuard>
#include <QSet>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <memory>
#include <unordered_map>
#include <vector>

using stockdetail::errorText;
using stockdetail::kindList;

namespace {

QString iso(const QDate& d)
{
    return text::toIso(d);
}

void reportUpdate(const db::Error& e, const QString& source = QStringLiteral("SQLite"))
{
    ShowMessage(errorText(QStringLiteral("(Updating rates) "), e, source), MsgInformation,
                QStringLiteral("Informative message"));
}

// The ledger's rate before a day: the newest earlier row, else the product's opening-stock rate.
// A posting runs after every valued line of a save: its statements stay prepared on the connection.
bool previousRate(const Books& books, qint64 prdId, const QString& day, double* rate, db::Error* e)
{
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
        *rate = st.real(0); // Null counts 0
        return true;
    }
    *rate = GetOpeningRate(books, prdId, {}, e);
    return !*e;
}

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

// How an order of a kind counts: the first character of the settings' classes that decides for it.
struct OrderClass {
    enum Direction { None, In, Out } direction = None;
    QString cls;
};

OrderClass orderClass(const QString& classText, int kind)
{
    for (const QChar c : classText.left(11)) {
        if (c == u'2' && kind == 1)
            return {OrderClass::Out, QStringLiteral("2")};
        if (c == u'2' && (kind == 5 || kind == 2))
            return {OrderClass::In, QStringLiteral("2")};
        if (c == u'3' && kind == 1)
            return {OrderClass::Out, QStringLiteral("3")};
        if (c == u'3' && kind == 2)
            return {OrderClass::In, QStringLiteral("3")};
        if (c == u'4' && kind == 195)
            return {OrderClass::In, QStringLiteral("4")};
    }
    return {};
}

// A number of a statement's row as a row of Connection reads it (a text the way Qt reads one).
double rowNumber(const db::Statement& st, int c)
{
    return st.isText(c) ? QString::fromUtf8(st.text(c)).toDouble() : st.real(c);
}

// The product's opening quantity and rate (its rate also for a quantity of 0: the rate the ledger
// starts from); both 0 without opening stock. Every replay asks: kept prepared.
bool openingOf(const Books& books, qint64 prdId, double* qty, double* rate, db::Error* e)
{
    db::Statement st(books.year,
                     QByteArrayLiteral("SELECT Qty, Rate FROM OpStk WHERE NewId = ?1 AND OldId = ?2 AND PrdId = ?3 "
                                       "ORDER BY OpStkId LIMIT 1"),
                     db::Statement::keepPrepared);
    st.bind(1, books.newId);
    st.bind(2, books.oldId);
    st.bind(3, prdId);
    const bool found = st.step();
    *e = st.ok() ? db::Error{} : st.error();
    if (*e)
        return false;
    *qty = found ? rowNumber(st, 0) : 0.0;
    *rate = found ? rowNumber(st, 1) : 0.0;
    return true;
}

// The replay's running balance and rate.
struct RunningRate {
    RunningRate(double openingQty, double openingRate) : bq(openingQty), bv(openingQty * openingRate), r(openingRate) {}
    void in(double rate, double inQty)
    {
        const double nq = bq + inQty;
        // A receipt without a rate (a customer's return) comes in at the running rate.
        if (rate != 0)
            r = (bv + rate * inQty) / (StockQty(nq) == 0 ? 1.0 : nq);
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

} // namespace

bool OrderRatesLedger(int docId)
{
    return docId == 2 || docId == 5;
}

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
            rate = st.real(2);
        }
    }
    if (!found && (kind == WTLessBalance || kind == WTAddBalance)) {
        tr.rollback();
        return true;
    }
    if (!found) {
        id = NextId(cnY, QStringLiteral("SELECT MAX(WTRId) FROM WTRate"));
        if (id == 0)
            return false; // NextId has reported it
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
        const double orderRate = GetLastOrderNetRateAsOf(books, prdId, date, &e);
        if (e)
            return fail(e);
        const double ov = oq * prev, rv = rq * orderRate;
        balQty += qty;
        // Receipts without a rate (no order yet) come in at the running rate, not at 0.
        rate = StockQty(oq + rq) == 0 ? 0.0 : orderRate == 0 ? prev : (ov + rv) / (oq + rq);
        break;
    }
    case WTIssue:
        if (!previousRate(books, prdId, day, &rate, &e))
            return fail(e);
        balQty -= qty;
        break;
    case WTLessBalance:
        balQty -= qty;
        break;
    case WTAddBalance:
        balQty += qty;
        break;
    default:
        break;
    }
    if (kind >= WTReceipt && kind <= WTAddBalance) {
        db::Statement st(cnY, QByteArrayLiteral("UPDATE WTRate SET BalQty = ?1, WTRate = ?2 WHERE WTRId = ?3"),
                         db::Statement::keepPrepared);
        st.bind(1, balQty);
        st.bind(2, rate);
        st.bind(3, id);
        st.step();
        if (!st.ok())
            return fail(st.error());
    }
    if (!tr.commit())
        return fail(tr.error());
    return true;
}

double ReadWTRate(const Books& books, qint64 prdId, const QDate& date, bool* found, db::Error* error)
{
    db::Error e;
    const auto row = books.year.one(QStringLiteral("SELECT WTRate FROM WTRate WHERE PrdId = ? AND NewID = ? AND WTDate <= ? "
                                           "ORDER BY WTDate DESC LIMIT 1"),
                            {prdId, books.newId, iso(date)}, &e);
    if (found)
        *found = row.has_value() && !e;
    if (error)
        *error = e;
    return row && !e ? row->toDouble(QStringLiteral("WTRate")) : 0.0;
}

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
    const db::Connection& cnY = books.year;
    const db::Connection& cnW = books.work;
    const int newId = books.newId, oldId = books.oldId;
    qint64& runId = books.state->weightedRateRun;
    db::Error e;
    auto fail = [&](const db::Error& err) {
        if (error)
            *error = err;
        return 0.0;
    };
    if (error)
        *error = {};

    // The previous run's rows go first.
    {
        db::Transaction clear(cnW);
        if (!clear.active())
            return fail(clear.error());
        if (cnW.exec(QStringLiteral("DELETE FROM WTRateTmp WHERE WTRateTmpId = ?"), {runId}, &e) < 0)
            return fail(e);
        if (!clear.commit())
            return fail(clear.error());
    }

    db::Transaction tr(cnW);
    if (!tr.active())
        return fail(tr.error());
    const QVariant maxRun = cnW.scalar(QStringLiteral("SELECT MAX(WTRateTmpId) FROM WTRateTmp"), db::Params{}, &e);
    if (e)
        return fail(e);
    const qint64 previousRun = runId;
    runId = (maxRun.isValid() && !maxRun.isNull() ? maxRun.toLongLong() : 0) + 1;
    auto failRun = [&](const db::Error& err) {
        runId = previousRun; // nothing of this run is kept
        return fail(err);
    };

    double bq = 0, r = 0;
    if (!openingOf(books, prdId, &bq, &r, &e))
        return failRun(e);

    const ReplayKinds kinds = readReplayKinds(books, &e);
    if (e)
        return failRun(e);
    const QList<int>& docKinds = kinds.docKinds;
    const QList<int>& orderKinds = kinds.orderKinds;

    enum Direction { None, In, Out };
    Direction direction = None;
    const QString dayBound = iso(date);

    if (!docKinds.isEmpty()) {
        QHash<int, QString> stkTypes;
        const QList<db::Row> lines =
            productLines(cnY, Documents, docKinds, oldId, newId, prdId, dayBound, exclusionKind, excludedId, &e);
        if (e)
            return failRun(e);
        for (const db::Row& line : lines) {
            const int kind = int(line.toInt(QStringLiteral("DocId")));
            const QString stk = stockDirection(books, kind, stkTypes, &e);
            if (e)
                return failRun(e);
            const QDate docDate = text::fromIso(line.text(QStringLiteral("DocDate")));
            const double qty = line.toDouble(QStringLiteral("Qty"));
            bool ok = true;
            if (stk == u"IN") {
                const double rate = GetNetRate(line.toInt(QStringLiteral("SPId")), prdId, cnY, newId, oldId, 1, 1, &e);
                if (e)
                    return failRun(e);
                ok = WriteWTRateTmp(runId, docDate, kind, QStringLiteral("1"), prdId, rate, QStringLiteral("IN"), qty, 0, cnW, &e);
                direction = In;
            } else if (stk == u"OUT") {
                ok = WriteWTRateTmp(runId, docDate, kind, QStringLiteral("1"), prdId, line.toDouble(QStringLiteral("Rate")),
                                    QStringLiteral("Out"), 0, qty, cnW, &e);
                direction = Out;
            }
            if (!ok)
                return failRun(e);
        }
    }

    if (!orderKinds.isEmpty()) {
        const QList<db::Row> lines =
            productLines(cnY, Orders, orderKinds, oldId, newId, prdId, dayBound, exclusionKind, excludedId, &e);
        if (e)
            return failRun(e);
        QString cls; // the class of the last order line decided
        for (const db::Row& line : lines) {
            const int kind = int(line.toInt(QStringLiteral("DocId")));
            // A kind no class decides for keeps the direction and class of the line before it.
            if (const OrderClass oc = orderClass(kinds.classText, kind); oc.direction != OrderClass::None) {
                direction = oc.direction == OrderClass::In ? In : Out;
                cls = oc.cls;
            }
            if (direction == None)
                continue;
            const double rate = GetNetRate(line.toInt(QStringLiteral("SpOrdId")), prdId, cnY, newId, oldId, 2, 1, &e);
            if (e)
                return failRun(e);
            const QDate docDate = text::fromIso(line.text(QStringLiteral("DocDate")));
            const double qty = line.toDouble(QStringLiteral("Qty"));
            const bool ok = direction == In
                              ? WriteWTRateTmp(runId, docDate, kind, cls, prdId, rate, QStringLiteral("IN"), qty, 0, cnW, &e)
                              : WriteWTRateTmp(runId, docDate, kind, cls, prdId, rate, QStringLiteral("Out"), 0, qty, cnW, &e);
            if (!ok)
                return failRun(e);
        }
    }

    // Replay in date order; rows of one date in the order they were written.
    db::Cursor cur = cnW.query(QStringLiteral("SELECT InOut, Rate, InQty, OutQty FROM WTRateTmp WHERE WTRateTmpId = ? "
                                              "AND PrdId = ? AND DocDate <= ? ORDER BY DocDate, rowid"),
                               {runId, prdId, dayBound});
    RunningRate running(bq, r);
    while (cur.next()) {
        const db::Row row = cur.row();
        const QString io = row.text(QStringLiteral("InOut")).toUpper();
        if (io == u"IN")
            running.in(row.toDouble(QStringLiteral("Rate")), row.toDouble(QStringLiteral("InQty")));
        else if (io == u"OUT")
            running.out(row.toDouble(QStringLiteral("OutQty")));
    }
    if (!cur.ok())
        return failRun(cur.error());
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
                if (stk != u"IN" && stk != u"OUT")
                    continue;
                ReplayLine l{QString::fromUtf8(st.text(2)), st.int64(0), stk == u"IN", 0, stored(rowNumber(st, 3))};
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
            OrderClass::Direction direction = OrderClass::None;
            while (st.step()) {
                const OrderClass oc = orderClass(kinds.classText, int(st.int64(1)));
                if (oc.direction != OrderClass::None)
                    direction = oc.direction;
                else if (direction == OrderClass::None) {
                    *exact = false;
                    return true;
                }
                ReplayLine l{QString::fromUtf8(st.text(2)), 0, direction == OrderClass::In, 0, stored(rowNumber(st, 3))};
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
    if (!openingOf(books, prdId, &openingQty, &openingRate, &e))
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

// ---------------------------------------------------------------------------------------------
// The ledger rebuild. Posting every line through UpdateWTRate costs several queries per line; the
// rebuild streams the lines once in the same order and keeps, per product, what those queries
// would read: the opening stock and rate, the store balance before the day, the day's receipts and
// the newest order rate up to the day. A day's rate depends only on its last posting (a receipt
// recomputes it from the whole day's figures, an issue copies the previous day's rate), so each
// product's row is made when its day ends.

namespace {

using db::Statement;

struct OrderRate {
    QByteArray date;
    double rate;
};

struct ProductState {
    qint64 prdId = 0;
    double opening = 0;     // OpStk quantity
    double openingRate = 0; // rate of the first OpStk row
    double before = 0;      // store movement from the year's first day to the day before
    double lastRate = 0;    // the ledger's rate of the last posted day
    bool hasRate = false;
    std::vector<OrderRate> orders; // by date, then order id
    size_t orderPos = 0;           // orders[0..orderPos) are dated up to the current day
    // The current day.
    qint64 day = -1;
    double receipts = 0; // "REC" kinds of the day
    double net = 0;      // store receipts less issues of the day
    double balance = 0;  // the day's postings
    int lastKind = 0;
    bool posted = false;
};

// What the rebuild needs of each kind, read once per line: its ledger direction as the document
// definitions give it (the first row of a kind decides), and the stock movements it counts in.
class KindFlags {
public:
    enum : quint8 { DayIn = 1, StoreIn = 2, StoreOut = 4, Posts = 8, PostsIn = 16 };

    bool read(const Books& books, db::Error* e)
    {
        QSet<int> seen;
        db::Cursor cur = books.docDef.query(QStringLiteral("SELECT DocId, DocStkType FROM DocIdDef ORDER BY DocId, ERPDocType"));
        while (cur.next()) {
            const db::Row row = cur.row();
            const int kind = int(row.toInt(QStringLiteral("DocId")));
            if (kind < 0 || seen.contains(kind))
                continue;
            seen.insert(kind);
            const QString stk = text::upTrim(row.text(QStringLiteral("DocStkType")));
            mark(kind, stk == u"IN" ? Posts | PostsIn : stk == u"OUT" ? Posts : 0);
        }
        if (!cur.ok()) {
            *e = cur.error();
            return false;
        }
        for (int kind : stockkinds::movementKinds(QStringLiteral("REC")))
            mark(kind, DayIn);
        for (int kind : stockkinds::receipts())
            mark(kind, StoreIn);
        for (int kind : stockkinds::issues())
            mark(kind, StoreOut); // a kind that is also a receipt counts as one
        return true;
    }

    quint8 of(qint64 kind) const { return kind >= 0 && size_t(kind) < m_flags.size() ? m_flags[size_t(kind)] : 0; }

private:
    void mark(qint64 kind, quint8 flags)
    {
        if (kind < 0)
            return;
        if (size_t(kind) >= m_flags.size())
            m_flags.resize(size_t(kind) + 1, 0);
        m_flags[size_t(kind)] |= flags;
    }
    std::vector<quint8> m_flags;
};

// The products' states. Product ids are small and dense: a flat table finds a product's state
// without hashing, once per line. The states stay in the map, whose elements never move.
class ProductStates {
public:
    explicit ProductStates(size_t expected) { m_products.reserve(expected); }

    ProductState& operator()(qint64 id)
    {
        const bool flat = id >= 0 && id < (qint64(1) << 22);
        if (flat && size_t(id) < m_byId.size() && m_byId[size_t(id)])
            return *m_byId[size_t(id)];
        ProductState& p = m_products[id];
        p.prdId = id;
        if (flat) {
            if (size_t(id) >= m_byId.size())
                m_byId.resize(size_t(id) + 1, nullptr);
            m_byId[size_t(id)] = &p;
        }
        return p;
    }

private:
    std::unordered_map<qint64, ProductState> m_products;
    std::vector<ProductState*> m_byId;
};

// The reads of a rebuild: the company's year, and only the listed products when there are any
// (bound from ?3 on).
class Scope {
public:
    Scope(const Books& books, QList<qint64> products) : m_books(books), m_products(std::move(products)) {}

    // The statement of `all` (the whole company) or of `listed` with "%1" standing for the
    // products' parameters.
    QByteArray sql(const char* all, const char* listed) const
    {
        if (m_products.isEmpty())
            return all;
        QByteArray params;
        for (int i = 0; i < m_products.size(); ++i)
            params += (i ? ", ?" : "?") + QByteArray::number(i + 3);
        return QByteArray(listed).replace("%1", params);
    }

    void bind(Statement& st) const
    {
        st.bind(1, qint64(m_books.newId));
        st.bind(2, qint64(m_books.oldId));
        for (int i = 0; i < m_products.size(); ++i)
            st.bind(i + 3, m_products[i]);
    }

    bool all() const { return m_products.isEmpty(); }

private:
    const Books& m_books;
    QList<qint64> m_products;
};

// The stock lines of the scope in posting order (date, document, line), with the products' opening
// stock, opening rates and order rates.
struct Replay {
    struct Line {
        ProductState* p;
        double qty;
        qint32 day;   // index into days
        quint8 flags; // of its kind
    };
    std::vector<QByteArray> days;
    std::vector<Line> lines;

    bool readLines(const db::Connection& h, const Scope& scope, const KindFlags& kinds, ProductStates& state, db::Error* e)
    {
        Statement stream(h, scope.sql("SELECT SF1.DocDate, SF1.DocId, SF2.PrdId, SF2.Qty FROM SF1 JOIN SF2 ON SF2.SF1Id = SF1.SF1Id "
                                      "WHERE SF1.NewID = ?1 AND SF1.OldId = ?2 "
                                      "ORDER BY SF1.DocDate, SF1.SF1Id, SF2.SrNo, SF2.SF2Id",
                                      // A few products: their lines by the product index, then sorted (left to
                                      // itself SQLite walks the year in date order).
                                      "SELECT SF1.DocDate, SF1.DocId, SF2.PrdId, SF2.Qty FROM SF2 CROSS JOIN SF1 ON SF1.SF1Id = SF2.SF1Id "
                                      "WHERE SF1.NewID = ?1 AND SF1.OldId = ?2 AND SF2.PrdId IN (%1) "
                                      "ORDER BY SF1.DocDate, SF1.SF1Id, SF2.SrNo, SF2.SF2Id")
                                .constData());
        scope.bind(stream);
        while (stream.step()) {
            if (days.empty() || !stream.textEquals(0, days.back()))
                days.push_back(stream.text(0));
            lines.push_back({&state(stream.int64(2)), stream.real(3), qint32(days.size() - 1), kinds.of(stream.int64(1))});
        }
        if (!stream.ok()) {
            *e = stream.error();
            return false;
        }
        return true;
    }

    // The lines of a few products in posting order. Each product's lines come from its index, which
    // holds everything of the line the replay needs (SQLite reads no line, only its header), in key
    // order; they are put in posting order here rather than by SQLite's sorter. The statement stays
    // prepared: a save asks for it every time.
    bool readLinesOf(const Books& books, const QList<qint64>& products, const KindFlags& kinds, ProductStates& state,
                     db::Error* e)
    {
        struct Read {
            QByteArray day;
            qint64 head, srNo, id;
            ProductState* p;
            double qty;
            quint8 flags;
            bool dated, numbered; // a Null date or line number comes first, as SQLite orders them
        };
        std::vector<Read> read;
        Statement st(books.year,
                     "SELECT SF1.DocDate, SF1.DocId, SF2.Qty, SF2.SF1Id, SF2.SrNo, SF2.SF2Id "
                     "FROM SF2 CROSS JOIN SF1 ON SF1.SF1Id = SF2.SF1Id WHERE SF2.PrdId = ?3 AND SF1.NewID = ?1 AND SF1.OldId = ?2",
                     Statement::keepPrepared);
        for (const qint64 prdId : products) {
            st.reset();
            st.bind(1, qint64(books.newId));
            st.bind(2, qint64(books.oldId));
            st.bind(3, prdId);
            ProductState* p = &state(prdId);
            while (st.step())
                read.push_back({st.text(0), st.int64(3), st.int64(4), st.int64(5), p, st.real(2), kinds.of(st.int64(1)),
                                !st.isNull(0), !st.isNull(4)});
            if (!st.ok()) {
                *e = st.error();
                return false;
            }
        }
        st.reset();
        std::sort(read.begin(), read.end(), [](const Read& a, const Read& b) {
            if (a.dated != b.dated)
                return b.dated;
            if (const int c = a.day.compare(b.day); c != 0)
                return c < 0;
            if (a.head != b.head)
                return a.head < b.head;
            if (a.numbered != b.numbered)
                return b.numbered;
            if (a.srNo != b.srNo)
                return a.srNo < b.srNo;
            return a.id < b.id;
        });
        lines.reserve(read.size());
        for (const Read& r : read) {
            if (days.empty() || days.back() != r.day)
                days.push_back(r.day);
            lines.push_back({r.p, r.qty, qint32(days.size() - 1), r.flags});
        }
        return true;
    }

    // readProducts for a few products, one product at a time on statements kept prepared.
    static bool readProductsOf(const Books& books, const QList<qint64>& products, ProductStates& state, db::Error* e)
    {
        Statement opening(books.year, "SELECT SUM(Qty) FROM OpStk WHERE NewId = ?1 AND OldId = ?2 AND PrdId = ?3",
                          Statement::keepPrepared);
        Statement openingRate(books.year,
                              "SELECT Rate FROM OpStk WHERE NewId = ?1 AND OldId = ?2 AND PrdId = ?3 ORDER BY OpStkId LIMIT 1",
                              Statement::keepPrepared);
        // The first line of each product in each order decides the order's rate for it.
        Statement orders(books.year,
                         "SELECT o.DocDate, o.SpOrdId, d.Rate, d.EDRate, o.ETRate, o.PackChrgRate, o.LessOthRate, o.STaxRate "
                         "FROM SpOrdDet d CROSS JOIN SpOrd o ON o.SpOrdId = d.SpOrdId "
                         "WHERE d.PrdId = ?3 AND o.NewId = ?1 AND o.OldId = ?2 AND o.DocId IN (2, 5) "
                         "ORDER BY o.DocDate, o.SpOrdId, d.SPOrdDetId",
                         Statement::keepPrepared);
        for (const qint64 prdId : products) {
            ProductState& p = state(prdId);
            for (Statement* st : {&opening, &openingRate, &orders}) {
                st->reset();
                st->bind(1, qint64(books.newId));
                st->bind(2, qint64(books.oldId));
                st->bind(3, prdId);
            }
            if (opening.step())
                p.opening = opening.real(0);
            if (openingRate.step())
                p.openingRate = openingRate.real(0);
            qint64 lastOrder = 0;
            bool any = false;
            while (orders.step()) {
                const qint64 order = orders.int64(1);
                if (any && order == lastOrder)
                    continue;
                any = true;
                lastOrder = order;
                p.orders.push_back({orders.text(0), OrderNetRateByRates(orders.real(2), orders.real(3), orders.real(4),
                                                                        orders.real(5), orders.real(6), orders.real(7))});
            }
            for (const Statement* st : {&opening, &openingRate, &orders})
                if (!st->ok()) {
                    *e = st->error();
                    return false;
                }
        }
        for (Statement* st : {&opening, &openingRate, &orders})
            st->reset();
        return true;
    }

    static bool readProducts(const db::Connection& h, const Scope& scope, ProductStates& state, db::Error* e)
    {
        {
            Statement st(h, scope.sql("SELECT PrdId, SUM(Qty) FROM OpStk WHERE NewId = ?1 AND OldId = ?2 GROUP BY PrdId",
                                      "SELECT PrdId, SUM(Qty) FROM OpStk WHERE NewId = ?1 AND OldId = ?2 AND PrdId IN (%1) "
                                      "GROUP BY PrdId")
                                .constData());
            scope.bind(st);
            while (st.step())
                state(st.int64(0)).opening = st.real(1);
            if (!st.ok()) {
                *e = st.error();
                return false;
            }
        }
        {
            Statement st(h, scope.sql("SELECT PrdId, Rate FROM OpStk WHERE NewId = ?1 AND OldId = ?2 ORDER BY PrdId, OpStkId",
                                      "SELECT PrdId, Rate FROM OpStk WHERE NewId = ?1 AND OldId = ?2 AND PrdId IN (%1) "
                                      "ORDER BY PrdId, OpStkId")
                                .constData());
            scope.bind(st);
            qint64 last = 0;
            bool any = false;
            while (st.step()) {
                const qint64 id = st.int64(0);
                if (any && id == last)
                    continue;
                any = true;
                last = id;
                state(id).openingRate = st.real(1);
            }
            if (!st.ok()) {
                *e = st.error();
                return false;
            }
        }
        // The first line of each product in each order decides the order's rate for it.
        Statement st(h, scope.sql("SELECT d.PrdId, o.DocDate, o.SpOrdId, d.Rate, d.EDRate, o.ETRate, o.PackChrgRate, "
                                  "o.LessOthRate, o.STaxRate FROM SpOrd o JOIN SpOrdDet d ON d.SpOrdId = o.SpOrdId "
                                  "WHERE o.NewId = ?1 AND o.OldId = ?2 AND o.DocId IN (2, 5) "
                                  "ORDER BY d.PrdId, o.DocDate, o.SpOrdId, d.SPOrdDetId",
                                  "SELECT d.PrdId, o.DocDate, o.SpOrdId, d.Rate, d.EDRate, o.ETRate, o.PackChrgRate, "
                                  "o.LessOthRate, o.STaxRate FROM SpOrdDet d CROSS JOIN SpOrd o ON o.SpOrdId = d.SpOrdId "
                                  "WHERE o.NewId = ?1 AND o.OldId = ?2 AND o.DocId IN (2, 5) AND d.PrdId IN (%1) "
                                  "ORDER BY d.PrdId, o.DocDate, o.SpOrdId, d.SPOrdDetId")
                            .constData());
        scope.bind(st);
        qint64 lastPrd = 0, lastOrder = 0;
        bool any = false;
        while (st.step()) {
            const qint64 id = st.int64(0), order = st.int64(2);
            if (any && id == lastPrd && order == lastOrder)
                continue;
            any = true;
            lastPrd = id;
            lastOrder = order;
            state(id).orders.push_back(
                {st.text(1), OrderNetRateByRates(st.real(3), st.real(4), st.real(5), st.real(6), st.real(7), st.real(8))});
        }
        if (!st.ok()) {
            *e = st.error();
            return false;
        }
        return true;
    }

    // Posts the lines in order; `row` gets each product's ledger row of each posted day, in the
    // order of the day's first postings, as the day ends. Stops at the first false.
    template <class RowSink> bool run(const QByteArray& firstDay, const RecalcProgress& progress, qint64 maximum, RowSink row)
    {
        QByteArray day;
        qint64 dayNo = -1;
        std::vector<ProductState*> touched, posted;

        auto finishDay = [&]() -> bool {
            for (ProductState* p : posted) {
                double rate = p->hasRate ? p->lastRate : p->openingRate;
                if (p->lastKind == WTReceipt) {
                    while (p->orderPos < p->orders.size() && p->orders[p->orderPos].date <= day)
                        ++p->orderPos;
                    const double orderRate = p->orderPos ? p->orders[p->orderPos - 1].rate : 0.0;
                    const double oq = StockQty(p->opening + p->before), rq = StockQty(p->receipts);
                    const double ov = oq * rate, rv = rq * orderRate;
                    rate = StockQty(oq + rq) == 0 ? 0.0 : orderRate == 0 ? rate : (ov + rv) / (oq + rq);
                }
                p->lastRate = rate;
                p->hasRate = true;
                if (!row(*p, day, rate))
                    return false;
            }
            if (day >= firstDay) // the store balance counts from the year's first day
                for (ProductState* p : touched)
                    p->before += p->net;
            touched.clear();
            posted.clear();
            return true;
        };

        qint64 done = 0;
        for (const Line& line : lines) {
            if (line.day != dayNo) {
                if (dayNo >= 0 && !finishDay())
                    return false;
                dayNo = line.day;
                day = days[size_t(dayNo)];
            }
            ProductState& p = *line.p;
            if (p.day != dayNo) {
                p.day = dayNo;
                p.receipts = p.net = p.balance = 0;
                p.lastKind = 0;
                p.posted = false;
                touched.push_back(&p);
            }
            if (line.flags & KindFlags::DayIn)
                p.receipts += line.qty;
            if (line.flags & KindFlags::StoreIn)
                p.net += line.qty;
            else if (line.flags & KindFlags::StoreOut)
                p.net -= line.qty;
            if (line.flags & KindFlags::Posts) {
                if (!p.posted) {
                    p.posted = true;
                    posted.push_back(&p);
                }
                const bool in = line.flags & KindFlags::PostsIn;
                p.balance += in ? line.qty : -line.qty;
                p.lastKind = in ? WTReceipt : WTIssue;
            }
            if (progress && (++done & 8191) == 0)
                progress(done, maximum);
        }
        return dayNo < 0 || finishDay();
    }
};

// Writes ledger rows of one company a block at a time: one multi-row INSERT runs per block instead
// of one statement per row (each run of a statement opens its cursors and seeks the table afresh).
class LedgerWriter {
public:
    static constexpr int kBlock = 128;

    LedgerWriter(const db::Connection& cn, qint64 newId) : m_cn(cn), m_newId(newId) { m_rows.reserve(kBlock); }

    bool add(qint64 id, const QByteArray& day, qint64 prdId, double balance, double rate)
    {
        m_rows.push_back({id, day, prdId, balance, rate});
        return int(m_rows.size()) < kBlock || flush();
    }

    // Writes the rows held; false at the first failure (then error()).
    bool flush()
    {
        if (m_rows.empty())
            return true;
        const int n = int(m_rows.size());
        // Blocks are full but for the last; a shorter block gets a statement of its own.
        std::unique_ptr<Statement>& st = n == kBlock ? m_full : m_part;
        if (!st || (n != kBlock && n != m_partRows)) {
            st = std::make_unique<Statement>(m_cn, sql(n).constData());
            if (n != kBlock)
                m_partRows = n;
        }
        st->reset();
        st->bind(1, m_newId);
        int i = 2;
        for (const Row& r : m_rows) {
            st->bind(i++, r.id);
            st->bind(i++, r.day);
            st->bind(i++, r.prdId);
            st->bind(i++, r.balance);
            st->bind(i++, r.rate);
        }
        st->step();
        m_rows.clear();
        if (!st->ok()) {
            m_error = st->error();
            return false;
        }
        return true;
    }

    db::Error error() const { return m_error; }

private:
    struct Row {
        qint64 id;
        QByteArray day;
        qint64 prdId;
        double balance, rate;
    };

    static QByteArray sql(int rows)
    {
        QByteArray s = "INSERT INTO WTRate (WTRId, NewID, WTDate, PrdId, BalQty, WTRate) VALUES ";
        for (int r = 0, p = 2; r < rows; ++r, p += 5)
            s += (r ? ", (?" : "(?") + QByteArray::number(p) + ", ?1, ?" + QByteArray::number(p + 1) + ", ?"
                 + QByteArray::number(p + 2) + ", ?" + QByteArray::number(p + 3) + ", ?" + QByteArray::number(p + 4) + ")";
        return s;
    }

    const db::Connection& m_cn;
    qint64 m_newId;
    std::vector<Row> m_rows;
    std::unique_ptr<Statement> m_full, m_part;
    int m_partRows = 0;
    db::Error m_error;
};

} // namespace

RecalcResult RecalcWTRates(const Books& books, const RecalcProgress& progress, qint64 prdId, db::Error* error)
{
    const db::Connection& cnY = books.year;
    db::Error e;
    bool reported = false;
    auto fail = [&](const db::Error& err) {
        if (!reported)
            reportUpdate(err);
        if (error)
            *error = err;
        return RecalcResult::Failed;
    };
    if (error)
        *error = {};

    KindFlags kinds;
    if (!kinds.read(books, &e))
        return fail(e);
    const db::Connection& h = cnY;
    if (!h.handle())
        return fail({-1, QStringLiteral("The database connection is not open.")});

    ProductStates state(prdId ? 1 : 32768);
    const Scope scope(books, prdId ? QList<qint64>{prdId} : QList<qint64>{});

    // The rebuild touches most of the ledger's pages: a larger page cache while it runs.
    const QVariant cacheSize = cnY.scalar(QStringLiteral("PRAGMA cache_size"));
    cnY.exec(QStringLiteral("PRAGMA cache_size = -65536"));
    const auto restoreCache = qScopeGuard([&] {
        cnY.exec(QStringLiteral("PRAGMA cache_size = %1").arg(cacheSize.toLongLong()));
    });

    db::Transaction tr(cnY);
    if (!tr.active())
        return fail(tr.error());

    // The year's lines in posting order, read before anything is written: their number is the
    // progress's measure.
    Replay replay;
    if (!replay.readLines(h, scope, kinds, state, &e))
        return fail(e);
    if (replay.lines.empty()) {
        tr.rollback();
        return RecalcResult::NoLines;
    }
    const qint64 maximum = qint64(replay.lines.size()) + 1;
    if (progress)
        progress(0, maximum);
    if (!Replay::readProducts(h, scope, state, &e))
        return fail(e);

    std::vector<std::pair<QString, QString>> indexes; // dropped for the fill: name, definition
    if (prdId) {
        cnY.exec(QStringLiteral("DELETE FROM WTRate WHERE NewID = ? AND PrdId = ?"), {books.newId, prdId}, &e);
    } else {
        // A year file normally holds one company's ledger; the whole table then goes at once.
        const QVariant lowest = cnY.scalar(QStringLiteral("SELECT MIN(NewID) FROM WTRate"), db::Params{}, &e);
        const QVariant highest = e ? QVariant() : cnY.scalar(QStringLiteral("SELECT MAX(NewID) FROM WTRate"), db::Params{}, &e);
        if (!e) {
            if (lowest.isNull() || (lowest.toLongLong() == books.newId && highest.toLongLong() == books.newId)) {
                cnY.exec(QStringLiteral("DELETE FROM WTRate"), db::Params{}, &e);
                // Filling an empty table and then indexing it sorts once, instead of inserting
                // every row into the index at random: about a third of the rebuild. The indexes come
                // back as the file defines them, inside the same transaction.
                if (!e)
                    for (const db::Row& r : cnY.all(QStringLiteral("SELECT name, sql FROM sqlite_schema WHERE type = 'index' "
                                                                      "AND tbl_name = 'WTRate' AND sql IS NOT NULL"),
                                                       {}, &e))
                        indexes.push_back({r.text(QStringLiteral("name")), r.text(QStringLiteral("sql"))});
                for (const auto& [name, sql] : indexes)
                    if (!e)
                        cnY.exec(QStringLiteral("DROP INDEX \"%1\"").arg(name), db::Params{}, &e);
            } else
                cnY.exec(QStringLiteral("DELETE FROM WTRate WHERE NewID = ?"), {books.newId}, &e);
        }
    }
    if (e)
        return fail(e);
    qint64 nextId = NextId(cnY, QStringLiteral("SELECT MAX(WTRId) FROM WTRate"));
    if (nextId == 0) {
        reported = true; // NextId has reported it
        return fail({-1, QStringLiteral("The next ledger key could not be read.")});
    }

    LedgerWriter insert(h, books.newId);
    const bool posted = replay.run(iso(books.yearFrom).toUtf8(), progress, maximum,
                                   [&](const ProductState& p, const QByteArray& day, double rate) {
                                       return insert.add(nextId++, day, p.prdId, p.balance, rate);
                                   });
    if (!posted || !insert.flush())
        return fail(insert.error());
    Replay().lines.swap(replay.lines);
    if (!indexes.empty()) {
        // SQLite's sorter makes the index. Within a 4 MB page cache it sorts in small runs, which
        // stay in the processor's caches, and with a helper thread two runs at a time: the largest
        // single step of the rebuild takes a third less.
        const QVariant threads = cnY.scalar(QStringLiteral("PRAGMA threads"));
        cnY.exec(QStringLiteral("PRAGMA cache_size = -4096"));
        cnY.scalar(QStringLiteral("PRAGMA threads = 2"));
        const auto restoreThreads = qScopeGuard([&] {
            cnY.scalar(QStringLiteral("PRAGMA threads = %1").arg(threads.toLongLong()));
        });
        for (const auto& [name, sql] : indexes)
            if (cnY.exec(sql, db::Params{}, &e) < 0)
                return fail(e);
    }
    if (!tr.commit())
        return fail(tr.error());
    if (progress)
        progress(maximum - 1, maximum);
    return RecalcResult::Done;
}

bool RecalcWTRatesFrom(const Books& books, const QList<qint64>& prdIds, const QDate& from, db::Error* error)
{
    const db::Connection& cnY = books.year;
    db::Error e;
    bool reported = false;
    auto fail = [&](const db::Error& err) {
        if (!reported)
            reportUpdate(err);
        if (error)
            *error = err;
        return false;
    };
    if (error)
        *error = {};
    QList<qint64> products;
    for (const qint64 id : prdIds)
        if (id != 0 && !products.contains(id))
            products << id;
    if (products.isEmpty())
        return true;
    std::sort(products.begin(), products.end());

    KindFlags kinds;
    if (!kinds.read(books, &e))
        return fail(e);
    if (!cnY.handle())
        return fail({-1, QStringLiteral("The database connection is not open.")});
    db::Transaction tr(cnY);
    if (!tr.active())
        return fail(tr.error());

    // The products' whole year is replayed from memory (a few hundred lines each); only the rows from
    // `from` on are written, and only where they differ. A save runs this every time: the statements
    // stay prepared on the connection.
    ProductStates state(size_t(products.size()));
    Replay replay;
    if (!replay.readLinesOf(books, products, kinds, state, &e))
        return fail(e);
    if (!Replay::readProductsOf(books, products, state, &e))
        return fail(e);
    const QByteArray start = from.isValid() ? iso(from).toUtf8() : QByteArrayLiteral("");

    struct LedgerRow {
        qint64 id = 0;
        double balance = 0, rate = 0;
    };
    using Key = std::pair<qint64, QByteArray>; // product, day
    std::map<Key, LedgerRow> stored;
    std::vector<qint64> surplus; // a second row of a product's day
    {
        Statement st(cnY,
                     "SELECT WTDate, WTRId, BalQty, WTRate FROM WTRate WHERE NewID = ?1 AND PrdId = ?2 AND WTDate >= ?3 "
                     "ORDER BY WTDate, WTRId",
                     Statement::keepPrepared);
        for (const qint64 prdId : products) {
            st.reset();
            st.bind(1, qint64(books.newId));
            st.bind(2, prdId);
            st.bind(3, start);
            while (st.step()) {
                const auto [it, added] = stored.try_emplace({prdId, st.text(0)}, LedgerRow{st.int64(1), st.real(2), st.real(3)});
                if (!added)
                    surplus.push_back(st.int64(1));
            }
            if (!st.ok())
                return fail(st.error());
        }
        st.reset();
    }

    std::vector<std::pair<qint64, LedgerRow>> changed;
    struct NewRow {
        qint64 prdId;
        QByteArray day;
        double balance, rate;
    };
    std::vector<NewRow> added;
    const bool ok = replay.run(iso(books.yearFrom).toUtf8(), {}, 0, [&](const ProductState& p, const QByteArray& day, double rate) {
        if (day < start)
            return true;
        const auto it = stored.find({p.prdId, day});
        if (it == stored.end()) {
            added.push_back({p.prdId, day, p.balance, rate});
            return true;
        }
        if (it->second.balance != p.balance || it->second.rate != rate)
            changed.push_back({it->second.id, {it->second.id, p.balance, rate}});
        stored.erase(it);
        return true;
    });
    if (!ok)
        return fail(e);

    for (const auto& [key, row] : stored)
        surplus.push_back(row.id);
    auto run = [&](Statement& st) {
        st.step();
        const bool done = st.ok();
        if (!done)
            e = st.error();
        st.reset();
        return done;
    };
    if (!surplus.empty()) {
        Statement st(cnY, "DELETE FROM WTRate WHERE WTRId = ?1", Statement::keepPrepared);
        for (const qint64 id : surplus) {
            st.bind(1, id);
            if (!run(st))
                return fail(e);
        }
    }
    if (!changed.empty()) {
        Statement st(cnY, "UPDATE WTRate SET BalQty = ?1, WTRate = ?2 WHERE WTRId = ?3", Statement::keepPrepared);
        for (const auto& [id, row] : changed) {
            st.bind(1, row.balance);
            st.bind(2, row.rate);
            st.bind(3, id);
            if (!run(st))
                return fail(e);
        }
    }
    if (!added.empty()) {
        qint64 nextId = NextId(cnY, QStringLiteral("SELECT MAX(WTRId) FROM WTRate"));
        if (nextId == 0) {
            reported = true; // NextId has reported it
            return fail({-1, QStringLiteral("The next ledger key could not be read.")});
        }
        Statement st(cnY, "INSERT INTO WTRate (WTRId, NewID, WTDate, PrdId, BalQty, WTRate) VALUES (?1, ?2, ?3, ?4, ?5, ?6)",
                     Statement::keepPrepared);
        for (const NewRow& r : added) {
            st.bind(1, nextId++);
            st.bind(2, qint64(books.newId));
            st.bind(3, r.day);
            st.bind(4, r.prdId);
            st.bind(5, r.balance);
            st.bind(6, r.rate);
            if (!run(st))
                return fail(e);
        }
    }
    if (!tr.commit())
        return fail(tr.error());
    return true;
}
