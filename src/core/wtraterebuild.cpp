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
#include <QByteArrayView>
#include <QScopeGuard>
#include <QSet>
#include <algorithm>
#include <tuple>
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

// An order's date and net rate from a row holding the date at `date`, then the order's key and the
// six rates OrderNetRateByRates takes, in its order.
OrderRate orderRateAt(const Statement& st, int date)
{
    return {st.text(date), wtratedetail::takenRate(OrderNetRateByRates(st.real(date + 2), st.real(date + 3), st.real(date + 4),
                                                                       st.real(date + 5), st.real(date + 6), st.real(date + 7)))};
}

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

void startDay(ProductState& p)
{
    p.receipts = p.net = p.balance = 0;
    p.lastKind = 0;
    p.posted = false;
}

// Adds a line of the kind's flags to its product's day; true when it is the day's first posting.
bool takeLine(ProductState& p, quint8 flags, double qty)
{
    if (flags & KindFlags::DayIn)
        p.receipts += qty;
    if (flags & KindFlags::StoreIn)
        p.net += qty;
    else if (flags & KindFlags::StoreOut)
        p.net -= qty;
    if (!(flags & KindFlags::Posts))
        return false;
    const bool first = !p.posted;
    p.posted = true;
    const bool in = flags & KindFlags::PostsIn;
    p.balance += in ? qty : -qty;
    p.lastKind = in ? WTReceipt : WTIssue;
    return first;
}

// The ledger rate of a day the product posted on, which becomes its last rate. The day's store
// movement is added to `before` after this, by the caller (it counts from the year's first day).
double closeDay(ProductState& p, const QByteArray& day)
{
    double rate = p.hasRate ? p.lastRate : p.openingRate;
    if (p.lastKind == WTReceipt) {
        while (p.orderPos < p.orders.size() && p.orders[p.orderPos].date <= day)
            ++p.orderPos;
        const double orderRate = p.orderPos ? p.orders[p.orderPos - 1].rate : 0.0;
        const double oq = StockQty(p.opening + p.before), rq = StockQty(p.receipts);
        const double ov = oq * rate, rv = rq * orderRate;
        rate = StockQty(oq + rq) == 0 ? 0.0 : orderRate == 0 ? rate : wtratedetail::workedRate((ov + rv) / (oq + rq), rate);
    }
    p.lastRate = rate;
    p.hasRate = true;
    return rate;
}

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
                state(id).openingRate = wtratedetail::takenRate(st.real(1));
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
            state(id).orders.push_back(orderRateAt(st, 1));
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
            for (ProductState* p : posted)
                if (!row(*p, day, closeDay(*p, day)))
                    return false;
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
                startDay(p);
                touched.push_back(&p);
            }
            if (takeLine(p, line.flags, line.qty))
                posted.push_back(&p);
            if (progress && (++done & 8191) == 0)
                progress(done, maximum);
        }
        return dayNo < 0 || finishDay();
    }
};

// A few products' ledgers made again one product at a time, on statements kept prepared (a save
// asks for it every time). A product's ledger depends on its own lines alone, and the stock index
// gives them in posting order with everything of the line and its header the replay needs; its
// stored rows come from one range of the ledger's key.
class ProductReplay {
public:
    // Where a posted day's first posting line stands in the year's posting order: new rows are
    // numbered in the order the whole rebuild would post them.
    struct First {
        qint64 head = 0;
        bool numbered = false;
        qint64 srNo = 0, id = 0;
        auto key() const { return std::tie(head, numbered, srNo, id); }
    };
    struct Row {
        qint64 prdId = 0;
        QByteArray day;
        double balance = 0, rate = 0;
        First first;
    };
    struct Changed {
        qint64 prdId, id;
        double balance, rate;
    };
    // What the product's stored rows from the start need: rows rewritten, rows added, and the keys
    // of rows no posted day has (or a second row of a day), which go.
    struct Outcome {
        std::vector<Changed> changed;
        std::vector<Row> added;
        std::vector<std::pair<qint64, qint64>> surplus; // product, key
    };

