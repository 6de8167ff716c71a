#include "ledger_raw.h"

#include "core/stock.h"
#include "platform/db/connection.h"
#include "platform/text/values.h"

#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QHash>
#include <QSet>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <limits>
#include <tuple>
#include <sqlite3.h>

namespace rawledger {

namespace {

// Every statement of a repost, prepared once per process on the year's connection. ?1 NewID, ?2 OldId,
// ?3 the product.
// The opening stock's quantity and the rate of its first row.
const char* const kOpening = "SELECT COALESCE((SELECT SUM(Qty) FROM OpStk WHERE NewId = ?1 AND OldId = ?2 AND PrdId = ?3), 0.0), "
                             "COALESCE((SELECT Rate FROM OpStk WHERE NewId = ?1 AND OldId = ?2 AND PrdId = ?3 ORDER BY OpStkId LIMIT 1), 0.0)";
// The store's lines from the year's first day (?4) to before the date (?5), through the covering
// index; their kinds' signs come from a table in memory (a CASE over the kinds' lists would test
// every line against two lists).
const char* const kBefore = "SELECT HdDocId, Qty FROM SF2 WHERE PrdId = ?3 AND HdNewID = ?1 AND HdOldId = ?2 AND HdDate >= ?4 AND HdDate < ?5";
// The ledger's rate before the date (?5): its last stored row.
const char* const kRateBefore = "SELECT WTRate FROM WTRate WHERE NewID = ?1 AND PrdId = ?3 AND WTDate < ?5 "
                                "ORDER BY WTDate DESC, WTRId DESC LIMIT 1";
// Each order of the product with its first line of it, by date and order: the net rate's figures.
const char* const kOrders =
    "SELECT o.DocDate, o.SpOrdId, COALESCE(d.Rate, 0.0), COALESCE(d.EDRate, 0.0), COALESCE(o.ETRate, 0.0), "
    "COALESCE(o.PackChrgRate, 0.0), COALESCE(o.LessOthRate, 0.0), COALESCE(o.STaxRate, 0.0) "
    "FROM SpOrdDet d CROSS JOIN SpOrd o ON o.SpOrdId = d.SpOrdId "
    "WHERE d.PrdId = ?3 AND o.NewId = ?1 AND o.OldId = ?2 AND o.DocId IN (2, 5) ORDER BY o.DocDate, o.SpOrdId, d.SPOrdDetId";
// The product's lines from the date (?5) in posting order: date, header, line number, line.
const char* const kLines = "SELECT HdDate, SF1Id, SrNo, SF2Id, HdDocId, Qty FROM SF2 "
                           "WHERE PrdId = ?3 AND HdNewID = ?1 AND HdOldId = ?2 AND HdDate >= ?5 ORDER BY HdDate, SF1Id, SrNo, SF2Id";
// The product's stored rows from the date (?5).
const char* const kStored = "SELECT WTRId, WTDate, COALESCE(BalQty, 0.0), COALESCE(WTRate, 0.0) FROM WTRate "
                            "WHERE NewID = ?1 AND PrdId = ?3 AND WTDate >= ?5 ORDER BY WTDate, WTRId";
// The writes, each row by the ledger's key, named: left to itself SQLite takes the unique index of
// WTRId alone, whose entries for one product's rows lie on as many pages as there are rows, and
// then the row.
const char* const kDelete = "DELETE FROM WTRate INDEXED BY sqlite_autoindex_WTRate_1 WHERE NewID = ?1 AND PrdId = ?2 AND WTRId = ?3";
const char* const kUpdate = "UPDATE WTRate INDEXED BY sqlite_autoindex_WTRate_1 SET BalQty = ?4, WTRate = ?5 "
                            "WHERE NewID = ?1 AND PrdId = ?2 AND WTRId = ?3";
const char* const kInsert = "INSERT INTO WTRate (WTRId, NewID, WTDate, PrdId, BalQty, WTRate) VALUES (?1, ?2, ?3, ?4, ?5, ?6)";
const char* const kLastKey = "SELECT COALESCE(MAX(WTRId), 0) FROM WTRate";

enum Statements { Opening, Before, RateBefore, Orders, Lines, Stored, Delete, Update, Insert, LastKey, Count };

// What a kind does: its posting direction (the document definitions' first row), its store
// direction (a receipt kind counts as one even when it issues too) and whether it is a day's receipt.
struct Kind {
    qint8 post = 0, store = 0;
    bool rec = false;
};

struct Prepared {
    sqlite3* db = nullptr;
    sqlite3_stmt* st[Count] = {};
    std::vector<Kind> kinds;
};
Prepared g;

Kind kindOf(qint64 k)
{
    return k >= 0 && size_t(k) < g.kinds.size() ? g.kinds[size_t(k)] : Kind{};
}

// A ledger row made again, and where a new one goes in the numbering (its day, then the day's first
// posting's header, line number and line).
struct Row {
    qint64 prd = 0;
    QByteArray day;
    double bal = 0, rate = 0;
    qint64 h = 0, s = 0, i = 0;
};

bool prepareOne(sqlite3* db, const QByteArray& sql, sqlite3_stmt** st, QString* error)
{
    if (sqlite3_prepare_v3(db, sql.constData(), -1, SQLITE_PREPARE_PERSISTENT, st, nullptr) != SQLITE_OK) {
        *error = QString::fromUtf8(sqlite3_errmsg(db));
        return false;
    }
    return true;
}

QByteArray textAt(sqlite3_stmt* st, int c)
{
    const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(st, c));
    return p ? QByteArray(p, sqlite3_column_bytes(st, c)) : QByteArray("");
}

double round9(double v)
{
    return text::roundHalfAway(v, 9);
}

} // namespace

