#include "ledger_raw.h"

#include "core/stock.h"
#include "platform/db/connection.h"

#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QSet>
#include <cstdio>
#include <sqlite3.h>

namespace rawledger {

namespace {

// ?1 NewID, ?2 OldId, ?3 the products as a JSON array, ?4 the year's first day, ?5 the first day written.
// Each order's first line of the product and its net rate.
const char* const kOrders =
    "INSERT INTO temp.RawOrder (p, od, oid, r) "
    "WITH prd(p) AS (SELECT value FROM json_each(?3)), "
    "ol AS (SELECT d.PrdId AS p, o.DocDate AS od, o.SpOrdId AS oid, COALESCE(d.Rate, 0.0) AS ra, "
    "  COALESCE(d.EDRate, 0.0) AS ed, COALESCE(o.ETRate, 0.0) AS et, COALESCE(o.PackChrgRate, 0.0) AS pk, "
    "  COALESCE(o.LessOthRate, 0.0) AS lo, COALESCE(o.STaxRate, 0.0) AS st, "
    "  ROW_NUMBER() OVER (PARTITION BY d.PrdId, o.SpOrdId ORDER BY d.SPOrdDetId) AS k "
    "  FROM prd CROSS JOIN SpOrdDet d ON d.PrdId = prd.p CROSS JOIN SpOrd o ON o.SpOrdId = d.SpOrdId "
    "  WHERE o.NewId = ?1 AND o.OldId = ?2 AND o.DocId IN (2, 5)), "
    "o1 AS (SELECT p, od, oid, ra, lo, st, et, pk, ra * ed / 100.0 AS e FROM ol WHERE k = 1), "
    "o2 AS (SELECT p, od, oid, ra, lo, st, pk, ra + e + e * et / 100.0 AS a FROM o1), "
    "o3 AS (SELECT p, od, oid, st, a + a * pk / 100.0 - ra * lo / 100.0 AS c FROM o2) "
    "SELECT p, od, oid, c + c * st / 100.0 FROM o3";

// The products' stock lines with what each line's kind does, kept in posting order (date, header,
// line number, line) by the table's key; a Null date or line number sorts first as SQLite orders them.
const char* const kLines =
    "INSERT INTO temp.RawLine (p, d, h, s, i, q, post, store, rec) "
    "WITH prd(p) AS (SELECT value FROM json_each(?3)) "
    "SELECT SF2.PrdId, COALESCE(SF2.HdDate, ''), SF2.SF1Id, COALESCE(SF2.SrNo, -9223372036854775807 - 1), SF2.SF2Id, SF2.Qty, "
    "  COALESCE(k.Post, 0), COALESCE(k.Store, 0), COALESCE(k.Rec, 0) "
    "FROM prd CROSS JOIN SF2 ON SF2.PrdId = prd.p AND SF2.HdNewID = ?1 AND SF2.HdOldId = ?2 "
    "LEFT JOIN temp.RawKind k ON k.DocId = SF2.HdDocId";

// The products' days: the lines summed per day in key order, the day's first and last posting (as
// keys in posting order), the newest order's rate up to the day.
const char* const kDays =
    "INSERT INTO temp.RawDay (p, n, d, bal, net, rq, lastIn, firstPost, orate) "
    "SELECT p, ROW_NUMBER() OVER (PARTITION BY p ORDER BY d), d, "
    "  SUM(CASE WHEN post <> 0 THEN post * q END), COALESCE(SUM(CASE WHEN store <> 0 THEN store * q END), 0.0), "
    "  COALESCE(SUM(CASE WHEN rec <> 0 THEN q END), 0.0), "
    "  substr(MAX(CASE WHEN post <> 0 THEN printf('%012d%020d%012d%d', h, s, i, post > 0) END), -1) = '1', "
    "  MIN(CASE WHEN post <> 0 THEN printf('%012d%020d%012d', h, s, i) END), "
    "  COALESCE((SELECT r FROM temp.RawOrder o WHERE o.p = RawLine.p AND o.od <= RawLine.d ORDER BY o.od DESC, o.oid DESC LIMIT 1), 0.0) "
    "FROM temp.RawLine GROUP BY p, d";

// The days replayed from the opening stock: a day whose last posting is a receipt takes the weighted
// average, any other keeps the rate before it; the store balance counts from the year's first day.
const char* const kRates =
    "INSERT INTO temp.RawLedger (p, d, bal, rate, g) "
    "WITH RECURSIVE prd(p) AS (SELECT value FROM json_each(?3)), "
    "op AS (SELECT p, "
    "  COALESCE((SELECT SUM(Qty) FROM OpStk WHERE NewId = ?1 AND OldId = ?2 AND PrdId = prd.p), 0.0) AS oq, "
    "  COALESCE((SELECT Rate FROM OpStk WHERE NewId = ?1 AND OldId = ?2 AND PrdId = prd.p ORDER BY OpStkId LIMIT 1), 0.0) AS orate "
    "  FROM prd), "
    "r(p, n, d, bal, rate, bef, posted, g, oq) AS ("
    "  SELECT p, 0, NULL, NULL, orate, 0.0, 0, NULL, oq FROM op "
    "  UNION ALL "
    "  SELECT y.p, y.n, y.d, y.bal, "
    "    CASE WHEN y.bal IS NOT NULL AND y.lastIn = 1 THEN "
    "      CASE WHEN round(round(r.oq + r.bef, 9) + round(y.rq, 9), 9) = 0 THEN 0.0 "
    "           WHEN y.orate = 0 THEN r.rate "
    "           ELSE (round(r.oq + r.bef, 9) * r.rate + round(y.rq, 9) * y.orate) / (round(r.oq + r.bef, 9) + round(y.rq, 9)) END "
    "    ELSE r.rate END, "
    "    CASE WHEN y.d >= ?4 THEN r.bef + y.net ELSE r.bef END, y.bal IS NOT NULL, y.firstPost, r.oq "
    "  FROM r JOIN temp.RawDay y ON y.p = r.p AND y.n = r.n + 1) "
    "SELECT p, d, bal, rate, g FROM r WHERE posted AND d >= ?5";

const char* const kDelete =
    "DELETE FROM WTRate WHERE NewID = ?1 AND PrdId IN (SELECT value FROM json_each(?3)) AND WTDate >= ?5 "
    "AND (NOT EXISTS (SELECT 1 FROM temp.RawLedger x WHERE x.p = WTRate.PrdId AND x.d = WTRate.WTDate) "
    "  OR WTRId > (SELECT MIN(w.WTRId) FROM WTRate w WHERE w.NewID = ?1 AND w.PrdId = WTRate.PrdId AND w.WTDate = WTRate.WTDate))";

const char* const kUpdate =
    "UPDATE WTRate SET BalQty = (SELECT x.bal FROM temp.RawLedger x WHERE x.p = WTRate.PrdId AND x.d = WTRate.WTDate), "
    "WTRate = (SELECT x.rate FROM temp.RawLedger x WHERE x.p = WTRate.PrdId AND x.d = WTRate.WTDate) "
    "WHERE (NewID, PrdId, WTRId) IN (SELECT w.NewID, w.PrdId, w.WTRId FROM temp.RawLedger x CROSS JOIN WTRate w ON w.NewID = ?1 AND w.PrdId = x.p AND w.WTDate = x.d "
    "  WHERE COALESCE(w.BalQty, 0.0) <> x.bal OR COALESCE(w.WTRate, 0.0) <> x.rate)";

const char* const kInsert =
    "INSERT INTO WTRate (WTRId, NewID, WTDate, PrdId, BalQty, WTRate) "
    "SELECT (SELECT COALESCE(MAX(WTRId), 0) FROM WTRate) + ROW_NUMBER() OVER (ORDER BY x.d, x.g), ?1, x.d, x.p, x.bal, x.rate "
    "FROM temp.RawLedger x WHERE NOT EXISTS (SELECT 1 FROM WTRate w WHERE w.NewID = ?1 AND w.PrdId = x.p AND w.WTDate = x.d)";

struct Prepared {
    sqlite3* db = nullptr;
    sqlite3_stmt* clear[4] = {};
    sqlite3_stmt* steps[7] = {};
};
Prepared g;

bool exec(sqlite3* db, const char* sql, QString* error)
{
    char* msg = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &msg) != SQLITE_OK) {
        *error = QString::fromUtf8(msg);
        sqlite3_free(msg);
        return false;
    }
    return true;
}