    ProductReplay(const Books& books, const KindFlags& kinds)
        : m_books(books), m_kinds(kinds),
          m_lines(books.year,
                  "SELECT HdDate, HdDocId, Qty, SF1Id, SrNo, SF2Id FROM SF2 WHERE PrdId = ?3 AND HdNewID = ?1 AND HdOldId = ?2 "
                  "ORDER BY HdDate, SF1Id, SrNo",
                  Statement::keepPrepared),
          m_opening(books.year, "SELECT SUM(Qty) FROM OpStk WHERE NewId = ?1 AND OldId = ?2 AND PrdId = ?3", Statement::keepPrepared),
          m_openingRate(books.year, "SELECT Rate FROM OpStk WHERE NewId = ?1 AND OldId = ?2 AND PrdId = ?3 ORDER BY OpStkId LIMIT 1",
                        Statement::keepPrepared),
          // The first line of each product in each order decides the order's rate for it.
          m_orders(books.year,
                   "SELECT o.DocDate, o.SpOrdId, d.Rate, d.EDRate, o.ETRate, o.PackChrgRate, o.LessOthRate, o.STaxRate "
                   "FROM SpOrdDet d CROSS JOIN SpOrd o ON o.SpOrdId = d.SpOrdId "
                   "WHERE d.PrdId = ?3 AND o.NewId = ?1 AND o.OldId = ?2 AND o.DocId IN (2, 5) "
                   "ORDER BY o.DocDate, o.SpOrdId, d.SPOrdDetId",
                   Statement::keepPrepared),
          // The key's range, not the date's index: the latter would look every row up by its key.
          m_stored(books.year, "SELECT WTDate, WTRId, BalQty, WTRate FROM WTRate WHERE NewID = ?1 AND PrdId = ?2",
                   Statement::keepPrepared)
    {
    }

    ~ProductReplay()
    {
        for (Statement* st : {&m_lines, &m_opening, &m_openingRate, &m_orders, &m_stored})
            st->reset();
    }

    // Replays the product's year and sets its stored rows from `start` on to what the replay gives
    // (as Replay::run makes them), adding to `out` what must be written.
    bool remake(qint64 prdId, const QByteArray& yearStart, const QByteArray& start, Outcome* out, db::Error* e)
    {
        ProductState p;
        p.prdId = prdId;
        if (!readProduct(p, e) || !readLines(prdId, e))
            return false;
        m_rows.clear();
        m_rowOfDay.assign(m_days.size(), -1);
        for (size_t i = 0; i < m_read.size();) {
            const qint32 dayNo = m_read[i].day;
            const QByteArray& day = m_days[size_t(dayNo)];
            startDay(p);
            First first;
            for (; i < m_read.size() && m_read[i].day == dayNo; ++i) {
                const Line& l = m_read[i];
                if (takeLine(p, l.flags, l.qty))
                    first = {l.head, l.numbered, l.srNo, l.id};
            }
            if (p.posted) {
                const double rate = closeDay(p, day);
                if (!(day < start)) {
                    m_rowOfDay[size_t(dayNo)] = qint32(m_rows.size());
                    m_rows.push_back({prdId, day, p.balance, rate, first});
                }
            }
            if (day >= yearStart)
                p.before += p.net;
        }

        // The stored rows, in key order: a day's first is the day's row, matched without copying its
        // date; the rest go.
        std::vector<bool> matched(m_rows.size(), false);
        m_stored.reset();
        m_stored.bind(1, qint64(m_books.newId));
        m_stored.bind(2, prdId);
        while (m_stored.step()) {
            if (m_stored.isNull(0))
                continue;
            const QByteArrayView day = m_stored.textView(0);
            if (day < QByteArrayView(start))
                continue;
            auto at = std::lower_bound(m_days.begin(), m_days.end(), day,
                                       [](const QByteArray& a, QByteArrayView b) { return QByteArrayView(a) < b; });
            if (at == m_days.end() || QByteArrayView(*at) != day) // the days are dates: in text order but for a stray one
                at = std::find_if(m_days.begin(), m_days.end(), [&](const QByteArray& d) { return QByteArrayView(d) == day; });
            const qint32 row = at != m_days.end() ? m_rowOfDay[size_t(at - m_days.begin())] : -1;
            if (row < 0 || matched[size_t(row)]) {
                out->surplus.push_back({prdId, m_stored.int64(1)});
                continue;
            }
            matched[size_t(row)] = true;
            const Row& r = m_rows[size_t(row)];
            if (m_stored.real(2) != r.balance || m_stored.real(3) != r.rate)
                out->changed.push_back({prdId, m_stored.int64(1), r.balance, r.rate});
        }
        if (!m_stored.ok()) {
            *e = m_stored.error();
            return false;
        }
        for (size_t i = 0; i < m_rows.size(); ++i)
            if (!matched[i])
                out->added.push_back(std::move(m_rows[i]));
        return true;
    }

private:
    struct Line {
        qint64 head, srNo, id;
        double qty;
        qint32 day; // into m_days
        quint8 flags;
        bool numbered;
    };

    void bind(Statement& st, qint64 prdId)
    {
        st.reset();
        st.bind(1, qint64(m_books.newId));
        st.bind(2, qint64(m_books.oldId));
        st.bind(3, prdId);
    }

