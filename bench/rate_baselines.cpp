#include "rate_baselines.h"

#include <QElapsedTimer>
#include <QFile>
#include <cstdio>
#include <sqlite3.h>

namespace benchdata {

namespace {

// The year file with the settings (x) and the kinds' definitions (d) attached.
struct Raw {
    sqlite3* db = nullptr;
    QString* error;
    explicit Raw(const Books& books, QString* e) : error(e)
    {
        const auto file = [](const db::Connection& cn) { return QByteArray(sqlite3_db_filename(cn.handle(), "main")); };
        if (sqlite3_open_v2(file(books.year).constData(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
            fail();
            return;
        }
        sqlite3_busy_timeout(db, 10000);
        exec("PRAGMA cache_size = -65536; PRAGMA temp_store = MEMORY; ATTACH '" + file(books.settings) + "' AS x; ATTACH '" + file(books.docDef)
             + "' AS d; BEGIN IMMEDIATE");
    }
    ~Raw()
    {
        if (db)
            sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close(db);
    }
    bool fail()
    {
        if (error->isEmpty())
            *error = QString::fromUtf8(db ? sqlite3_errmsg(db) : "cannot open the year file");
        return false;
    }
    bool exec(const QByteArray& sql) { return error->isEmpty() && (sqlite3_exec(db, sql.constData(), nullptr, nullptr, nullptr) == SQLITE_OK || fail()); }
    // One statement with :kind, :new and :old bound, stepped to its end.
    bool run(const QByteArray& sql, const Books& books, int kind)
    {
        if (!error->isEmpty())
            return false;
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db, sql.constData(), -1, &st, nullptr) != SQLITE_OK)
            return fail();
        const auto bind = [&](const char* name, sqlite3_int64 v) {
            if (const int i = sqlite3_bind_parameter_index(st, name))
                sqlite3_bind_int64(st, i, v);
        };
        bind(":kind", kind);
        bind(":new", books.newId);
        bind(":old", books.oldId);
        QElapsedTimer t;
        t.start();
        int rc;
        while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
        }
        sqlite3_finalize(st);
        if (qEnvironmentVariableIsSet("RATE_BASELINE_STEPS"))
            std::fprintf(stderr, "    %6.0f ms  %.70s\n", t.nsecsElapsed() / 1e6, sql.constData());
        return rc == SQLITE_DONE || fail();
    }
    bool commit()
    {
        if (!exec("COMMIT"))
            return false;
        sqlite3_close(db);
        db = nullptr;
        return true;
    }
};

// One step of the running balance (BQ, its value BV, the rate R) over a line L of direction IN or
// OUT with its quantity and rate: a receipt with a rate moves the rate to the balance's value plus
// its own over the new quantity (over 1 when that quantity is nil to nine decimals); any line moves
// the quantity, and the value follows as quantity times rate. `s` names the state before the line;
// with `keep`, a line for which it holds leaves the state as it was.
QByteArray step(const QByteArray& s, const QByteArray& keep = {})
{
    const QByteArray nq = "(" + s + ".BQ + L.Qty)";
    const QByteArray rate = "(CASE WHEN L.Rate <> 0 THEN (" + s + ".BV + L.Rate * L.Qty) / (CASE WHEN abs" + nq
        + " < 5e-10 THEN 1.0 ELSE " + nq + " END) ELSE " + s + ".R END)";
    const auto column = [&](const char* name, const QByteArray& expr) {
        return keep.isEmpty() ? expr : "CASE WHEN " + keep + " THEN " + s + "." + name + " ELSE " + expr + " END";
    };
    return column("BQ", "CASE WHEN L.Dir = 'IN' THEN " + nq + " ELSE " + s + ".BQ - L.Qty END") + ", "
        + column("BV", "CASE WHEN L.Dir = 'IN' THEN " + nq + " * " + rate + " ELSE (" + s + ".BQ - L.Qty) * " + s + ".R END")
        + ", " + column("R", "CASE WHEN L.Dir = 'IN' THEN " + rate + " ELSE " + s + ".R END");
}

// A rate as the documents show it: its absolute value to fifteen significant figures (correctly
// rounded, ties to even), then rounded half away from zero to two decimals.
//
// SQLite's printf is not correctly rounded at the fifteenth figure, which matters once the two
// decimals reach it (rates of 1e12 and more, the near-empty balances of a large year). From a
// million up to 9e18 the figures are worked out exactly instead: the value is its whole part i
// plus a fraction f with few enough bits that f times 10^m (m decimals to the fifteenth figure)
// is exact, so the fifteen figures N and the two decimals come from integer arithmetic. Below a
// million printf's error lies far below the third decimal.
QByteArray twoDecimals(const QByteArray& r)
{
    // m >= 0: N = the fifteen figures as an integer, rounded half to even on the exact tail t.
    const QByteArray fraction =
        "(SELECT CASE WHEN m <= 2 THEN N * 1.0 / P ELSE (N / Q + (2 * (N % Q) >= Q)) / 100.0 END "
        "FROM (SELECT N0 + (t > 0.5 OR (t = 0.5 AND N0 % 2 = 1)) AS N, P, CAST(substr('1000000000', 1, m - 1) AS INTEGER) AS Q "
        "FROM (SELECT i * P + CAST(F AS INTEGER) AS N0, F - CAST(F AS INTEGER) AS t, P "
        "FROM (SELECT P, f * P AS F FROM (SELECT CAST(substr('1000000000', 1, m + 1) AS INTEGER) AS P)))))";
    // m < 0: the whole part rounded to 10^-m, half to even on the rest with its fraction.
    const QByteArray whole =
        "(SELECT CAST((q + (2 * (rest + f) > p OR (2 * (rest + f) = p AND q % 2 = 1))) * p AS REAL) "
        "FROM (SELECT i / p AS q, i % p AS rest, p FROM (SELECT CAST(substr('100000', 1, 1 - m) AS INTEGER) AS p)))";
    // Beyond the integers no value is a tie at the fifteenth figure, and printf's figures hold but
    // within about 1e-19 of one; SQLite's reading of a number is not correctly rounded either: the
    // fifteen figures times an exact power of ten, one correctly rounded product.
    const QByteArray large = "(SELECT CAST(replace(substr(e, 1, 16), '.', '') AS INTEGER) "
                             "* CAST('1e' || (CAST(substr(e, 18) AS INTEGER) - 14) AS REAL) FROM (SELECT printf('%.14e', v) AS e))";
    return "(SELECT CASE WHEN v < 1e-4 THEN 0.0 WHEN v >= 1e6 AND v < 9e18 THEN CASE WHEN m >= 0 THEN " + fraction
        + " ELSE " + whole + " END WHEN v >= 9e18 AND v < 1e36 THEN " + large + " WHEN v >= 1e13 THEN CAST(s AS REAL) "
           "WHEN instr(s, '.') = 0 THEN CAST(s AS INTEGER) * 100 / 100.0 "
           "ELSE (CAST(substr(s, 1, instr(s, '.') - 1) || substr(s || '00', instr(s, '.') + 1, 2) AS INTEGER) "
           "+ (substr(s || '000', instr(s, '.') + 3, 1) >= '5')) / 100.0 END "
           "FROM (SELECT v, s, i, v - i AS f, 15 - length(i) AS m FROM (SELECT abs(" + r + ") AS v, printf('%.15g', abs(" + r
        + ")) AS s, CAST(abs(" + r + ") AS INTEGER) AS i)))";
}

} // namespace