bool prepareOne(sqlite3* db, const char* sql, sqlite3_stmt** st, QString* error)
{
    if (sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, st, nullptr) != SQLITE_OK) {
        *error = QString::fromUtf8(sqlite3_errmsg(db));
        return false;
    }
    return true;
}

} // namespace

bool prepare(const Books& books, QString* error)
{
    sqlite3* db = books.year.handle();
    if (g.db == db)
        return true;
    if (!exec(db,
              "CREATE TEMP TABLE IF NOT EXISTS RawKind (DocId INTEGER PRIMARY KEY, Post INTEGER, Store INTEGER, Rec INTEGER);"
              "CREATE TEMP TABLE IF NOT EXISTS RawDay (p INTEGER, n INTEGER, d TEXT, bal REAL, net REAL, rq REAL, lastIn INTEGER, "
              "  firstPost TEXT, orate REAL, PRIMARY KEY (p, n)) WITHOUT ROWID;"
              "CREATE TEMP TABLE IF NOT EXISTS RawLedger (p INTEGER, d TEXT, bal REAL, rate REAL, g TEXT, PRIMARY KEY (p, d)) WITHOUT ROWID;"
              "CREATE TEMP TABLE IF NOT EXISTS RawOrder (p INTEGER, od TEXT, oid INTEGER, r REAL, PRIMARY KEY (p, od, oid)) WITHOUT ROWID;"
              "CREATE TEMP TABLE IF NOT EXISTS RawLine (p INTEGER, d TEXT, h INTEGER, s INTEGER, i INTEGER, q REAL, post INTEGER, "
              "  store INTEGER, rec INTEGER, PRIMARY KEY (p, d, h, s, i)) WITHOUT ROWID;"
              "DELETE FROM temp.RawKind;",
              error))
        return false;
    // The posting direction: the kind's first definition row. The store's and the day's receipts:
    // the stock kinds.
    QHash<int, int> post;
    db::Error e;
    for (const db::Row& r : books.docDef.all(QStringLiteral("SELECT DocId, DocStkType FROM DocIdDef ORDER BY DocId, ERPDocType"), {}, &e)) {
        const int kind = int(r.toInt(QStringLiteral("DocId")));
        if (post.contains(kind))
            continue;
        const QString t = r.text(QStringLiteral("DocStkType")).trimmed().toUpper();
        post.insert(kind, t == u"IN" ? 1 : t == u"OUT" ? -1 : 0);
    }
    if (e) {
        *error = e.description;
        return false;
    }
    QSet<int> kinds(post.keyBegin(), post.keyEnd());
    const QList<int> rec = stockkinds::movementKinds(QStringLiteral("REC"));
    for (int k : stockkinds::receipts() + stockkinds::issues() + rec)
        kinds.insert(k);
    sqlite3_stmt* ins = nullptr;
    if (!prepareOne(db, "INSERT INTO temp.RawKind (DocId, Post, Store, Rec) VALUES (?, ?, ?, ?)", &ins, error))
        return false;
    for (int k : kinds) {
        const int store = stockkinds::receipts().contains(k) ? 1 : stockkinds::issues().contains(k) ? -1 : 0;
        sqlite3_bind_int(ins, 1, k);
        sqlite3_bind_int(ins, 2, post.value(k));
        sqlite3_bind_int(ins, 3, store);
        sqlite3_bind_int(ins, 4, rec.contains(k) ? 1 : 0);
        sqlite3_step(ins);
        sqlite3_reset(ins);
    }
    sqlite3_finalize(ins);
    g.db = db;
    const char* sql[7] = {kOrders, kLines, kDays, kRates, kDelete, kUpdate, kInsert};
    for (int i = 0; i < 7; ++i)
        if (!prepareOne(db, sql[i], &g.steps[i], error))
            return false;
    return prepareOne(db, "DELETE FROM temp.RawDay", &g.clear[0], error)
        && prepareOne(db, "DELETE FROM temp.RawLedger", &g.clear[1], error)
        && prepareOne(db, "DELETE FROM temp.RawOrder", &g.clear[2], error)
        && prepareOne(db, "DELETE FROM temp.RawLine", &g.clear[3], error);
}

