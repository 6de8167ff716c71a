// The stock ledger by group tree over a year of 1,000,000 stock lines and 20,000 products (every
// sub group ticked) against a baseline of the same rows in two forms (read to the last row through
// the C interface, and written into a table of StkLdgr's shape in one transaction): each product's
// opening row, then its lines of the range in ledger order with the kind's direction, the running
// stock by a window sum, the party's name, the document number, receipt, issue and rate. The fill's
// rows are compared with the baseline's, row for row, before timing. Likewise the date-wise ledger
// of every product (a row per product and day with receipts or issues, the stock before and after),
// the ledger of the busiest product and that of the busiest party.
//
//   palmor-ledger-bench [--data=DIR] [--runs=N]     (default bench-data-stock, 5 runs)
//
// scripts/bench calls it as a Google Benchmark program: --benchmark_list_tests prepares the data
// and names the figures (the tree and the date-wise ledger over the whole year and from 1 October,
// the busiest product's ledger over the whole year and from 1 October, the busiest party's over
// the whole year), which a
// call each measures.
// The installation is report_data.h's, shared with the stock movement bench. Each preparation
// first checks that every product's last running stock is its closing stock by the stock routines.
// With LEDGER_BENCH_SQL set, the baseline's statements are printed.

#include "generate.h"
#include "report_data.h"

#include "core/dockinds.h"
#include "core/stock.h"
#include "reports/stock/ledgers.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QFile>
#include <QMap>
#include <chrono>
#include <cstdio>
#include <sqlite3.h>
#include <vector>

namespace {

stockledger::TreeLedgerChoice choice(const QDate& from)
{
    stockledger::TreeLedgerChoice c{from, benchdata::lastDay(), {}};
    for (int g = 0; g < 200; ++g)
        c.subGroups << 1000 + g;
    return c;
}

// Before timing: each product's opening row is the stock routines' opening and its last row's
// running stock their closing (the set-based form for all, the per-product routine for every
// 500th product); false when not.
bool agrees(const Books& books)
{
    reportrun::ReportRun run(stockledger::StkLdgrTables());
    const QDate from(2024, 10, 1);
    const stockledger::TreeLedgerChoice c = choice(from);
    db::Error e;
    if (run.run(books, [&c](reportrun::RunWriter& w) { return stockledger::FillStockLedgerTree(w, c); }, {}, &e)
        != reportrun::RunOutcome::Done) {
        std::fprintf(stderr, "the fill failed: %s\n", qPrintable(e.description));
        return false;
    }
    const QHash<qint64, double> op = GetOpenCloseStockAll(books, from, c.to, QStringLiteral("OP"));
    const QHash<qint64, double> cl = GetOpenCloseStockAll(books, c.to, c.to, QStringLiteral("CL"));
    int bad = 0, n = 0;
    for (const db::Row& r : books.work.all(
             QStringLiteral("SELECT PrdId, OpQty, ClStk FROM (SELECT PrdId, OpQty, ClStk, row_number() OVER (PARTITION BY PrdId "
                            "ORDER BY TempId DESC) AS N FROM StkLdgr WHERE SLId = ? AND ClStk IS NOT NULL) WHERE N = 1"),
             {run.id()})) {
        const qint64 p = r.value(0).toLongLong();
        ++n;
        bool same = r.value(1).toDouble() == StockQty(op.value(p)) && r.value(2).toDouble() == StockQty(cl.value(p));
        if (p % 500 == 0)
            same = same && r.value(2).toDouble() == StockQty(GetOpenCloseStock(books, c.to, c.to, p, QStringLiteral("CL")));
        if (!same && ++bad <= 5)
            std::fprintf(stderr, "product %lld: the ledger's stock is not the routine's\n", static_cast<long long>(p));
    }
    run.discard(books);
    std::fprintf(stderr, "%d products checked against the stock routines, %d differ\n", n, bad);
    return bad == 0 && n > 0;
}

// With LEDGER_BENCH_STEPS set, each statement of the run's connection with its time from its first
// step to its end and the time spent outside SQLite since the statement before (SQLite's own
// profile time counts in whole milliseconds).
int traced(unsigned what, void*, void* statement, void*)
{
    using clock = std::chrono::steady_clock;
    static clock::time_point started, ended = clock::now();
    const clock::time_point now = clock::now();
    if (what == SQLITE_TRACE_STMT) {
        started = now;
        return 0;
    }
    const char* sql = sqlite3_sql(static_cast<sqlite3_stmt*>(statement));
    std::fprintf(stderr, "    %8.3f ms  (%8.3f ms before)  %.80s\n", std::chrono::duration<double, std::milli>(now - started).count(),
                 std::chrono::duration<double, std::milli>(started - ended).count(), sql ? sql : "");
    ended = now;
    return 0;
}

// A digest of every row of a run in the order the report prints them (by product, then TempId;
// each key counted from its product's first row), with the exact bits of every value: a change to
// the fill that leaves it as it was leaves the report as it was.
QByteArray digest(const Books& books, qint64 run)
{
    QCryptographicHash h(QCryptographicHash::Sha256);
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(books.workFile).constData(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK)
        return {};
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, "SELECT row_number() OVER (PARTITION BY PrdId ORDER BY TempId), * FROM StkLdgr WHERE SLId = ?1 "
                           "ORDER BY PrdId, TempId", -1, &st, nullptr);
    sqlite3_bind_int64(st, 1, run);
    while (sqlite3_step(st) == SQLITE_ROW)
        for (int i = 0; i < sqlite3_column_count(st); ++i) {
            if (i == 1 || i == 2) // the run id, the key
                continue;
            const int type = sqlite3_column_type(st, i);
            h.addData(QByteArrayView(reinterpret_cast<const char*>(&type), sizeof type));
            if (type == SQLITE_INTEGER) {
                const sqlite3_int64 v = sqlite3_column_int64(st, i);
                h.addData(QByteArrayView(reinterpret_cast<const char*>(&v), sizeof v));
            } else if (type == SQLITE_FLOAT) {
                const double v = sqlite3_column_double(st, i);
                h.addData(QByteArrayView(reinterpret_cast<const char*>(&v), sizeof v));
            } else if (type == SQLITE_TEXT) {
                h.addData(QByteArrayView(reinterpret_cast<const char*>(sqlite3_column_text(st, i)), sqlite3_column_bytes(st, i)));
                h.addData(QByteArrayView("\0", 1));
            }
        }
    sqlite3_finalize(st);
    sqlite3_close(db);
    return h.result().toHex();
}