bool IssueRatesBySql(const Books& books, int docId, QString* error)
{
    error->clear();
    Raw raw(books, error);
    const auto run = [&](const QByteArray& sql) { return raw.run(sql, books, docId); };
    // The kinds that count: documents of class 1 with their stock direction, order kinds with the
    // direction their class gives (the settings' classes as one text, its first eleven characters).
    const bool ok = run("CREATE TEMP TABLE K AS SELECT DISTINCT s.DocId AS DocId, (SELECT upper(trim(k.DocStkType)) "
                        "FROM d.DocIdDef k WHERE k.DocId = s.DocId AND k.ERPDocType NOT IN ('2', '3')) AS Dir "
                        "FROM x.WTRateDocSet s WHERE trim(s.ERPDocType) = '1'")
        && run("CREATE TEMP TABLE OK AS WITH C(t) AS (SELECT substr(coalesce(group_concat(ERPDocType, ','), ''), 1, 11) "
               "FROM (SELECT ERPDocType FROM x.WTRateDocSet WHERE ERPDocType <> '' AND trim(ERPDocType) <> '1' "
               "ORDER BY WTRateDocSetID)) "
               "SELECT DISTINCT s.DocId AS DocId, CASE WHEN s.DocId = 1 AND (instr(t, '2') OR instr(t, '3')) THEN 'OUT' "
               "WHEN s.DocId = 2 AND (instr(t, '2') OR instr(t, '3')) THEN 'IN' WHEN s.DocId = 5 AND instr(t, '2') THEN 'IN' "
               "WHEN s.DocId = 195 AND instr(t, '4') THEN 'IN' END AS Dir "
               "FROM x.WTRateDocSet s, C WHERE s.ERPDocType <> '' AND trim(s.ERPDocType) <> '1'")
        // The questions: each document of the kind with each of its products, and the products.
        && run("CREATE TEMP TABLE Q AS SELECT DISTINCT SP.SPId AS SPId, D.PrdId AS PrdId, substr(SP.DocDate, 1, 10) AS Day "
               "FROM SP JOIN SPDet D ON D.SPId = SP.SPId WHERE SP.DocId = :kind AND SP.NewID = :new AND SP.OldId = :old")
        && run("CREATE TEMP TABLE P (PrdId INTEGER PRIMARY KEY)")
        && run("INSERT INTO P SELECT DISTINCT PrdId FROM Q")
        // The products' lines in the replay's order: by day, documents before orders, each by
        // header and line. A receipt's rate is its net rate: the product's first line in its
        // document with the excise on it; an order's takes the order's percentages as well.
        && run("CREATE TEMP TABLE L (PrdId INTEGER, Seq INTEGER, Day TEXT, SPId INTEGER, Dir TEXT, Rate REAL, Qty REAL, "
               "PRIMARY KEY (PrdId, Seq)) WITHOUT ROWID")
        && run("INSERT INTO L SELECT PrdId, row_number() OVER (PARTITION BY PrdId ORDER BY Day, Src, HeadId, LineId), "
               "Day, SPId, Dir, Rate, Qty FROM ("
               "SELECT D.PrdId AS PrdId, SP.DocDate AS Day, 0 AS Src, SP.SPId AS HeadId, D.SPDetId AS LineId, SP.SPId AS SPId, "
               "K.Dir AS Dir, CASE WHEN K.Dir = 'IN' THEN (SELECT CAST(coalesce(F.Rate, 0) AS REAL) "
               "+ CAST(coalesce(F.Rate, 0) AS REAL) * coalesce(F.EDRate, 0) / 100 FROM SPDet F "
               "WHERE F.SPId = SP.SPId AND +F.PrdId = D.PrdId ORDER BY F.SPDetId LIMIT 1) ELSE 0.0 END AS Rate, "
               "CAST(coalesce(D.Qty, 0) AS REAL) AS Qty "
               "FROM P CROSS JOIN SPDet D ON D.PrdId = P.PrdId CROSS JOIN SP ON SP.SPId = D.SPId JOIN K ON K.DocId = SP.DocId "
               "WHERE SP.NewID = :new AND SP.OldId = :old AND K.Dir IN ('IN', 'OUT') "
               "UNION ALL "
               "SELECT OD.PrdId, O.DocDate, 1, O.SpOrdId, OD.SPOrdDetId, 0, OK.Dir, "
               "(SELECT c + c * st / 100 FROM (SELECT b - r * lo / 100 AS c, st FROM (SELECT a + a * pc / 100 AS b, r, lo, st "
               "FROM (SELECT r + e + e * et / 100 AS a, r, pc, lo, st FROM (SELECT r, r * ed / 100 AS e, et, pc, lo, st "
               "FROM (SELECT CAST(coalesce(F.Rate, 0) AS REAL) AS r, coalesce(F.EDRate, 0) AS ed, coalesce(O.ETRate, 0) AS et, "
               "coalesce(O.PackChrgRate, 0) AS pc, coalesce(O.LessOthRate, 0) AS lo, coalesce(O.STaxRate, 0) AS st "
               "FROM SpOrdDet F WHERE F.SpOrdId = O.SpOrdId AND +F.PrdId = OD.PrdId ORDER BY F.SPOrdDetId LIMIT 1)))))), "
               "CAST(coalesce(OD.Qty, 0) AS REAL) "
               "FROM P CROSS JOIN SpOrdDet OD ON OD.PrdId = P.PrdId CROSS JOIN SpOrd O ON O.SpOrdId = OD.SpOrdId JOIN OK ON OK.DocId = O.DocId "
               "WHERE O.NewID = :new AND O.OldId = :old AND OK.Dir IS NOT NULL)")
        && run("CREATE INDEX temp.L_Day ON L (PrdId, Day, Seq)")
        // One replay per product: the state after each of its lines, from its opening stock.
        && run("CREATE TEMP TABLE R (PrdId INTEGER, Seq INTEGER, BQ REAL, BV REAL, R REAL, PRIMARY KEY (Seq, PrdId)) WITHOUT ROWID")
        && run("INSERT INTO R WITH RECURSIVE O(PrdId, Q, Rt) AS (SELECT P.PrdId, "
               "CAST(coalesce((SELECT Qty FROM OpStk WHERE NewId = :new AND OldId = :old AND PrdId = P.PrdId ORDER BY OpStkId LIMIT 1), 0) AS REAL), "
               "CAST(coalesce((SELECT Rate FROM OpStk WHERE NewId = :new AND OldId = :old AND PrdId = P.PrdId ORDER BY OpStkId LIMIT 1), 0) AS REAL) "
               "FROM P), "
               "W(PrdId, Seq, BQ, BV, R) AS (SELECT PrdId, 0, Q, Q * Rt, Rt FROM O UNION ALL "
               "SELECT W.PrdId, L.Seq, " + step("W") + " FROM W JOIN L ON L.PrdId = W.PrdId AND L.Seq = W.Seq + 1) "
               "SELECT * FROM W")
        // Each question: the state before its day, then the day's lines without its own document.
        && run("CREATE TEMP TABLE QS AS SELECT Q.SPId AS SPId, Q.PrdId AS PrdId, "
               "coalesce((SELECT max(Seq) FROM L INDEXED BY L_Day WHERE L.PrdId = Q.PrdId AND L.Day < Q.Day), 0) AS Start, "
               "coalesce((SELECT max(Seq) FROM L INDEXED BY L_Day WHERE L.PrdId = Q.PrdId AND L.Day <= Q.Day), 0) AS Last FROM Q")
        && run("CREATE TEMP TABLE NR AS WITH RECURSIVE S(SPId, PrdId, Seq, Last, BQ, BV, R) AS ("
               "SELECT QS.SPId, QS.PrdId, QS.Start, QS.Last, R.BQ, R.BV, R.R FROM QS JOIN R ON R.PrdId = QS.PrdId AND R.Seq = QS.Start "
               "UNION ALL SELECT S.SPId, S.PrdId, L.Seq, S.Last, "
               + step("S", "L.SPId = S.SPId")
               + " FROM S JOIN L ON L.PrdId = S.PrdId AND L.Seq = S.Seq + 1 WHERE S.Seq < S.Last) "
               "SELECT SPId, PrdId, " + twoDecimals("R") + " AS Rate FROM S WHERE Seq = Last")
        && run("CREATE INDEX temp.NR_Key ON NR (SPId, PrdId)")
        // The rates written: the lines, then the lines of the product on the document's store and
        // work-in-process headers.
        && run("UPDATE SPDet SET Rate = NR.Rate FROM NR WHERE SPDet.SPId = NR.SPId AND +SPDet.PrdId = NR.PrdId")
        && run("UPDATE SF2 SET Rate = T.Rate FROM (SELECT M.EngnFrTrnId AS H, NR.PrdId AS PrdId, NR.Rate AS Rate FROM NR "
               "JOIN MdlsDefM M ON M.MdlDefMId = (SELECT min(MdlDefMId) FROM MdlsDefM WHERE MdlId = 19 AND EngnId = 2 "
               "AND MdlFrTrnId = NR.SPId)) T WHERE SF2.SF1Id = T.H AND +SF2.PrdId = T.PrdId")
        && run("UPDATE PSF2 SET Rate = T.Rate FROM (SELECT M.EngnFrTrnId AS H, NR.PrdId AS PrdId, NR.Rate AS Rate FROM NR "
               "JOIN MdlsDefM M ON M.MdlDefMId = (SELECT min(MdlDefMId) FROM MdlsDefM WHERE MdlId = 19 AND EngnId = 3 "
               "AND MdlFrTrnId = NR.SPId)) T WHERE PSF2.PSF1Id = T.H AND +PSF2.PrdId = T.PrdId");
    return ok && raw.commit();
}

