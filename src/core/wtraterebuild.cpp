// The rebuild of the ledger: the whole company's, one product's, or the rows of a few products from
// a date on, from their stock lines replayed in memory.
#include "core/wtrate.h"

#include "core/queries.h"
#include "core/rates.h"
#include "core/stock.h"
#include "core/wtratecommon.h"
#include "platform/db/statement.h"
#include "platform/text/values.h"

#include <QByteArray>
#include <QHash>
#include <QScopeGuard>
#include <QSet>
#include <algorithm>
#include <map>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

using wtratedetail::iso;
using wtratedetail::reportUpdate;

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
                                      // A few products: their lines by the stock index, then sorted (left to
                                      // itself SQLite walks the year in date order).
                                      "SELECT HdDate, HdDocId, PrdId, Qty FROM SF2 "
                                      "WHERE HdNewID = ?1 AND HdOldId = ?2 AND PrdId IN (%1) "
                                      "ORDER BY HdDate, SF1Id, SrNo, SF2Id")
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

    // The lines of a few products in posting order. Each product's lines come from one range of the
    // stock index, which holds everything of the line and its header the replay needs (SQLite reads
    // neither), already in posting order; the products' runs are merged here rather than by SQLite's
    // sorter. The statement stays prepared: a save asks for it every time.
    bool readLinesOf(const Books& books, const QList<qint64>& products, const KindFlags& kinds, ProductStates& state,
                     db::Error* e)
    {
        // A line's day is kept as a number into the distinct days met (each text made once per
        // product's day, not per line), ranked once all are read: the lines then sort on numbers.
        struct Read {
            qint64 head, srNo, id;
            ProductState* p;
            double qty;
            qint32 day; // into `met`, then its rank; -1 for a Null date, which comes first as SQLite orders it
            quint8 flags;
            bool numbered; // a Null line number comes first too
        };
        std::vector<Read> read;
        read.reserve(4096);
        std::vector<QByteArray> met;
        QHash<QByteArray, qint32> metAt;
        Statement st(books.year,
                     "SELECT HdDate, HdDocId, Qty, SF1Id, SrNo, SF2Id FROM SF2 WHERE PrdId = ?3 AND HdNewID = ?1 AND HdOldId = ?2",
                     Statement::keepPrepared);
        for (const qint64 prdId : products) {
            st.reset();
            st.bind(1, qint64(books.newId));
            st.bind(2, qint64(books.oldId));
            st.bind(3, prdId);
            ProductState* p = &state(prdId);
            qint32 last = -1;
            while (st.step()) {
                qint32 day = -1;
                if (!st.isNull(0)) {
                    if (last >= 0 && st.textEquals(0, met[size_t(last)])) {
                        day = last;
                    } else {
                        const QByteArray text = st.text(0);
                        const auto it = metAt.constFind(text);
                        if (it != metAt.cend()) {
                            day = *it;
                        } else {
                            day = qint32(met.size());
                            metAt.insert(text, day);
                            met.push_back(text);
                        }
                    }
                }
                last = day;
                read.push_back({st.int64(3), st.int64(4), st.int64(5), p, st.real(2), day, kinds.of(st.int64(1)), !st.isNull(4)});
            }
            if (!st.ok()) {
                *e = st.error();
                return false;
            }
        }
        st.reset();
        std::vector<qint32> order(met.size()), rank(met.size());
        for (size_t i = 0; i < order.size(); ++i)
            order[i] = qint32(i);
        std::sort(order.begin(), order.end(), [&](qint32 a, qint32 b) { return met[size_t(a)] < met[size_t(b)]; });
        for (size_t i = 0; i < order.size(); ++i)
            rank[size_t(order[i])] = qint32(i);
        for (Read& r : read)
            if (r.day >= 0)
                r.day = rank[size_t(r.day)];
        std::sort(read.begin(), read.end(), [](const Read& a, const Read& b) {
            if (a.day != b.day)
                return a.day < b.day;
            if (a.head != b.head)
                return a.head < b.head;
            if (a.numbered != b.numbered)
                return b.numbered;
            if (a.srNo != b.srNo)
                return a.srNo < b.srNo;
            return a.id < b.id;
        });
        lines.reserve(read.size());
        static const QByteArray undated;
        for (const Read& r : read) {
            const QByteArray& day = r.day >= 0 ? met[size_t(order[size_t(r.day)])] : undated;
            if (days.empty() || days.back() != day)
                days.push_back(day);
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

    // `table` is WTRate, or a table of the same columns that the rows pass through.
    LedgerWriter(const db::Connection& cn, qint64 newId, QByteArray table = "WTRate")
        : m_cn(cn), m_newId(newId), m_table(std::move(table))
    {
        m_rows.reserve(kBlock);
    }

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
            st = std::make_unique<Statement>(m_cn, sql(m_table, n).constData());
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

    static QByteArray sql(const QByteArray& table, int rows)
    {
        QByteArray s = "INSERT INTO " + table + " (WTRId, NewID, WTDate, PrdId, BalQty, WTRate) VALUES ";
        for (int r = 0, p = 2; r < rows; ++r, p += 5)
            s += (r ? ", (?" : "(?") + QByteArray::number(p) + ", ?1, ?" + QByteArray::number(p + 1) + ", ?"
                 + QByteArray::number(p + 2) + ", ?" + QByteArray::number(p + 3) + ", ?" + QByteArray::number(p + 4) + ")";
        return s;
    }

    const db::Connection& m_cn;
    qint64 m_newId;
    QByteArray m_table;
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
    const db::ScopedCacheSize cache(cnY, -65536);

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
    qint64 nextId = NextKeyShown(cnY, QStringLiteral("WTRate"), QStringLiteral("WTRId"));
    if (nextId == 0) {
        reported = true; // NextKeyShown has reported it
        return fail({-1, QStringLiteral("The next ledger key could not be read.")});
    }

    // The replay gives the rows day by day over all products, and numbers them so; the ledger keeps
    // them by product. The whole ledger passes through a table of its own and goes in sorted, so
    // that the ledger's pages are written in order rather than each met again and again.
    const bool sorted = prdId == 0;
    if (sorted
        && (cnY.exec(QStringLiteral("CREATE TEMP TABLE IF NOT EXISTS WTRateFill (WTRId INTEGER, NewID INTEGER, WTDate TEXT, "
                                    "PrdId INTEGER, BalQty REAL, WTRate REAL)"),
                     db::Params{}, &e)
                < 0
            || cnY.exec(QStringLiteral("DELETE FROM temp.WTRateFill"), db::Params{}, &e) < 0))
        return fail(e);
    const auto dropFill = qScopeGuard([&] {
        if (sorted)
            cnY.exec(QStringLiteral("DROP TABLE IF EXISTS temp.WTRateFill"));
    });
    LedgerWriter insert(h, books.newId, sorted ? "temp.WTRateFill" : "WTRate");
    const bool posted = replay.run(iso(books.yearFrom).toUtf8(), progress, maximum,
                                   [&](const ProductState& p, const QByteArray& day, double rate) {
                                       return insert.add(nextId++, day, p.prdId, p.balance, rate);
                                   });
    if (!posted || !insert.flush())
        return fail(insert.error());
    Replay().lines.swap(replay.lines);
    if (sorted || !indexes.empty()) {
        // SQLite's sorter puts the rows in order and makes the indexes. Within a 4 MB page cache it
        // sorts in small runs, which stay in the processor's caches, and with a helper thread two
        // runs at a time: the largest single steps of the rebuild take a third less.
        const QVariant threads = cnY.scalar(QStringLiteral("PRAGMA threads"));
        const db::ScopedCacheSize sortingCache(cnY, -4096);
        cnY.scalar(QStringLiteral("PRAGMA threads = 2"));
        const auto restoreThreads = qScopeGuard([&] {
            cnY.scalar(QStringLiteral("PRAGMA threads = %1").arg(threads.toLongLong()));
        });
        if (sorted
            && cnY.exec(QStringLiteral("INSERT INTO WTRate (WTRId, NewID, WTDate, PrdId, BalQty, WTRate) "
                                       "SELECT WTRId, NewID, WTDate, PrdId, BalQty, WTRate FROM temp.WTRateFill "
                                       "ORDER BY NewID, PrdId, WTRId"),
                        db::Params{}, &e)
                   < 0)
            return fail(e);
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
    // Rows are written by their whole key (company, product, key): the ledger is kept in that order.
    std::vector<std::pair<qint64, qint64>> surplus; // product and key of a second row of a product's day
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
                    surplus.push_back({prdId, st.int64(1)});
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
            changed.push_back({p.prdId, {it->second.id, p.balance, rate}});
        stored.erase(it);
        return true;
    });
    if (!ok)
        return fail(e);

    for (const auto& [key, row] : stored)
        surplus.push_back({key.first, row.id});
    auto run = [&](Statement& st) {
        st.step();
        const bool done = st.ok();
        if (!done)
            e = st.error();
        st.reset();
        return done;
    };
    if (!surplus.empty()) {
        Statement st(cnY, "DELETE FROM WTRate WHERE NewID = ?1 AND PrdId = ?2 AND WTRId = ?3", Statement::keepPrepared);
        for (const auto& [prdId, id] : surplus) {
            st.bind(1, qint64(books.newId));
            st.bind(2, prdId);
            st.bind(3, id);
            if (!run(st))
                return fail(e);
        }
    }
    if (!changed.empty()) {
        Statement st(cnY, "UPDATE WTRate SET BalQty = ?1, WTRate = ?2 WHERE NewID = ?3 AND PrdId = ?4 AND WTRId = ?5",
                     Statement::keepPrepared);
        for (const auto& [prdId, row] : changed) {
            st.bind(1, row.balance);
            st.bind(2, row.rate);
            st.bind(3, qint64(books.newId));
            st.bind(4, prdId);
            st.bind(5, row.id);
            if (!run(st))
                return fail(e);
        }
    }
    if (!added.empty()) {
        qint64 nextId = NextKeyShown(cnY, QStringLiteral("WTRate"), QStringLiteral("WTRId"));
        if (nextId == 0) {
            reported = true; // NextKeyShown has reported it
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