// The run as the dialog makes it, timed, with its rows and checksum.
benchdata::Timed fill(const Books& books, const QDate& from)
{
    const stockledger::TreeLedgerChoice c = choice(from);
    const bool steps = qEnvironmentVariableIsSet("LEDGER_BENCH_STEPS");
    const benchdata::RunMeasure count = benchdata::countAndChecksum(
        QStringLiteral("SELECT COUNT(*), TOTAL(COALESCE(ClStk, 0) + 2 * COALESCE(RctQty, 0) + 3 * COALESCE(IsuQty, 0)) "
                       "FROM StkLdgr WHERE SLId = ?"));
    return benchdata::timedFill(
        books, stockledger::StkLdgrTables(),
        [&c, steps](reportrun::RunWriter& w) {
            if (steps)
                sqlite3_trace_v2(w.work().handle(), SQLITE_TRACE_STMT | SQLITE_TRACE_PROFILE, &traced, nullptr);
            return stockledger::FillStockLedgerTree(w, c);
        },
        [&count, &from](const Books& b, const reportrun::ReportRun& run, benchdata::Timed* out) {
            count(b, run, out);
            // With LEDGER_BENCH_DIGEST set, the digest of the rows.
            if (qEnvironmentVariableIsSet("LEDGER_BENCH_DIGEST"))
                std::fprintf(stderr, "  rows of the run from %s: %s\n", qPrintable(from.toString(Qt::ISODate)),
                             digest(b, run.id()).constData());
        });
}

// The tree ledger's rows as the report defines them, from the file as it is: each product of the
// ticked groups with its store stock at the start (the opening stock and the lines before the
// start date, one pass over SF2_Stock) into a temporary table keyed by product and, where that
// stock is not nil, an opening row; then the headers of the range by date, each one's lines by
// SF2_SF1Id and their product by key, in ledger order, with the kind's direction, the running stock
// by a window sum and the party as the report names it. The directions and type codes are the
// fill's (DocIdDef, the kinds' codes), spelled into the statement. The lines of a header and the
// headers of a day lie together in the file: read this way, no line and no header is sought at
// random, where by product every line and its header are.
// The kinds as the ledgers print them, spelled into SQL over a header H: the direction (+1, -1, 0)
// from DocIdDef (the first row of a kind), the type code, and the party column as the report
// names it (the party's name through A, a department's, or the kind's words).
struct KindSql {
    QByteArray inL, outL, dir, code, party;
};