bool ReceiptRatesBySql(const Books& books, int docId, QString* error)
{
    error->clear();
    Raw raw(books, error);
    const auto run = [&](const QByteArray& sql) { return raw.run(sql, books, docId); };
    // Per line, the newest order of its party with the product up to the document's day (the
    // order entered last of that day); its rate: the product's first line in the order with the
    // excise on it, then the order's excise tax and packing added, its other deductions taken off
    // the line's rate, and its sales tax added (nil for an order whose lines have no quantity).
    // The orders' lines keyed by product, party, date and order, so that each receipt line finds
    // its newest order by one seek (looked up among all the product's order lines, the search grew
    // with the square of the year).
    const bool ok = run("CREATE TEMP TABLE OL (PrdId INTEGER, ActId INTEGER, Day TEXT, SpOrdId INTEGER, "
                        "PRIMARY KEY (PrdId, ActId, Day, SpOrdId)) WITHOUT ROWID")
        && run("INSERT OR IGNORE INTO OL SELECT OD.PrdId, O.ActId, O.DocDate, O.SpOrdId FROM SpOrd O "
               "JOIN SpOrdDet OD ON OD.SpOrdId = O.SpOrdId WHERE O.NewId = :new AND O.OldId = :old AND O.DocId IN (2, 5)")
        && run("CREATE TEMP TABLE NR AS SELECT SPDetId, SPId, PrdId, "
                        "CASE WHEN SpOrdId IS NULL THEN NULL WHEN (SELECT SUM(Qty) FROM SpOrdDet WHERE SpOrdId = N.SpOrdId) IS NULL "
                        "THEN 0.0 ELSE (SELECT c + c * st / 100 FROM (SELECT b - r * lo / 100 AS c, st FROM (SELECT a + a * pc / 100 AS b, "
                        "r, lo, st FROM (SELECT r + e + e * et / 100 AS a, r, pc, lo, st FROM (SELECT r, r * ed / 100 AS e, et, pc, lo, st "
                        "FROM (SELECT CAST(coalesce(F.Rate, 0) AS REAL) AS r, coalesce(F.EDRate, 0) AS ed, coalesce(O.ETRate, 0) AS et, "
                        "coalesce(O.PackChrgRate, 0) AS pc, coalesce(O.LessOthRate, 0) AS lo, coalesce(O.STaxRate, 0) AS st "
                        "FROM SpOrd O JOIN SpOrdDet F ON F.SpOrdId = O.SpOrdId WHERE O.SpOrdId = N.SpOrdId AND +F.PrdId = N.PrdId "
                        "ORDER BY F.SPOrdDetId LIMIT 1)))))) END AS Rate "
                        "FROM (SELECT G.SPDetId AS SPDetId, G.SPId AS SPId, G.PrdId AS PrdId, "
                        "(SELECT L.SpOrdId FROM OL L WHERE L.PrdId = G.PrdId AND L.ActId = G.Act1Id AND L.Day <= G.Day "
                        "ORDER BY L.Day DESC, L.SpOrdId DESC LIMIT 1) AS SpOrdId "
                        "FROM (SELECT D.SPDetId, SP.SPId, D.PrdId, SP.Act1Id, substr(SP.DocDate, 1, 10) AS Day FROM SP "
                        "JOIN SPDet D ON D.SPId = SP.SPId WHERE SP.DocId = :kind AND SP.NewId = :new AND SP.OldId = :old) G) N")
        && run("DELETE FROM NR WHERE Rate IS NULL")
        && run("CREATE INDEX temp.NR_Line ON NR (SPDetId)")
        && run("CREATE INDEX temp.NR_Doc ON NR (SPId, PrdId, SPDetId)")
        && run("UPDATE SPDet SET Rate = NR.Rate FROM NR WHERE SPDet.SPDetId = NR.SPDetId")
        // A product twice in a document: its store lines end with its last line's rate.
        && run("UPDATE SF2 SET Rate = T.Rate FROM (SELECT M.EngnFrTrnId AS H, NR.PrdId AS PrdId, NR.Rate AS Rate FROM NR "
               "JOIN MdlsDefM M ON M.MdlDefMId = (SELECT min(MdlDefMId) FROM MdlsDefM WHERE MdlId = 19 AND EngnId = 2 "
               "AND MdlFrTrnId = NR.SPId) WHERE NR.SPDetId = (SELECT max(SPDetId) FROM NR N2 WHERE N2.SPId = NR.SPId "
               "AND N2.PrdId = NR.PrdId)) T WHERE SF2.SF1Id = T.H AND +SF2.PrdId = T.PrdId");
    return ok && raw.commit();
}

} // namespace benchdata