bool prepare(const Books& books, QString* error)
{
    sqlite3* db = books.year.handle();
    if (g.db == db)
        return true;
    g.kinds.clear();
    auto mark = [](int k) -> Kind& {
        if (size_t(k) >= g.kinds.size())
            g.kinds.resize(size_t(k) + 1);
        return g.kinds[size_t(k)];
    };
    QSet<int> seen;
    db::Error e;
    for (const db::Row& r : books.docDef.all(QStringLiteral("SELECT DocId, DocStkType FROM DocIdDef ORDER BY DocId, ERPDocType"), {}, &e)) {
        const int kind = int(r.toInt(QStringLiteral("DocId")));
        if (kind < 0 || seen.contains(kind))
            continue;
        seen.insert(kind);
        const QString t = r.text(QStringLiteral("DocStkType")).trimmed().toUpper();
        mark(kind).post = t == u"IN" ? 1 : t == u"OUT" ? -1 : 0;
    }
    if (e) {
        *error = e.description;
        return false;
    }
    for (int k : stockkinds::issues())
        mark(k).store = -1;
    for (int k : stockkinds::receipts())
        mark(k).store = 1;
    for (int k : stockkinds::movementKinds(QStringLiteral("REC")))
        mark(k).rec = true;
    const QByteArray sql[Count] = {kOpening, kBefore, kRateBefore, kOrders, kLines, kStored, kDelete, kUpdate, kInsert, kLastKey};
    for (int i = 0; i < Count; ++i)
        if (!prepareOne(db, sql[i], &g.st[i], error))
            return false;
    g.db = db;
    return true;
}