KindSql kindSql(const Books& books)
{
    QMap<int, int> dirs;
    for (const db::Row& r : books.docDef.all(QStringLiteral("SELECT DocId, DocStkType FROM DocIdDef ORDER BY DocId, ERPDocType"))) {
        const int kind = int(r.value(0).toLongLong());
        if (dirs.contains(kind))
            continue;
        const QString stk = r.value(1).toString().trimmed().toUpper();
        dirs.insert(kind, stk == u"IN" ? 1 : stk == u"OUT" ? -1 : 0);
    }
    QList<int> in, out, exst, shst;
    for (auto it = dirs.cbegin(); it != dirs.cend(); ++it)
        if (it.value() != 0)
            (it.value() == 1 ? in : out) << it.key();
    KindSql k;
    k.code = "CASE H.DocId";
    for (int kind = 0; kind < 400; ++kind) {
        const QString c = GetDocTypeCode(kind).trimmed().toUpper();
        if (c.isEmpty())
            continue;
        k.code += " WHEN " + QByteArray::number(kind) + " THEN '" + c.toLatin1() + "'";
        if (c == u"EXST")
            exst << kind;
        else if (c == u"SHST")
            shst << kind;
    }
    k.code += " ELSE '' END";
    k.inL = benchdata::kindList(in);
    k.outL = benchdata::kindList(out);
    k.dir = "((H.DocId IN (" + k.inL + ")) - (H.DocId IN (" + k.outL + ")))";
    k.party = "CASE WHEN H.DocId IN (" + benchdata::kindList(exst) + ") THEN 'Excess of Stock' WHEN H.DocId IN ("
        + benchdata::kindList(shst) + ") THEN 'Shortage of Stock' WHEN H.DocId IN (179, 181) THEN 'Issue to production' "
        "WHEN H.DocId IN (180, 182) THEN 'Receive from production' WHEN H.DocId = 209 THEN COALESCE((SELECT DeptName "
        "FROM m.DeptMst WHERE DeptId = H.PartyId), '') ELSE COALESCE(A.ActName, '') END";
    return k;
}

// The same kinds as a small keyed table of the baseline's connection, for a ledger of many lines:
// one look-up of the header's kind per line where the spelled form tests kind lists and a chain of
// codes. Per kind its direction, its type code and, for the kinds the report names by words (excess,
// shortage, production) those words; 209 names a department. The statements: the table made, then
// filled.
QList<QByteArray> kindTable(const Books& books)
{
    QMap<int, int> dirs;
    for (const db::Row& r : books.docDef.all(QStringLiteral("SELECT DocId, DocStkType FROM DocIdDef ORDER BY DocId, ERPDocType"))) {
        const int kind = int(r.value(0).toLongLong());
        if (dirs.contains(kind))
            continue;
        const QString stk = r.value(1).toString().trimmed().toUpper();
        dirs.insert(kind, stk == u"IN" ? 1 : stk == u"OUT" ? -1 : 0);
    }
    QMap<int, QByteArray> codes;
    for (int kind = 0; kind < 400; ++kind) {
        const QString c = GetDocTypeCode(kind).trimmed().toUpper();
        if (!c.isEmpty())
            codes.insert(kind, c.toLatin1());
    }
    QList<int> all = dirs.keys();
    for (int kind : codes.keys())
        if (!dirs.contains(kind))
            all << kind;
    std::sort(all.begin(), all.end());
    QByteArray fill = "INSERT INTO temp.BenchLdgKind VALUES ";
    for (int kind : all) {
        const QByteArray code = codes.value(kind);
        const char* words = code == "EXST"                  ? "'Excess of Stock'"
            : code == "SHST"                                 ? "'Shortage of Stock'"
            : kind == 179 || kind == 181                     ? "'Issue to production'"
            : kind == 180 || kind == 182                     ? "'Receive from production'"
                                                             : "NULL";
        fill += (kind == all.first() ? "(" : ", (") + QByteArray::number(kind) + ", " + QByteArray::number(dirs.value(kind)) + ", '"
            + code + "', " + words + ", " + (kind == 209 ? "1" : "0") + ")";
    }
    return {"CREATE TEMP TABLE BenchLdgKind (DocId INTEGER PRIMARY KEY, Dir INTEGER, Code TEXT, Words TEXT, Dept INTEGER)", fill};
}

// A movement row's quantities: the running stock from `op` by a window over `partition` in ledger
// order (a kind that neither receives nor issues leaves it empty), the receipt and the issue.
QByteArray movementQuantities(const KindSql& k, const QByteArray& op, const QByteArray& partition)
{
    return "CASE WHEN " + k.dir + " <> 0 THEN round(" + op + " + SUM(" + k.dir + " * L.Qty) OVER (" + partition
        + "ORDER BY H.DocDate, H.SF1Id, L.SF2Id ROWS UNBOUNDED PRECEDING), 9) END, CASE WHEN H.DocId IN (" + k.inL
        + ") THEN L.Qty WHEN H.DocId IN (" + k.outL + ") THEN 0 END, CASE WHEN H.DocId IN (" + k.outL
        + ") THEN L.Qty WHEN H.DocId IN (" + k.inL + ") THEN 0 END";
}

const QByteArray kLedgerColumns =
    "PrdId, PrdCode, PrdName, Location, DocDate, DocNo, DocType, PartyName, OpQty, ClStk, RctQty, IsuQty, Rate, DCNo";

// A ledger's baseline of four statements: its products' keyed table made and filled, then its
// opening rows and its movement rows written into StkLdgr's shape. With LEDGER_BENCH_SQL set,
// the statements are printed.
benchdata::Baseline keyedLedger(const QByteArray& table, const QByteArray& products, const QByteArray& opening,
                                const QByteArray& lines)
{
    if (qEnvironmentVariableIsSet("LEDGER_BENCH_SQL"))
        std::fprintf(stderr, "%s;\n%s;\n%s;\n%s;\n", table.constData(), products.constData(), opening.constData(), lines.constData());
    return {{{}, {}, {}, table},
            {{}, {}, {}, products},
            {QStringLiteral("StkLdgr"), QStringLiteral("SLId"), kLedgerColumns, opening},
            {QStringLiteral("StkLdgr"), QStringLiteral("SLId"), kLedgerColumns, lines}};
}