    bool readProduct(ProductState& p, db::Error* e)
    {
        for (Statement* st : {&m_opening, &m_openingRate, &m_orders})
            bind(*st, p.prdId);
        if (m_opening.step())
            p.opening = m_opening.real(0);
        if (m_openingRate.step())
            p.openingRate = wtratedetail::takenRate(m_openingRate.real(0));
        qint64 lastOrder = 0;
        bool any = false;
        while (m_orders.step()) {
            const qint64 order = m_orders.int64(1);
            if (any && order == lastOrder)
                continue;
            any = true;
            lastOrder = order;
            p.orders.push_back(orderRateAt(m_orders, 0));
        }
        for (const Statement* st : {&m_opening, &m_openingRate, &m_orders})
            if (!st->ok()) {
                *e = st->error();
                return false;
            }
        return true;
    }

    // The product's lines in posting order: date (a missing one first), header, line number (a
    // missing one first), line. The index gives all but the last; lines alike in the rest are put
    // in key order here.
    bool readLines(qint64 prdId, db::Error* e)
    {
        m_read.clear();
        m_days.clear();
        bind(m_lines, prdId);
        while (m_lines.step()) {
            // A missing date is the empty day, as the whole rebuild has it.
            const bool dated = !m_lines.isNull(0);
            if (m_days.empty() || !(dated ? m_lines.textEquals(0, m_days.back()) : m_days.back().isEmpty()))
                m_days.push_back(dated ? m_lines.text(0) : QByteArray());
            m_read.push_back({m_lines.int64(3), m_lines.int64(4), m_lines.int64(5), m_lines.real(2), qint32(m_days.size() - 1),
                              m_kinds.of(m_lines.int64(1)), !m_lines.isNull(4)});
        }
        if (!m_lines.ok()) {
            *e = m_lines.error();
            return false;
        }
        const auto alike = [](const Line& a, const Line& b) {
            return a.day == b.day && a.head == b.head && a.numbered == b.numbered && a.srNo == b.srNo;
        };
        for (size_t i = 1; i < m_read.size(); ++i)
            if (alike(m_read[i - 1], m_read[i])) {
                size_t j = i + 1;
                while (j < m_read.size() && alike(m_read[i - 1], m_read[j]))
                    ++j;
                std::sort(m_read.begin() + qptrdiff(i - 1), m_read.begin() + qptrdiff(j),
                          [](const Line& a, const Line& b) { return a.id < b.id; });
                i = j;
            }
        return true;
    }

    const Books& m_books;
    const KindFlags& m_kinds;
    Statement m_lines, m_opening, m_openingRate, m_orders, m_stored;
    std::vector<Line> m_read;
    std::vector<QByteArray> m_days; // the product's days met, in order
    std::vector<Row> m_rows;        // its posted days from the start
    std::vector<qint32> m_rowOfDay; // into m_rows, by day; -1 for none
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
    if (replay.lines.empty())
        return tr.rollback() ? RecalcResult::NoLines : fail(tr.error());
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

    // Each product's year is replayed from memory (a few hundred lines); only the rows from `from` on
    // are written, and only where they differ from the stored ones.
    const QByteArray start = from.isValid() ? iso(from).toUtf8() : QByteArrayLiteral("");
    const QByteArray yearStart = iso(books.yearFrom).toUtf8();
    ProductReplay::Outcome out;
    {
        ProductReplay product(books, kinds);
        for (const qint64 prdId : products)
            if (!product.remake(prdId, yearStart, start, &out, &e))
                return fail(e);
    }
    const auto& [changed, added, surplus] = out;
    // New rows are numbered as the whole rebuild would post them: by day, then by the position of
    // the day's first posting.
    std::sort(out.added.begin(), out.added.end(), [](const ProductReplay::Row& a, const ProductReplay::Row& b) {
        if (a.day != b.day)
            return a.day < b.day;
        return a.first.key() < b.first.key();
    });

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
        // Found by the ledger's own key: by the key's index alone SQLite would read that index's
        // page of every row (the keys of a product's rows lie all over it) before the row's own.
        Statement st(cnY,
                     "UPDATE WTRate INDEXED BY " WTRATE_KEY " SET BalQty = ?1, WTRate = ?2 "
                     "WHERE NewID = ?3 AND PrdId = ?4 AND WTRId = ?5",
                     Statement::keepPrepared);
        for (const ProductReplay::Changed& c : changed) {
            st.bind(1, c.balance);
            st.bind(2, c.rate);
            st.bind(3, qint64(books.newId));
            st.bind(4, c.prdId);
            st.bind(5, c.id);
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
        for (const ProductReplay::Row& r : added) {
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