bool repost(const Books& books, const std::vector<qint64>& products, const QByteArray& from, QString* error)
{
    sqlite3* db = books.year.handle();
    const QByteArray first = books.yearFrom.toString(Qt::ISODate).toUtf8();
    auto fail = [&] {
        *error = QString::fromUtf8(sqlite3_errmsg(db));
        return false;
    };
    // Binds ?1 to ?5 as far as the statement has them.
    auto bindRead = [&](sqlite3_stmt* st, qint64 prd) {
        const int n = sqlite3_bind_parameter_count(st);
        sqlite3_bind_int64(st, 1, books.newId);
        if (n >= 2)
            sqlite3_bind_int64(st, 2, books.oldId);
        if (n >= 3)
            sqlite3_bind_int64(st, 3, prd);
        if (n >= 4)
            sqlite3_bind_text(st, 4, first.constData(), int(first.size()), SQLITE_STATIC);
        if (n >= 5)
            sqlite3_bind_text(st, 5, from.constData(), int(from.size()), SQLITE_STATIC);
    };
    auto done = [](sqlite3_stmt* st) {
        const int rc = sqlite3_step(st);
        sqlite3_reset(st);
        return rc == SQLITE_DONE;
    };
    struct OrderRate {
        QByteArray date;
        double rate;
    };
    std::vector<Row> added;
    std::vector<Row> made;
    std::vector<OrderRate> orders;
    for (const qint64 prd : products) {
        // The state before the date: the opening stock, the store's movement since the year's first
        // day, the last stored rate (else the opening stock's).
        sqlite3_stmt* st = g.st[Opening];
        bindRead(st, prd);
        double openingQty = 0, rate = 0;
        if (sqlite3_step(st) == SQLITE_ROW) {
            openingQty = sqlite3_column_double(st, 0);
            rate = sqlite3_column_double(st, 1);
        }
        sqlite3_reset(st);
        st = g.st[Before];
        bindRead(st, prd);
        double storeBefore = 0;
        while (sqlite3_step(st) == SQLITE_ROW)
            storeBefore += kindOf(sqlite3_column_int64(st, 0)).store * sqlite3_column_double(st, 1);
        sqlite3_reset(st);
        st = g.st[RateBefore];
        bindRead(st, prd);
        if (sqlite3_step(st) == SQLITE_ROW)
            rate = sqlite3_column_type(st, 0) == SQLITE_NULL ? 0.0 : sqlite3_column_double(st, 0);
        sqlite3_reset(st);

        // The orders' net rates, the first line of each order.
        orders.clear();
        st = g.st[Orders];
        bindRead(st, prd);
        qint64 lastOrder = -1;
        while (sqlite3_step(st) == SQLITE_ROW) {
            const qint64 id = sqlite3_column_int64(st, 1);
            if (id == lastOrder)
                continue;
            lastOrder = id;
            const double ra = sqlite3_column_double(st, 2), ed = sqlite3_column_double(st, 3), et = sqlite3_column_double(st, 4),
                         pk = sqlite3_column_double(st, 5), lo = sqlite3_column_double(st, 6), stx = sqlite3_column_double(st, 7);
            const double e = ra * ed / 100.0;
            const double a = ra + e + e * et / 100.0;
            const double c = a + a * pk / 100.0 - ra * lo / 100.0;
            orders.push_back({textAt(st, 0), c + c * stx / 100.0});
        }
        sqlite3_reset(st);
        size_t orderAt = 0;

        // The lines from the date replayed day by day.
        made.clear();
        st = g.st[Lines];
        bindRead(st, prd);
        QByteArray day;
        bool open = false, posted = false, lastIn = false;
        double bal = 0, net = 0, rq = 0;
        Row firstPost;
        auto closeDay = [&] {
            if (posted) {
                if (lastIn) {
                    while (orderAt < orders.size() && orders[orderAt].date <= day)
                        ++orderAt;
                    const double orate = orderAt ? orders[orderAt - 1].rate : 0.0;
                    const double oq = round9(openingQty + storeBefore), q = round9(rq);
                    rate = round9(oq + q) == 0 ? 0.0 : orate == 0 ? rate : (oq * rate + q * orate) / (oq + q);
                }
                Row r = firstPost;
                r.prd = prd;
                r.day = day;
                r.bal = bal;
                r.rate = rate;
                made.push_back(std::move(r));
            }
            if (day >= first)
                storeBefore += net;
        };
        int rc;
        while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
            const auto* d = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
            const int dn = sqlite3_column_bytes(st, 0);
            if (!open || dn != day.size() || std::memcmp(d, day.constData(), size_t(dn)) != 0) {
                if (open)
                    closeDay();
                day = QByteArray(d, dn);
                open = true;
                posted = lastIn = false;
                bal = net = rq = 0;
            }
            const Kind k = kindOf(sqlite3_column_int64(st, 4));
            const double q = sqlite3_column_double(st, 5);
            if (k.rec)
                rq += q;
            if (k.store)
                net += k.store * q;
            if (k.post) {
                if (!posted) {
                    firstPost.h = sqlite3_column_int64(st, 1);
                    firstPost.s = sqlite3_column_type(st, 2) == SQLITE_NULL ? std::numeric_limits<qint64>::min()
                                                                             : sqlite3_column_int64(st, 2);
                    firstPost.i = sqlite3_column_int64(st, 3);
                }
                bal += k.post * q;
                posted = true;
                lastIn = k.post > 0;
            }
        }
        sqlite3_reset(st);
        if (rc != SQLITE_DONE)
            return fail();
        if (open)
            closeDay();

        // The stored rows against them: the first of a day kept (rewritten when it differs), the
        // rest and the days gone deleted; days not stored are new.
        st = g.st[Stored];
        bindRead(st, prd);
        size_t at = 0;
        std::vector<std::pair<qint64, int>> writes; // key, 0 delete or 1 + index of the row to write
        QByteArray lastDay;
        bool any = false;
        while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
            const qint64 key = sqlite3_column_int64(st, 0);
            const QByteArray d = textAt(st, 1);
            if (any && d == lastDay) {
                writes.push_back({key, 0});
                continue;
            }
            any = true;
            lastDay = d;
            while (at < made.size() && made[at].day < d)
                added.push_back(made[at++]);
            if (at < made.size() && made[at].day == d) {
                if (sqlite3_column_double(st, 2) != made[at].bal || sqlite3_column_double(st, 3) != made[at].rate)
                    writes.push_back({key, int(at) + 1});
                ++at;
            } else {
                writes.push_back({key, 0});
            }
        }
        sqlite3_reset(st);
        if (rc != SQLITE_DONE)
            return fail();
        while (at < made.size())
            added.push_back(made[at++]);
        for (const auto& [key, which] : writes) {
            sqlite3_stmt* w = g.st[which ? Update : Delete];
            sqlite3_bind_int64(w, 1, books.newId);
            sqlite3_bind_int64(w, 2, prd);
            sqlite3_bind_int64(w, 3, key);
            if (which) {
                sqlite3_bind_double(w, 4, made[size_t(which - 1)].bal);
                sqlite3_bind_double(w, 5, made[size_t(which - 1)].rate);
            }
            if (!done(w))
                return fail();
        }
    }
    // New days numbered on from the largest key, by day and then the day's first posting.
    if (!added.empty()) {
        std::sort(added.begin(), added.end(), [](const Row& a, const Row& b) {
            return std::tie(a.day, a.h, a.s, a.i) < std::tie(b.day, b.h, b.s, b.i);
        });
        sqlite3_stmt* st = g.st[LastKey];
        qint64 key = sqlite3_step(st) == SQLITE_ROW ? sqlite3_column_int64(st, 0) : 0;
        sqlite3_reset(st);
        sqlite3_stmt* ins = g.st[Insert];
        for (const Row& r : added) {
            sqlite3_bind_int64(ins, 1, ++key);
            sqlite3_bind_int64(ins, 2, books.newId);
            sqlite3_bind_text(ins, 3, r.day.constData(), int(r.day.size()), SQLITE_STATIC);
            sqlite3_bind_int64(ins, 4, r.prd);
            sqlite3_bind_double(ins, 5, r.bal);
            sqlite3_bind_double(ins, 6, r.rate);
            if (!done(ins))
                return fail();
        }
    }
    return true;
}