benchdata::Baseline baseline(const Books& books, const QDate& from)
{
    const QByteArray rec = benchdata::kindList(stockkinds::receipts()), iss = benchdata::kindList(stockkinds::issues());
    const QByteArray f = from.toString(Qt::ISODate).toLatin1(), t = benchdata::lastDay().toString(Qt::ISODate).toLatin1(),
                     yf = benchdata::firstDay().toString(Qt::ISODate).toLatin1();
    const QByteArray before = from > benchdata::firstDay()
        ? "LEFT JOIN (SELECT L.PrdId AS PrdId, TOTAL(CASE WHEN L.HdDocId IN (" + rec + ") THEN L.Qty END) AS R, "
          "TOTAL(CASE WHEN L.HdDocId IN (" + iss + ") THEN L.Qty END) AS I FROM y.SF2 L WHERE L.HdNewID = 1 AND L.HdOldId = 1 "
          "AND L.HdDate >= '" + yf + "' AND L.HdDate < '" + f + "' AND L.HdDocId IN (" + rec + "," + iss + ") GROUP BY L.PrdId) B "
          "ON B.PrdId = P.PrdId "
        : QByteArray();
    // PrdId, name, opening-stock rate, store stock at the start (and it rounded), keyed by product.
    const QByteArray table = "CREATE TEMP TABLE BenchLdgPrd (PrdId INTEGER PRIMARY KEY, Name TEXT, Rate REAL, Op REAL, OpR REAL)";
    const QByteArray products =
        "INSERT INTO temp.BenchLdgPrd SELECT PrdId, Name, Rate, Op, round(Op, 9) FROM (SELECT P.PrdId AS PrdId, "
        "COALESCE(P.PrdName, '') AS Name, COALESCE((SELECT O.Rate FROM y.OpStk O WHERE O.NewId = 1 AND O.OldId = 1 "
        "AND O.PrdId = P.PrdId ORDER BY O.OpStkId LIMIT 1), 0) AS Rate, COALESCE((SELECT SUM(O.Qty) FROM y.OpStk O "
        "WHERE O.NewId = 1 AND O.OldId = 1 AND O.PrdId = P.PrdId), 0)"
        + QByteArray(before.isEmpty() ? "" : " + COALESCE(B.R, 0) - COALESCE(B.I, 0)") + " AS Op FROM m.PrdMst P " + before
        + "WHERE P.NewID = 1 AND P.PrdGrpId BETWEEN 1000 AND 1199)";
    const QByteArray opening = "SELECT PrdId, NULL, substr(Name, 1, 200), NULL, '" + f
        + "', '', 'OPST', 'Opening Stock', round(OpR, 9), round(OpR, 9), 0, 0, Rate, NULL FROM temp.BenchLdgPrd WHERE OpR <> 0 "
          "ORDER BY PrdId";
    // The kinds by key (kindTable); a party's or department's name looked up only on the lines
    // that print it.
    const QByteArray lines = "SELECT P.PrdId, NULL, P.Name, NULL, H.DocDate, COALESCE(H.DocPrefix, '') || ' ' || "
        "COALESCE(H.DocNo, ''), COALESCE(K.Code, ''), COALESCE(K.Words, CASE WHEN K.Dept THEN COALESCE((SELECT DeptName "
        "FROM m.DeptMst WHERE DeptId = H.PartyId), '') ELSE COALESCE((SELECT ActName FROM m.ActMst WHERE ActId = H.PartyId), '') "
        "END), P.OpR, CASE WHEN K.Dir <> 0 THEN round(P.Op + SUM(COALESCE(K.Dir, 0) * L.Qty) OVER (PARTITION BY P.PrdId "
        "ORDER BY H.DocDate, H.SF1Id, L.SF2Id ROWS UNBOUNDED PRECEDING), 9) END, CASE WHEN K.Dir = 1 THEN L.Qty "
        "WHEN K.Dir = -1 THEN 0 END, CASE WHEN K.Dir = -1 THEN L.Qty WHEN K.Dir = 1 THEN 0 END, L.Rate, NULL "
        "FROM y.SF1 H JOIN y.SF2 L ON L.SF1Id = H.SF1Id JOIN temp.BenchLdgPrd P ON P.PrdId = L.PrdId "
        "LEFT JOIN temp.BenchLdgKind K ON K.DocId = H.DocId WHERE H.NewID = 1 AND H.OldId = 1 AND H.DocDate >= '" + f
        + "' AND H.DocDate <= '" + t + "' AND H.DocId <> 147 ORDER BY P.PrdId, H.DocDate, H.SF1Id, L.SF2Id";
    const QList<QByteArray> kinds = kindTable(books);
    if (qEnvironmentVariableIsSet("LEDGER_BENCH_SQL"))
        std::fprintf(stderr, "%s;\n%s;\n", kinds[0].constData(), kinds[1].constData());
    return benchdata::Baseline{{{}, {}, {}, kinds[0]}, {{}, {}, {}, kinds[1]}} + keyedLedger(table, products, opening, lines);
}