bool repost(const Books& books, const std::vector<qint64>& products, const QByteArray& from, QString* error)
{
    sqlite3* db = books.year.handle();
    QByteArray json = "[";
    for (size_t i = 0; i < products.size(); ++i)
        json += (i ? "," : "") + QByteArray::number(products[i]);
    json += "]";
    const QByteArray first = books.yearFrom.toString(Qt::ISODate).toUtf8();
    for (sqlite3_stmt* st : g.clear) {
        sqlite3_step(st);
        sqlite3_reset(st);
    }
    // RAW_LEDGER_STEPS set: the time at which each statement starts and the last ends, in ms.
    static const bool printSteps = qEnvironmentVariableIsSet("RAW_LEDGER_STEPS");
    QElapsedTimer timer;
    timer.start();
    QByteArray steps = "raw ledger steps";
    for (sqlite3_stmt* st : g.steps) {
        steps += ' ' + QByteArray::number(timer.nsecsElapsed() / 1e6, 'f', 3);
        sqlite3_bind_int64(st, 1, books.newId);
        if (sqlite3_bind_parameter_count(st) >= 2)
            sqlite3_bind_int64(st, 2, books.oldId);
        if (sqlite3_bind_parameter_count(st) >= 3)
            sqlite3_bind_text(st, 3, json.constData(), int(json.size()), SQLITE_TRANSIENT);
        if (sqlite3_bind_parameter_count(st) >= 4)
            sqlite3_bind_text(st, 4, first.constData(), int(first.size()), SQLITE_TRANSIENT);
        if (sqlite3_bind_parameter_count(st) >= 5)
            sqlite3_bind_text(st, 5, from.constData(), int(from.size()), SQLITE_TRANSIENT);
        const int rc = sqlite3_step(st);
        sqlite3_reset(st);
        sqlite3_clear_bindings(st);
        if (rc != SQLITE_DONE) {
            *error = QString::fromUtf8(sqlite3_errmsg(db));
            return false;
        }
    }
    if (printSteps)
        std::fprintf(stderr, "%s %s\n", steps.constData(), QByteArray::number(timer.nsecsElapsed() / 1e6, 'f', 3).constData());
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