QByteArray fingerprint(const Books& books, const std::vector<qint64>& products)
{
    QCryptographicHash hash(QCryptographicHash::Sha256);
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v2(books.year.handle(),
                       "SELECT WTRId, NewID, WTDate, PrdId, BalQty, WTRate FROM WTRate WHERE NewID = ?1 AND PrdId = ?2 "
                       "ORDER BY WTDate, WTRId",
                       -1, &s, nullptr);
    for (const qint64 p : products) {
        sqlite3_bind_int64(s, 1, books.newId);
        sqlite3_bind_int64(s, 2, p);
        while (sqlite3_step(s) == SQLITE_ROW)
            for (int c = 0; c < 6; ++c) {
                const char type = char(sqlite3_column_type(s, c));
                hash.addData(QByteArrayView(&type, 1));
                if (type == SQLITE_INTEGER) {
                    const qint64 v = sqlite3_column_int64(s, c);
                    hash.addData(QByteArrayView(reinterpret_cast<const char*>(&v), sizeof v));
                } else if (type == SQLITE_FLOAT) {
                    const double v = sqlite3_column_double(s, c);
                    hash.addData(QByteArrayView(reinterpret_cast<const char*>(&v), sizeof v));
                } else if (type != SQLITE_NULL) {
                    const int n = sqlite3_column_bytes(s, c);
                    hash.addData(QByteArrayView(reinterpret_cast<const char*>(&n), sizeof n));
                    hash.addData(QByteArrayView(static_cast<const char*>(sqlite3_column_blob(s, c)), n));
                }
            }
        sqlite3_reset(s);
    }
    sqlite3_finalize(s);
    return hash.result().toHex();
}

} // namespace rawledger