// The busiest product (most stock lines) and party (most documents) of the year: the largest
// one-product and party ledgers.
qint64 busiest(const Books& books, const char* sql)
{
    return books.year.scalar(QString::fromLatin1(sql)).toLongLong();
}

QByteArray quoted(const QString& text)
{
    QByteArray q = text.toUtf8();
    q.replace('\'', "''");
    return '\'' + q + '\'';
}

// The one-product ledger as the report defines it: an opening row of the store stock at the start
// (opening stock and the receipts less the issues before the start date), then the product's lines
// of the range through SF2_Stock, each with its header by key, the running stock, the product's
// code as typed, its location and the delivery challan number of the receipt's purchase voucher.
benchdata::Baseline productBaseline(const Books& books, const QDate& from, qint64 prdId, const QString& prdCode)
{
    const KindSql k = kindSql(books);
    const QByteArray rec = benchdata::kindList(stockkinds::receipts()), iss = benchdata::kindList(stockkinds::issues());
    const QByteArray f = from.toString(Qt::ISODate).toLatin1(), t = benchdata::lastDay().toString(Qt::ISODate).toLatin1(),
                     yf = benchdata::firstDay().toString(Qt::ISODate).toLatin1(), id = QByteArray::number(prdId);
    const QByteArray code = quoted(prdCode);
    const QByteArray product = "(SELECT COALESCE(P.PrdName, '') AS Name, COALESCE((SELECT CAST(PrdFldVal AS TEXT) FROM m.PrdDetFld "
        "WHERE PrdId = " + id + " AND PrdFldId = 1 ORDER BY PrdDetFldId LIMIT 1), '') AS Location, COALESCE((SELECT O.Rate FROM "
        "y.OpStk O WHERE O.NewId = 1 AND O.OldId = 1 AND O.PrdId = " + id + " ORDER BY O.OpStkId LIMIT 1), 0) AS Rate, "
        "round(Op, 9) AS OpR, Op FROM (SELECT COALESCE((SELECT SUM(Qty) FROM y.OpStk WHERE NewId = 1 AND OldId = 1 AND PrdId = "
        + id + "), 0) + (SELECT TOTAL(CASE WHEN L.HdDocId IN (" + rec + ") THEN L.Qty END) - TOTAL(CASE WHEN L.HdDocId IN (" + iss
        + ") THEN L.Qty END) FROM y.SF2 L WHERE L.PrdId = " + id + " AND L.HdNewID = 1 AND L.HdOldId = 1 AND L.HdDate >= '" + yf
        + "' AND L.HdDate < '" + f + "' AND L.HdDocId IN (" + rec + ", " + iss + ")) AS Op) CROSS JOIN m.PrdMst P WHERE P.PrdId = "
        + id + ") P";
    const QByteArray opening = "SELECT " + id + ", " + code + ", substr(P.Name, 1, 100), P.Location, '" + f
        + "', '', 'OPST', 'Opening Stock', round(P.OpR, 9), round(P.OpR, 9), 0, 0, P.Rate, '' FROM " + product + " WHERE P.OpR <> 0";
    const QByteArray lines = "SELECT " + id + ", " + code + ", substr(P.Name, 1, 100), P.Location, H.DocDate, COALESCE(H.DocPrefix, '') "
        "|| ' ' || COALESCE(H.DocNo, ''), " + k.code + ", " + k.party + ", P.OpR, " + movementQuantities(k, "P.Op", "") + ", NULL, "
        "COALESCE((SELECT SP.DCNo FROM y.MdlsDefM T JOIN y.SP SP ON SP.SPId = T.MdlFrTrnId WHERE T.EngnFrTrnId = H.SF1Id AND "
        "T.EngnId = 2 AND T.MdlId = 19 ORDER BY T.MdlDefMId LIMIT 1), '') FROM " + product + " CROSS JOIN y.SF2 L ON L.PrdId = " + id
        + " AND L.HdNewID = 1 AND L.HdOldId = 1 AND L.HdDate >= '" + f + "' AND L.HdDate <= '" + t + "' AND L.HdDocId <> 147 "
          "JOIN y.SF1 H ON H.SF1Id = L.SF1Id LEFT JOIN m.ActMst A ON A.ActId = H.PartyId ORDER BY H.DocDate, H.SF1Id, L.SF2Id";
    if (qEnvironmentVariableIsSet("LEDGER_BENCH_SQL"))
        std::fprintf(stderr, "%s;\n%s;\n", opening.constData(), lines.constData());
    return {{QStringLiteral("StkLdgr"), QStringLiteral("SLId"), kLedgerColumns, opening},
            {QStringLiteral("StkLdgr"), QStringLiteral("SLId"), kLedgerColumns, lines}};
}

