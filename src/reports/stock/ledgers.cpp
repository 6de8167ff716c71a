#include "reports/stock/ledgers.h"

#include "core/dockinds.h"
#include "core/stock.h"
#include "core/stockcommon.h"
#include "platform/db/statement.h"
#include "platform/text/values.h"

#include <QHash>
#include <QSet>

namespace stockledger {

namespace {

using stockdetail::kindList;

QString iso(const QDate& d)
{
    return text::toIso(d);
}

// The stock directions of the document kinds: DocIdDef.DocStkType ("IN" +1, "OUT" -1, anything
// else 0), the first row of a kind by record class.
QHash<int, int> readDirections(const Books& books, db::Error* error)
{
    QHash<int, int> dirs;
    db::Error e;
    for (const db::Row& r : books.docDef.all(QStringLiteral("SELECT DocId, DocStkType FROM DocIdDef ORDER BY DocId, ERPDocType"),
                                             {}, &e)) {
        const int kind = int(r.toInt(QStringLiteral("DocId")));
        if (dirs.contains(kind))
            continue;
        const QString stk = text::upTrim(r.text(QStringLiteral("DocStkType")));
        dirs.insert(kind, stk == u"IN" ? 1 : stk == u"OUT" ? -1 : 0);
    }
    if (error)
        *error = e;
    return dirs;
}

// temp.LdgKind: per kind its direction and its type code.
bool writeKinds(reportrun::RunWriter& w)
{
    db::Error e;
    const QHash<int, int> dirs = readDirections(w.books(), &e);
    if (e)
        return w.fail(e);
    if (!w.exec(QStringLiteral("DROP TABLE IF EXISTS temp.LdgKind"))
        || !w.exec(QStringLiteral("CREATE TEMP TABLE LdgKind (DocId INTEGER PRIMARY KEY, Dir INTEGER, Code TEXT)")))
        return false;
    QSet<int> kinds(dirs.keyBegin(), dirs.keyEnd());
    for (int k = 0; k < 400; ++k)
        if (!GetDocTypeCode(k).isEmpty())
            kinds.insert(k);
    const QList<int> list(kinds.cbegin(), kinds.cend());
    return w.execEach("INSERT INTO temp.LdgKind VALUES (?1, ?2, ?3)", list.size(), [&list, &dirs](db::Statement& st, qint64 i) {
        const int k = list[i];
        st.bind(1, k);
        st.bind(2, dirs.value(k, 0));
        st.bind(3, text::upTrim(GetDocTypeCode(k)));
    });
}

// temp.LdgPrd: the ledger's products in order (Seq), the id written (Id), the opening quantity
// (and it rounded, as every row of the product prints it), the name and the store's opening-stock
// rate.
bool createProducts(reportrun::RunWriter& w)
{
    return w.exec(QStringLiteral("DROP TABLE IF EXISTS temp.LdgPrd"))
        && w.exec(QStringLiteral("CREATE TEMP TABLE LdgPrd (PrdId INTEGER PRIMARY KEY, Seq INTEGER, Id INTEGER, Op REAL DEFAULT 0, "
                                 "Name TEXT DEFAULT '', Rate REAL DEFAULT 0, Location TEXT DEFAULT '', "
                                 "OpR REAL GENERATED ALWAYS AS (round(Op, 9)) STORED)"));
}

// The names and opening-stock rates of the products (the first OpStk row of the company and year).
bool productDetails(reportrun::RunWriter& w)
{
    const Books& b = w.books();
    // Each product's name by key: an UPDATE … FROM would walk the whole product master.
    return w.exec(QStringLiteral("UPDATE temp.LdgPrd SET Name = COALESCE((SELECT P.PrdName FROM m.PrdMst P WHERE P.PrdId = LdgPrd.PrdId), '')"))
        && w.exec(QStringLiteral("UPDATE temp.LdgPrd SET Rate = COALESCE(O.Rate, 0) FROM (SELECT PrdId, Rate, row_number() OVER "
                                 "(PARTITION BY PrdId ORDER BY OpStkId) AS N FROM y.OpStk WHERE NewId = ? AND OldId = ? "
                                 "AND PrdId IN (SELECT PrdId FROM temp.LdgPrd)) AS O WHERE O.N = 1 AND O.PrdId = LdgPrd.PrdId"),
                  {b.newId, b.oldId});
}

// The receipts less the issues of each product from the year's first day to before `from`, as
// GetOpenCloseStock "OP" counts them (PrdId, R, I): over the lines of LdgPrd's products (a range of
// SF2_Stock each), or over every line of the index in product order, one pass for all. The lines
// carry their header's company, year, date and kind, so no header is read (a line whose header is
// gone has none and stays out). With its bound values.
QString linesBefore(const Books& b, const QDate& from, bool ofLdgPrd, db::Params* p)
{
    const QString rec = kindList(stockkinds::receipts()), isu = kindList(stockkinds::issues());
    *p << iso(b.yearFrom) << iso(from) << b.newId << b.oldId;
    return QStringLiteral("SELECT SF2.PrdId AS PrdId, TOTAL(CASE WHEN SF2.HdDocId IN (%1) THEN SF2.Qty END) AS R, "
                          "TOTAL(CASE WHEN SF2.HdDocId IN (%2) THEN SF2.Qty END) AS I FROM %3 "
                          "WHERE SF2.HdDate >= ? AND SF2.HdDate < ? AND SF2.HdNewID = ? AND SF2.HdOldId = ? "
                          "AND SF2.HdDocId IN (%1, %2) GROUP BY SF2.PrdId")
        .arg(rec, isu,
             ofLdgPrd ? QStringLiteral("temp.LdgPrd P CROSS JOIN y.SF2 SF2 ON SF2.PrdId = P.PrdId") : QStringLiteral("y.SF2 SF2"));
}

// LdgPrd.Op: the store stock at the start of `from`, as GetOpenCloseStock "OP" counts it (the
// opening stock, then the receipts less the issues from the year's first day).
bool storeOpening(reportrun::RunWriter& w, const QDate& from)
{
    const Books& b = w.books();
    if (!w.exec(QStringLiteral("UPDATE temp.LdgPrd SET Op = O.Q FROM (SELECT PrdId, SUM(Qty) AS Q FROM y.OpStk WHERE NewId = ? "
                               "AND OldId = ? AND PrdId IN (SELECT PrdId FROM temp.LdgPrd) GROUP BY PrdId) AS O "
                               "WHERE O.PrdId = LdgPrd.PrdId"),
                {b.newId, b.oldId}))
        return false;
    if (from <= b.yearFrom)
        return true;
    db::Params p;
    const QString lines = linesBefore(b, from, true, &p);
    return w.exec(QStringLiteral("UPDATE temp.LdgPrd SET Op = LdgPrd.Op + L.R - L.I FROM (%1) AS L WHERE L.PrdId = LdgPrd.PrdId")
                      .arg(lines),
                  p);
}

// How a ledger writes its rows.
struct Shape {
    QDate from, to;
    bool without147 = true;
    qint64 partyId = 0;         // only the party's lines
    bool productColumns = false; // PrdCode, Location and DCNo (the one-product ledger)
    QString prdCode;
    bool lineRate = false;       // movement rows carry SF2.Rate
    bool partyText = false;      // PartyName is `party` on every row
    QString party;
    int openingNameCut = 0, movementNameCut = 0; // 0: uncut
    bool openingRow = true;
    bool byProduct = false;      // one product: its lines through the product's index, not the year's by date
};

QString cut(const QString& column, int length)
{
    return length > 0 ? QStringLiteral("substr(%1, 1, %2)").arg(column).arg(length) : column;
}

// The opening rows, then the movement rows of every product of LdgPrd. The report prints a
// product's rows by TempId, its opening first; each statement writes its rows in ledger order, each
// taking the largest TempId plus one (the key).
bool writeRows(reportrun::RunWriter& w, const Shape& s)
{
    const Books& b = w.books();
    const QString columns = QStringLiteral("INSERT INTO StkLdgr (SLId, PrdId, PrdCode, PrdName, Location, DocDate, DocNo, DocType, "
                                           "PartyName, OpQty, ClStk, RctQty, IsuQty, Rate, DCNo) ");
    const QString code = s.productColumns ? QStringLiteral("?") : QStringLiteral("NULL");
    const QString location = s.productColumns ? QStringLiteral("P.Location") : QStringLiteral("NULL");
    // OpR is the opening as the rows print it; an opening row prints it rounded once more.
    if (s.openingRow) {
        db::Params op{w.runId()};
        if (s.productColumns)
            op << s.prdCode;
        op << iso(s.from);
        if (s.partyText)
            op << s.party;
        if (!w.exec(columns
                        + QStringLiteral("SELECT ?, P.Id, %1, %2, %3, ?, '', 'OPST', %4, round(P.OpR, 9), round(P.OpR, 9), 0, 0, P.Rate, %5 "
                                         "FROM temp.LdgPrd P WHERE P.OpR <> 0 ORDER BY P.Seq")
                              .arg(code, cut(QStringLiteral("P.Name"), s.openingNameCut), location,
                                   s.partyText ? QStringLiteral("?") : QStringLiteral("'Opening Stock'"),
                                   s.productColumns ? QStringLiteral("''") : QStringLiteral("NULL")),
                    op))
            return false;
    }

    QString where = QStringLiteral("SF1.NewID = ? AND SF1.OldId = ? AND SF1.DocDate >= ? AND SF1.DocDate <= ?");
    db::Params mp{b.newId, b.oldId, iso(s.from), iso(s.to)};
    if (s.without147)
        where += QStringLiteral(" AND SF1.DocId <> 147");
    if (s.partyId > 0) {
        where += QStringLiteral(" AND SF1.PartyId = ?");
        mp << s.partyId;
    }
    // By product: the range of the product's lines in SF2_Stock by the header's columns each line
    // carries, so that only the period's headers are read.
    if (s.byProduct) {
        where += QStringLiteral(" AND SF2.HdNewID = ? AND SF2.HdOldId = ? AND SF2.HdDate >= ? AND SF2.HdDate <= ?");
        mp << b.newId << b.oldId << iso(s.from) << iso(s.to);
    }
    const QString partyName = s.partyText
        ? QStringLiteral("?")
        : QStringLiteral("CASE WHEN K.Code = 'EXST' THEN 'Excess of Stock' WHEN K.Code = 'SHST' THEN 'Shortage of Stock' "
                         "WHEN SF1.DocId IN (179, 181) THEN 'Issue to production' WHEN SF1.DocId IN (180, 182) THEN "
                         "'Receive from production' WHEN SF1.DocId = 209 THEN COALESCE((SELECT DeptName FROM m.DeptMst "
                         "WHERE DeptId = SF1.PartyId), '') ELSE COALESCE(A.ActName, '') END");
    const QString dcNo = s.productColumns
        ? QStringLiteral("COALESCE((SELECT SP.DCNo FROM y.MdlsDefM T JOIN y.SP SP ON SP.SPId = T.MdlFrTrnId "
                         "WHERE T.EngnFrTrnId = SF1.SF1Id AND T.EngnId = 2 AND T.MdlId = 19 ORDER BY T.MdlDefMId LIMIT 1), '')")
        : QStringLiteral("NULL");
    db::Params mv{w.runId()};
    if (s.productColumns)
        mv << s.prdCode;
    if (s.partyText)
        mv << s.party;
    mv << mp;
    // One sort: the running stock's window is in the ledger's order, and so are the rows written
    // (which go to the log once whatever the cache). A kind that neither receives nor issues leaves
    // the closing, receipt and issue empty.
    return w.execSorting(columns
                      + QStringLiteral("SELECT ?, P.Id, %1, %2, %3, SF1.DocDate, COALESCE(SF1.DocPrefix, '') || ' ' || "
                                       "COALESCE(SF1.DocNo, ''), COALESCE(K.Code, ''), %4, P.OpR, CASE WHEN K.Dir <> 0 THEN "
                                       "round(P.Op + SUM(COALESCE(K.Dir, 0) * SF2.Qty) OVER (PARTITION BY P.Seq ORDER BY SF1.DocDate, "
                                       "SF1.SF1Id, SF2.SF2Id ROWS UNBOUNDED PRECEDING), 9) END, "
                                       "CASE WHEN K.Dir = 1 THEN SF2.Qty WHEN K.Dir = -1 THEN 0 END, "
                                       "CASE WHEN K.Dir = -1 THEN SF2.Qty WHEN K.Dir = 1 THEN 0 END, %5, %6 "
                                       "FROM temp.LdgPrd P %9 y.SF2 SF2 ON SF2.PrdId = P.PrdId %9 y.SF1 SF1 ON SF1.SF1Id = SF2.SF1Id "
                                       "LEFT JOIN temp.LdgKind K ON K.DocId = SF1.DocId%7 WHERE %8 "
                                       "ORDER BY P.Seq, SF1.DocDate, SF1.SF1Id, SF2.SF2Id")
                            .arg(code, cut(QStringLiteral("P.Name"), s.movementNameCut), location, partyName,
                                 s.lineRate ? QStringLiteral("SF2.Rate") : QStringLiteral("NULL"), dcNo,
                                 s.partyText ? QString() : QStringLiteral(" LEFT JOIN m.ActMst A ON A.ActId = SF1.PartyId"), where,
                                 // CROSS JOIN keeps product, line, document in that order: the planner would walk the whole period by date.
                                 s.byProduct ? QStringLiteral("CROSS JOIN") : QStringLiteral("JOIN")),
                  mv);
}

void dropTemps(reportrun::RunWriter& w)
{
    for (const char* t : {"LdgKind", "LdgPrd", "DtPrd", "DtDay"})
        w.work().exec(QStringLiteral("DROP TABLE IF EXISTS temp.") + QLatin1String(t));
}

} // namespace

QList<reportrun::WorkTable> StkLdgrTables()
{
    return {{QStringLiteral("StkLdgr"), QStringLiteral("SLId")}};
}

QList<reportrun::WorkTable> StkMntDtPrdTables()
{
    return {{QStringLiteral("StkMntDtPrd"), QStringLiteral("STDID")}};
}

bool FillStockLedger(reportrun::RunWriter& w, const ProductLedgerChoice& c)
{
    const Books& b = w.books();
    w.setSteps(8);
    if (!writeKinds(w) || !createProducts(w))
        return false;
    // A product of another company or none: its lines, written as product 0 without opening.
    db::Error e;
    const bool found = c.prdId > 0
        && w.work().scalar(QStringLiteral("SELECT COUNT(*) FROM m.PrdMst WHERE PrdId = ? AND NewID = ?"), {c.prdId, b.newId}, &e)
                .toLongLong()
            > 0;
    if (e)
        return w.fail(e);
    if (!w.exec(QStringLiteral("INSERT INTO temp.LdgPrd (PrdId, Seq, Id) VALUES (?, 1, ?)"), {c.prdId, found ? c.prdId : 0}))
        return false;
    if (found
        && (!productDetails(w) || (!c.withoutOpening && !storeOpening(w, c.from))
            || !w.exec(QStringLiteral("UPDATE temp.LdgPrd SET Location = COALESCE((SELECT CAST(PrdFldVal AS TEXT) FROM m.PrdDetFld "
                                      "WHERE PrdId = LdgPrd.PrdId AND PrdFldId = 1 ORDER BY PrdDetFldId LIMIT 1), '')"))))
        return false;
    Shape s;
    s.from = c.from;
    s.to = c.to;
    s.productColumns = true;
    s.prdCode = c.prdCode;
    s.openingNameCut = s.movementNameCut = 100;
    s.openingRow = !c.withoutOpening;
    s.byProduct = true;
    if (!writeRows(w, s))
        return false;
    dropTemps(w);
    return w.step();
}

bool FillStockLedgerTree(reportrun::RunWriter& w, const TreeLedgerChoice& c)
{
    const Books& b = w.books();
    w.setSteps(8);
    if (c.subGroups.isEmpty())
        return true;
    // The products with their names, the first opening-stock rate and the store stock at the
    // start (the opening stock, 0 without opening-stock rows, and the lines before the start date)
    // in one statement.
    db::Params p{b.newId, b.oldId, b.newId, b.oldId};
    QString before;
    if (c.from > b.yearFrom)
        before = QStringLiteral(" LEFT JOIN (%1) L ON L.PrdId = P.PrdId").arg(linesBefore(b, c.from, false, &p));
    p << b.newId;
    for (qint64 g : c.subGroups)
        p << g;
    if (!writeKinds(w) || !createProducts(w)
        || !w.execSorting(QStringLiteral("INSERT INTO temp.LdgPrd (PrdId, Seq, Id, Name, Rate, Op) SELECT P.PrdId, P.PrdId, P.PrdId, "
                                  "COALESCE(P.PrdName, ''), COALESCE((SELECT O.Rate FROM y.OpStk O WHERE O.NewId = ? AND O.OldId = ? "
                                  "AND O.PrdId = P.PrdId ORDER BY O.OpStkId LIMIT 1), 0), (SELECT CASE WHEN COUNT(*) = 0 THEN 0 "
                                  "ELSE SUM(O.Qty) END FROM y.OpStk O WHERE O.NewId = ? AND O.OldId = ? AND O.PrdId = P.PrdId)%1 "
                                  "FROM m.PrdMst P%2 WHERE P.NewID = ? AND P.PrdGrpId IN (%3)")
                       .arg(before.isEmpty() ? QString() : QStringLiteral(" + COALESCE(L.R, 0) - COALESCE(L.I, 0)"), before,
                            stockdetail::placeholders(int(c.subGroups.size()))),
                   p))
        return false;
    Shape s;
    s.from = c.from;
    s.to = c.to;
    s.lineRate = true;
    s.openingNameCut = 200;
    if (!writeRows(w, s))
        return false;
    dropTemps(w);
    return w.step();
}

bool FillPartyLedger(reportrun::RunWriter& w, const PartyLedgerChoice& c)
{
    const Books& b = w.books();
    w.setSteps(8);
    if (!writeKinds(w) || !createProducts(w))
        return false;
    // The party's products: those its stock documents of the year carry, whatever their date.
    QString sql = QStringLiteral("INSERT INTO temp.LdgPrd (PrdId, Seq, Id) SELECT DISTINCT SF2.PrdId, SF2.PrdId, SF2.PrdId "
                                 "FROM y.SF1 SF1 JOIN y.SF2 SF2 ON SF2.SF1Id = SF1.SF1Id "
                                 "WHERE SF1.NewID = ? AND SF1.OldId = ? AND SF1.PartyId = ?");
    db::Params p{b.newId, b.oldId, c.partyId};
    if (c.prdId > 0) {
        sql += QStringLiteral(" AND SF2.PrdId = ?");
        p << c.prdId;
    }
    if (!w.exec(sql, p) || !productDetails(w))
        return false;
    // The opening from the party's documents before the start date alone.
    if (!w.exec(QStringLiteral("UPDATE temp.LdgPrd SET Op = L.Q FROM (SELECT SF2.PrdId AS PrdId, TOTAL(K.Dir * SF2.Qty) AS Q "
                               "FROM temp.LdgPrd P JOIN y.SF2 SF2 ON SF2.PrdId = P.PrdId JOIN y.SF1 SF1 ON SF1.SF1Id = SF2.SF1Id "
                               "JOIN temp.LdgKind K ON K.DocId = SF1.DocId AND K.Dir <> 0 "
                               "WHERE SF1.NewID = ? AND SF1.OldId = ? AND SF1.PartyId = ? AND SF1.DocDate < ? "
                               "GROUP BY SF2.PrdId) AS L WHERE L.PrdId = LdgPrd.PrdId"),
                {b.newId, b.oldId, c.partyId, iso(c.from)}))
        return false;
    Shape s;
    s.from = c.from;
    s.to = c.to;
    s.without147 = false;
    s.partyId = c.partyId;
    s.partyText = true;
    s.party = c.partyName;
    s.byProduct = c.prdId > 0;
    if (!writeRows(w, s))
        return false;
    dropTemps(w);
    return w.step();
}

double GetPartyStk(const Books& books, const QDate& from, const QDate& to, qint64 partyId, qint64 prdId, const QString& cls,
                   db::Error* error)
{
    db::Error e;
    QList<int> in, out;
    for (const db::Row& r : books.docDef.all(QStringLiteral("SELECT DocId, DocStkType FROM DocIdDef"), {}, &e)) {
        const QString stk = text::upTrim(r.text(QStringLiteral("DocStkType")));
        if (stk == u"IN")
            in << int(r.toInt(QStringLiteral("DocId")));
        else if (stk == u"OUT")
            out << int(r.toInt(QStringLiteral("DocId")));
    }
    const bool op = cls.toUpper() == u"OP";
    auto sum = [&](const QList<int>& kinds) {
        if (e || kinds.isEmpty())
            return 0.0;
        return books.year
            .scalar(QStringLiteral("SELECT TOTAL(SF2.Qty) FROM SF1 JOIN SF2 ON SF2.SF1Id = SF1.SF1Id WHERE SF1.NewID = ? "
                                   "AND SF1.OldId = ? AND SF1.PartyId = ? AND SF2.PrdId = ? AND SF1.DocId IN (%1) AND SF1.DocDate %2 ?")
                        .arg(kindList(kinds), op ? QStringLiteral("<") : QStringLiteral("<=")),
                    {books.newId, books.oldId, partyId, prdId, iso(op ? from : to)}, &e)
            .toDouble();
    };
    const double r = sum(in), i = sum(out);
    if (error)
        *error = e;
    return e ? 0 : r - i;
}

bool FillStkMntDtPrd(reportrun::RunWriter& w, const DateLedgerChoice& c)
{
    const Books& b = w.books();
    w.setSteps(8);
    if (c.products.isEmpty())
        return true;
    if (!w.exec(QStringLiteral("DROP TABLE IF EXISTS temp.DtPrd"))
        || !w.exec(QStringLiteral("CREATE TEMP TABLE DtPrd (PrdId INTEGER PRIMARY KEY, Seq INTEGER, Name TEXT, Op0 REAL DEFAULT 0, "
                                  "OpFrom REAL DEFAULT 0, TR REAL DEFAULT 0, TI REAL DEFAULT 0)")))
        return false;
    // The ticked products in the list's order.
    if (!w.execEach("INSERT OR IGNORE INTO temp.DtPrd (PrdId, Seq, Name) VALUES (?1, ?2, ?3)", c.products.size(),
                    [&c](db::Statement& st, qint64 i) {
                        st.bind(1, c.products[i].prdId);
                        st.bind(2, i);
                        st.bind(3, c.products[i].name);
                    }))
        return false;
    const QString rec = kindList(stockkinds::receipts()), isu = kindList(stockkinds::issues());
    const QString mRec = kindList(stockkinds::movementKinds(QStringLiteral("REC")));
    const QString mIsu = kindList(stockkinds::movementKinds(QStringLiteral("ISS")));
    const QDate low = std::min(c.from, b.yearFrom);
    // A product's stock at the start is its opening stock until the days before the start add to it.
    if (!w.exec(QStringLiteral("UPDATE temp.DtPrd SET Op0 = O.Q, OpFrom = O.Q FROM (SELECT PrdId, SUM(Qty) AS Q FROM y.OpStk "
                               "WHERE NewId = ? AND OldId = ? AND PrdId IN (SELECT PrdId FROM temp.DtPrd) GROUP BY PrdId) AS O "
                               "WHERE O.PrdId = DtPrd.PrdId"),
                {b.newId, b.oldId}))
        return false;
    // Per product and date: the store balance's change (from the year's first day) and its sum over
    // the days before, the day's receipts and issues of the movement classes. Grouped by the product
    // walked (not the line's, the same value), SQLite sees the rows come in group and window order
    // and sorts nothing. The lines read start at the year's first day unless the range starts
    // before it; only then must the balance test each line's date (it is written twice, four tests
    // a line).
    const bool beforeYear = c.from < b.yearFrom;
    const QString since = beforeYear ? QStringLiteral("SF2.HdDate >= ? AND ") : QString();
    const QString bal = QStringLiteral("TOTAL(CASE WHEN %3SF2.HdDocId IN (%1) THEN SF2.Qty END) "
                                       "- TOTAL(CASE WHEN %3SF2.HdDocId IN (%2) THEN SF2.Qty END)")
                            .arg(rec, isu, since);
    db::Params dayParams;
    if (beforeYear)
        dayParams << iso(b.yearFrom) << iso(b.yearFrom) << iso(b.yearFrom) << iso(b.yearFrom);
    dayParams << b.newId << b.oldId << iso(low) << iso(c.to);
    if (!w.exec(QStringLiteral("DROP TABLE IF EXISTS temp.DtDay"))
        || !w.exec(QStringLiteral("CREATE TEMP TABLE DtDay AS SELECT SF2.PrdId AS PrdId, SF2.HdDate AS D, %1 AS Bal, "
                                  "COALESCE(SUM(%1) OVER (PARTITION BY P.PrdId ORDER BY SF2.HdDate ROWS BETWEEN UNBOUNDED PRECEDING "
                                  "AND 1 PRECEDING), 0) AS Before, "
                                  "TOTAL(CASE WHEN SF2.HdDocId IN (%4) THEN SF2.Qty END) AS Rct, "
                                  "TOTAL(CASE WHEN SF2.HdDocId IN (%5) THEN SF2.Qty END) AS Isu "
                                  "FROM temp.DtPrd P CROSS JOIN y.SF2 SF2 ON SF2.PrdId = P.PrdId "
                                  "WHERE SF2.HdNewID = ? AND SF2.HdOldId = ? AND SF2.HdDate >= ? AND SF2.HdDate <= ? "
                                  "AND SF2.HdDocId IN (%2, %3, %4, %5) GROUP BY P.PrdId, SF2.HdDate")
                       .arg(bal, rec, isu, mRec, mIsu),
                   dayParams))
        return false;
    const QString f = iso(c.from), t = iso(c.to);
    // The days' totals per product: a grouping of every day row, a sort with the small cache.
    if (!w.execSorting(QStringLiteral("UPDATE temp.DtPrd SET OpFrom = DtPrd.Op0 + D.B, TR = D.R, TI = D.I FROM (SELECT PrdId, "
                                      "TOTAL(CASE WHEN D < ? THEN Bal END) AS B, TOTAL(CASE WHEN D >= ? AND D <= ? THEN Rct END) AS R, "
                                      "TOTAL(CASE WHEN D >= ? AND D <= ? THEN Isu END) AS I FROM temp.DtDay GROUP BY PrdId) AS D "
                                      "WHERE D.PrdId = DtPrd.PrdId"),
                       {f, f, t, f, t}))
        return false;
    // A product without receipts and issues in the range: one row of its stock, when it has any;
    // then a row per date it received or issued, with the stock before that date. The temporary
    // tables go with the run's connection.
    return w.execSorting(QStringLiteral("INSERT INTO StkMntDtPrd (STDID, PrdId, PrdName, DocDate, OpQty, RctQty, IsuQty, ClStk) "
                                        "SELECT ?, PrdId, Name, D, Op, R, I, round(Op + R - I, 9) FROM ("
                                        "SELECT Seq, PrdId, Name, ? AS D, round(OpFrom, 9) AS Op, 0 AS R, 0 AS I FROM temp.DtPrd "
                                        "WHERE round(TR, 9) = 0 AND round(TI, 9) = 0 AND round(OpFrom, 9) <> 0 "
                                        "UNION ALL SELECT P.Seq, P.PrdId, P.Name, X.D, round(P.Op0 + X.Before, 9), X.Rct, X.Isu "
                                        "FROM temp.DtPrd P JOIN temp.DtDay X ON X.PrdId = P.PrdId WHERE X.D >= ? AND X.D <= ? "
                                        "AND (round(X.Rct, 9) <> 0 OR round(X.Isu, 9) <> 0)) ORDER BY Seq, D"),
                         {w.runId(), f, f, t})
        && w.step();
}

ReportRequest LedgerReport(const Books& books, const reportrun::ReportRun& run, const QString& templateName,
                           const QDate& from, const QDate& to)
{
    ReportRequest r;
    r.reportFile = books.appPath + templateName;
    r.selectionFormula = run.selection();
    r.dataFiles[0] = books.workFile;
    if (templateName == kTreeLedgerTemplate)
        for (int file : {1, 2, 3})
            r.dataFiles[file] = books.masterFile;
    const QString fmt = QStringLiteral("dd/MM/yyyy");
    r.formulas[0] = QStringLiteral("DateValues = 'From date : ") + from.toString(fmt) + QStringLiteral("    To Date : ")
        + to.toString(fmt) + u'\'';
    return r;
}

} // namespace stockledger