// The party ledger of every product as the report defines it: the products its documents of the
// year carry, each with an opening row of the party's own stock at the start (its documents before
// the start date) when that is not nil, then the party's lines of the range through SF1_Party, each
// header's lines by SF2_SF1Id and their product by key, every row naming the party as typed.
benchdata::Baseline partyBaseline(const Books& books, const QDate& from, qint64 partyId, const QString& partyName)
{
    const KindSql k = kindSql(books);
    const QByteArray f = from.toString(Qt::ISODate).toLatin1(), t = benchdata::lastDay().toString(Qt::ISODate).toLatin1(),
                     id = QByteArray::number(partyId), name = quoted(partyName);
    const QByteArray table = "CREATE TEMP TABLE BenchPtyPrd (PrdId INTEGER PRIMARY KEY, Name TEXT, Rate REAL, Op REAL, OpR REAL)";
    const QByteArray products = "INSERT INTO temp.BenchPtyPrd SELECT PrdId, Name, Rate, Op, round(Op, 9) FROM (SELECT X.PrdId AS PrdId, "
        "COALESCE((SELECT PrdName FROM m.PrdMst WHERE PrdId = X.PrdId), '') AS Name, COALESCE((SELECT O.Rate FROM y.OpStk O "
        "WHERE O.NewId = 1 AND O.OldId = 1 AND O.PrdId = X.PrdId ORDER BY O.OpStkId LIMIT 1), 0) AS Rate, X.Op AS Op FROM "
        "(SELECT L.PrdId AS PrdId, TOTAL(CASE WHEN H.DocDate < '" + f + "' THEN " + k.dir + " * L.Qty END) AS Op FROM y.SF1 H "
        "JOIN y.SF2 L ON L.SF1Id = H.SF1Id WHERE H.PartyId = " + id + " AND H.NewID = 1 AND H.OldId = 1 GROUP BY L.PrdId) X)";
    const QByteArray opening = "SELECT PrdId, NULL, Name, NULL, '" + f + "', '', 'OPST', " + name
        + ", round(OpR, 9), round(OpR, 9), 0, 0, Rate, NULL FROM temp.BenchPtyPrd WHERE OpR <> 0 ORDER BY PrdId";
    const QByteArray lines = "SELECT P.PrdId, NULL, P.Name, NULL, H.DocDate, COALESCE(H.DocPrefix, '') || ' ' || COALESCE(H.DocNo, ''), "
        + k.code + ", " + name + ", P.OpR, " + movementQuantities(k, "P.Op", "PARTITION BY P.PrdId ") + ", NULL, NULL "
        "FROM y.SF1 H JOIN y.SF2 L ON L.SF1Id = H.SF1Id JOIN temp.BenchPtyPrd P ON P.PrdId = L.PrdId WHERE H.PartyId = " + id
        + " AND H.NewID = 1 AND H.OldId = 1 AND H.DocDate >= '" + f + "' AND H.DocDate <= '" + t
        + "' ORDER BY P.PrdId, H.DocDate, H.SF1Id, L.SF2Id";
    return keyedLedger(table, products, opening, lines);
}

// The date-wise ledger of every product of the company, in the list's order (by name), as the
// dialog gives it.
stockledger::DateLedgerChoice datedChoice(const Books& books, const QDate& from)
{
    stockledger::DateLedgerChoice c{from, benchdata::lastDay(), {}};
    for (const db::Row& r : books.masters.all(
             QStringLiteral("SELECT PrdId, COALESCE(PrdName, '') FROM PrdMst WHERE NewID = 1 ORDER BY PrdName, PrdId")))
        c.products.append({r.value(0).toLongLong(), r.value(1).toString()});
    return c;
}

// The date-wise ledger's rows as the report defines them: per product and day of the range with
// receipts or issues of the movement classes, the stock before that day (the opening stock and
// every receipt and issue from the year's first day), the day's receipts and issues and the stock
// after; a product with none in the range one row of its stock at the start, when it has any. The
// lines are read once, grouped by product and day from SF2_Stock with the stock before each day (a
// window over the groups, which come in its order) into a temporary table that the products'
// totals and the rows read in turn.
benchdata::Baseline datedBaseline(const QDate& from)
{
    const QByteArray rec = benchdata::kindList(stockkinds::receipts()), isu = benchdata::kindList(stockkinds::issues());
    const QByteArray mRec = benchdata::kindList(stockkinds::movementKinds(QStringLiteral("REC")));
    const QByteArray mIsu = benchdata::kindList(stockkinds::movementKinds(QStringLiteral("ISS")));
    const QByteArray f = from.toString(Qt::ISODate).toLatin1(), t = benchdata::lastDay().toString(Qt::ISODate).toLatin1(),
                     yf = benchdata::firstDay().toString(Qt::ISODate).toLatin1();
    const QByteArray products = "CREATE TEMP TABLE BenchDtPrd (PrdId INTEGER PRIMARY KEY, Seq INTEGER, Name TEXT, Op0 REAL, "
                                "B REAL DEFAULT 0, R REAL DEFAULT 0, I REAL DEFAULT 0)";
    const QByteArray fillProducts = "INSERT INTO temp.BenchDtPrd (PrdId, Seq, Name, Op0) SELECT P.PrdId, row_number() OVER "
                                    "(ORDER BY P.PrdName, P.PrdId), COALESCE(P.PrdName, ''), COALESCE((SELECT SUM(O.Qty) FROM "
                                    "y.OpStk O WHERE O.NewId = 1 AND O.OldId = 1 AND O.PrdId = P.PrdId), 0) FROM m.PrdMst P "
                                    "WHERE P.NewID = 1";
    const QByteArray bal = "TOTAL(CASE WHEN L.HdDocId IN (" + rec + ") THEN L.Qty END) - TOTAL(CASE WHEN L.HdDocId IN (" + isu
        + ") THEN L.Qty END)";
    const QByteArray days = "CREATE TEMP TABLE BenchDtDay AS SELECT L.PrdId AS PrdId, L.HdDate AS D, " + bal + " AS Bal, COALESCE(SUM("
        + bal + ") OVER (PARTITION BY L.PrdId ORDER BY L.HdDate ROWS BETWEEN UNBOUNDED PRECEDING AND 1 PRECEDING), 0) AS Before, "
        "TOTAL(CASE WHEN L.HdDocId IN (" + mRec + ") THEN L.Qty END) AS Rct, TOTAL(CASE WHEN L.HdDocId IN (" + mIsu + ") THEN L.Qty END) "
        "AS Isu FROM y.SF2 L WHERE L.HdNewID = 1 AND L.HdOldId = 1 AND L.HdDate >= '" + yf + "' AND L.HdDate <= '" + t + "' AND "
        "L.HdDocId IN (" + rec + ", " + isu + ", " + mRec + ", " + mIsu + ") AND L.PrdId IN (SELECT PrdId FROM temp.BenchDtPrd) "
        "GROUP BY L.PrdId, L.HdDate";
    const QByteArray totals = "UPDATE temp.BenchDtPrd SET B = S.B, R = S.R, I = S.I FROM (SELECT PrdId, TOTAL(CASE WHEN D < '" + f
        + "' THEN Bal END) AS B, TOTAL(CASE WHEN D >= '" + f + "' THEN Rct END) AS R, TOTAL(CASE WHEN D >= '" + f
        + "' THEN Isu END) AS I FROM temp.BenchDtDay GROUP BY PrdId) AS S WHERE S.PrdId = BenchDtPrd.PrdId";
    const QByteArray rows = "SELECT PrdId, Name, D, Op, R, I, round(Op + R - I, 9) FROM (SELECT Seq, PrdId, Name, '" + f
        + "' AS D, round(Op0 + B, 9) AS Op, 0 AS R, 0 AS I FROM temp.BenchDtPrd WHERE round(R, 9) = 0 AND round(I, 9) = 0 "
          "AND round(Op0 + B, 9) <> 0 UNION ALL SELECT P.Seq, P.PrdId, P.Name, X.D, round(P.Op0 + X.Before, 9), X.Rct, X.Isu "
          "FROM temp.BenchDtDay X JOIN temp.BenchDtPrd P ON P.PrdId = X.PrdId "
          "WHERE X.D >= '" + f + "' AND (round(X.Rct, 9) <> 0 OR round(X.Isu, 9) <> 0)) ORDER BY Seq, D";
    if (qEnvironmentVariableIsSet("LEDGER_BENCH_SQL"))
        std::fprintf(stderr, "%s;\n%s;\n%s;\n%s;\n%s;\n", products.constData(), fillProducts.constData(), days.constData(),
                     totals.constData(), rows.constData());
    return {{{}, {}, {}, products},
            {{}, {}, {}, fillProducts},
            {{}, {}, {}, days},
            {{}, {}, {}, totals},
            {QStringLiteral("StkMntDtPrd"), QStringLiteral("STDID"), "PrdId, PrdName, DocDate, OpQty, RctQty, IsuQty, ClStk", rows}};
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const benchdata::ReportArguments args = benchdata::parseReportArguments(argc, argv, QStringLiteral("bench-data-stock"));
    Books books;
    if (const auto done = benchdata::startRunner(
            args, &books, [](const Books& b) { return benchdata::spreadProductGroups(b) && agrees(b); },
            {"LedgerTreeWholeYear", "LedgerTreeFromOctober", "DateLedgerWholeYear", "DateLedgerFromOctober",
             "ProductLedgerWholeYear", "ProductLedgerFromOctober", "PartyLedgerWholeYear"}))
        return *done;
    enum class Ledger { Tree, Dated, Product, Party };
    const struct {
        const char* name;
        QDate from;
        Ledger ledger;
    } figures[] = {{"LedgerTreeWholeYear", benchdata::firstDay(), Ledger::Tree},
                   {"LedgerTreeFromOctober", QDate(2024, 10, 1), Ledger::Tree},
                   {"DateLedgerWholeYear", benchdata::firstDay(), Ledger::Dated},
                   {"DateLedgerFromOctober", QDate(2024, 10, 1), Ledger::Dated},
                   {"ProductLedgerWholeYear", benchdata::firstDay(), Ledger::Product},
                   {"ProductLedgerFromOctober", QDate(2024, 10, 1), Ledger::Product},
                   {"PartyLedgerWholeYear", benchdata::firstDay(), Ledger::Party}};
    const bool steps = qEnvironmentVariableIsSet("LEDGER_BENCH_STEPS");
    for (const auto& fig : figures) {
        if (!benchdata::wanted(args, fig.name))
            continue;
        const QDate from = fig.from;
        benchdata::Baseline base;
        reportrun::Fill fillOf;
        QList<reportrun::WorkTable> tables = stockledger::StkLdgrTables();
        QString rowsSql = QStringLiteral("SELECT COUNT(*), TOTAL(COALESCE(ClStk, 0) + 2 * COALESCE(RctQty, 0) + 3 * COALESCE(IsuQty, 0)) "
                                         "FROM StkLdgr WHERE SLId = ?");
        const auto traceThen = [steps](auto body) {
            return reportrun::Fill([steps, body](reportrun::RunWriter& w) {
                if (steps)
                    sqlite3_trace_v2(w.work().handle(), SQLITE_TRACE_STMT | SQLITE_TRACE_PROFILE, &traced, nullptr);
                return body(w);
            });
        };
        switch (fig.ledger) {
        case Ledger::Tree: {
            base = baseline(books, from);
            const stockledger::TreeLedgerChoice c = choice(from);
            fillOf = traceThen([c](reportrun::RunWriter& w) { return stockledger::FillStockLedgerTree(w, c); });
            break;
        }
        case Ledger::Dated: {
            base = datedBaseline(from);
            const stockledger::DateLedgerChoice c = datedChoice(books, from);
            fillOf = traceThen([c](reportrun::RunWriter& w) { return stockledger::FillStkMntDtPrd(w, c); });
            tables = stockledger::StkMntDtPrdTables();
            rowsSql = QStringLiteral("SELECT COUNT(*), TOTAL(ClStk + 2 * RctQty + 3 * IsuQty) FROM StkMntDtPrd WHERE STDID = ?");
            break;
        }
        case Ledger::Product: {
            const qint64 prd = busiest(books, "SELECT PrdId FROM SF2 WHERE HdNewID = 1 AND HdOldId = 1 GROUP BY PrdId "
                                              "ORDER BY COUNT(*) DESC, PrdId LIMIT 1");
            const QString code = books.masters.scalar(QStringLiteral("SELECT COALESCE(PrdCode, '') FROM PrdMst WHERE PrdId = ?"), {prd})
                                     .toString();
            base = productBaseline(books, from, prd, code);
            const stockledger::ProductLedgerChoice c{from, benchdata::lastDay(), prd, code, false};
            fillOf = traceThen([c](reportrun::RunWriter& w) { return stockledger::FillStockLedger(w, c); });
            break;
        }
        case Ledger::Party: {
            const qint64 party = busiest(books, "SELECT PartyId FROM SF1 WHERE NewID = 1 AND OldId = 1 AND PartyId > 0 "
                                                "GROUP BY PartyId ORDER BY COUNT(*) DESC, PartyId LIMIT 1");
            const QString name = books.masters.scalar(QStringLiteral("SELECT ActName FROM ActMst WHERE ActId = ?"), {party}).toString();
            base = partyBaseline(books, from, party, name);
            const stockledger::PartyLedgerChoice c{from, benchdata::lastDay(), party, name, 0};
            fillOf = traceThen([c](reportrun::RunWriter& w) { return stockledger::FillPartyLedger(w, c); });
            break;
        }
        }
        if (!benchdata::makeBaselineTables(books, base) || !benchdata::fillAgreesWithBaseline(books, tables, fillOf, base, fig.name))
            return 1;
        benchdata::WayTimes times;
        qint64 rows = 0;
        if (!benchdata::compareWays(args.runs,
                                    {[&] {
                                         const benchdata::Timed t = fig.ledger == Ledger::Tree
                                             ? fill(books, from)
                                             : benchdata::timedFill(books, tables, fillOf, benchdata::countAndChecksum(rowsSql));
                                         rows = t.rows;
                                         return t;
                                     },
                                     [&] { return benchdata::baselineRead(books, base); },
                                     [&] { return benchdata::baselineWrite(books, base); }},
                                    &times, args.first))
            return 1;
        benchdata::clearBaselineTables(books, base);
        const char* names[] = {"stock ledger tree", "date-wise stock ledger", "stock ledger of the busiest product",
                               "party ledger of the busiest party"};
        const QByteArray what = QByteArray(names[int(fig.ledger)]) + " from " + from.toString(Qt::ISODate).toLatin1();
        benchdata::printAgainstBaseline(what.constData(), times, rows);
    }
    return 0;
}
