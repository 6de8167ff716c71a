#include "reports/production/productionreports.h"

#include "core/stock.h"

namespace prdnreport {

namespace {

QString iso(const QDate& d)
{
    return d.toString(Qt::ISODate);
}

// The lines of a kind list of the books' company and year (SP as SP, SPDet as D) and the
// conditions the dialog chose; `params` gets their values in order.
QString productionLines(const Books& books, const QString& kinds, const QString& more, db::Params& params)
{
    params << books.newId << books.oldId;
    return QStringLiteral("FROM y.SP SP JOIN y.SPDet D ON D.SPId = SP.SPId LEFT JOIN m.PrdMst P ON P.PrdId = D.PrdId "
                          "WHERE SP.NewID = ? AND SP.OldId = ? AND SP.DocId IN (%1) %2 ")
        .arg(kinds, more);
}

// The document number as the report prints it: the prefix and the number.
const QString kDocNo = QStringLiteral("COALESCE(SP.DocPref, '') || COALESCE(SP.DocNo, 0)");
const QString kLineOrder = QStringLiteral("SP.DocDate, SP.SPId, D.SrNo, D.SPDetId");

} // namespace

QList<reportrun::WorkTable> PrdnTables()
{
    return {{QStringLiteral("Prdn1"), QStringLiteral("ReportId")}, {QStringLiteral("Prdn2"), QStringLiteral("ReportId")}};
}

bool FillPrdn(reportrun::RunWriter& w, const PrdnChoice& c)
{
    const Books& books = w.books();
    const qint64 run = w.runId();
    w.setSteps(8);

    // The period and the party narrow receipts and issues alike.
    QString period = QStringLiteral("AND SP.DocDate >= ? AND SP.DocDate < ?");
    db::Params periodParams{iso(c.from), iso(c.to.addDays(1))};
    if (c.partyId != 0) {
        period += QStringLiteral(" AND SP.Act1Id = ?");
        periodParams << c.partyId;
    }
    // The bills of materials that count: the company's, of the product, dated on or before the from-date.
    const QString bills = QStringLiteral("m.BOM1 B1 JOIN m.BOM2 B2 ON B2.BOM1Id = B1.BOM1Id "
                                         "WHERE B1.NewId = ? AND B1.DocDate <= ?");
    const db::Params billParams{books.newId, iso(c.from)};

    // Receipts, numbered in date order.
    {
        db::Params p{run};
        QString more = period;
        const QString from = productionLines(books, QStringLiteral("180, 182"), {}, p);
        p << periodParams;
        if (c.productId != 0) {
            more += QStringLiteral(" AND D.PrdId = ?");
            p << c.productId;
        }
        if (!w.exec(QStringLiteral("INSERT INTO Prdn1 (ReportId, Id1, DocDate, DocNo, PrdId, PrdName, Qty, Rate) "
                                   "SELECT ?, row_number() OVER (ORDER BY %1), SP.DocDate, %2, D.PrdId, "
                                   "COALESCE(P.PrdName, ''), D.Qty3, D.Rate ")
                        .arg(kLineOrder, kDocNo)
                        + from + more + QStringLiteral(" ORDER BY ") + kLineOrder,
                    p))
            return false;
    }

    // Issues, in date order (the first issue row of a product collects its requirement).
    {
        db::Params p{run};
        QString more = period;
        const QString from = productionLines(books, QStringLiteral("179, 181"), {}, p);
        p << periodParams;
        if (c.productId != 0) {
            more += QStringLiteral(" AND D.PrdId IN (SELECT B2.IPPrdId FROM ") + bills + QStringLiteral(" AND B1.OPPrdId = ?)");
            p << billParams << c.productId;
        }
        if (!w.exec(QStringLiteral("INSERT INTO Prdn2 (ReportId, Id1, DocDate, DocNo, PrdId, PrdName, OpStk, RctQty, Qty, "
                                   "Rate, BOMQty) SELECT ?, 0, SP.DocDate, %1, D.PrdId, COALESCE(P.PrdName, ''), 0, 0, D.Qty, "
                                   "D.Rate, 0 ")
                        .arg(kDocNo)
                        + from + more + QStringLiteral(" ORDER BY ") + kLineOrder,
                    p))
            return false;
    }

    // The stock lying with the party at the from-date, by the party-stock rule, for every product at once.
    {
        db::Error e;
        const QHash<qint64, double> stock = GetPartyStockBalanceAll(books, c.from, c.to, QStringLiteral("Op"), c.partyId, &e);
        if (e)
            return w.fail(e);
        const QList<db::Row> issued = w.work().all(
            QStringLiteral("SELECT DISTINCT PrdId FROM Prdn2 WHERE ReportId = ?"), {run}, &e);
        if (e)
            return w.fail(e);
        for (const db::Row& r : issued) {
            const double qty = stock.value(r.value(0).toLongLong());
            if (qty != 0 && w.work().exec(QStringLiteral("UPDATE Prdn2 SET OpStk = ?, RctQty = ? WHERE ReportId = ? AND PrdId = ?"),
                                          {qty, qty, run, r.value(0)}, &e)
                                < 0)
                return w.fail(e);
        }
        if (!w.step())
            return false;
    }

    // What the bills call for, per input: the sum over the run's receipt rows, and the last row.
    if (!w.exec(QStringLiteral("CREATE TEMP TABLE PrdnNeed (PrdId INTEGER PRIMARY KEY, Need REAL, LastId1 INTEGER, "
                               "First INTEGER)")))
        return false;
    if (!w.exec(QStringLiteral("INSERT INTO temp.PrdnNeed (PrdId, Need, LastId1, First) SELECT B2.IPPrdId, "
                               "SUM(R.Qty * B2.IPQty / CASE WHEN B1.OpQty = 0 THEN 1 ELSE B1.OpQty END), "
                               "MAX(R.Id1), MIN(R.Id1 * 1000000 + B2.SrNo) "
                               "FROM main.Prdn1 R JOIN ")
                    + bills + QStringLiteral(" AND B1.OPPrdId = R.PrdId AND R.ReportId = ? GROUP BY B2.IPPrdId"),
                db::Params{} << billParams << run))
        return false;
    // onto the input's first row of the run ...
    if (!w.exec(QStringLiteral("UPDATE Prdn2 SET BOMQty = BOMQty + (SELECT Need FROM temp.PrdnNeed N WHERE N.PrdId = Prdn2.PrdId), "
                               "Id1 = (SELECT LastId1 FROM temp.PrdnNeed N WHERE N.PrdId = Prdn2.PrdId) "
                               "WHERE rowid IN (SELECT MIN(rowid) FROM Prdn2 WHERE ReportId = ? GROUP BY PrdId) "
                               "AND PrdId IN (SELECT PrdId FROM temp.PrdnNeed)"),
                {run}))
        return false;
    // ... or onto a row of its own when it was not issued.
    if (!w.exec(QStringLiteral("INSERT INTO Prdn2 (ReportId, Id1, DocDate, DocNo, PrdId, PrdName, Qty, BOMQty) "
                               "SELECT ?, N.LastId1, ?, ' ', N.PrdId, COALESCE(P.PrdName, ''), 0, N.Need "
                               "FROM temp.PrdnNeed N LEFT JOIN m.PrdMst P ON P.PrdId = N.PrdId "
                               "WHERE NOT EXISTS (SELECT 1 FROM Prdn2 X WHERE X.ReportId = ? AND X.PrdId = N.PrdId) "
                               "ORDER BY N.First"),
                {run, iso(c.from), run}))
        return false;
    return w.exec(QStringLiteral("DROP TABLE temp.PrdnNeed"));
}

ReportRequest PrdnReport(const Books& books, const reportrun::ReportRun& run, const PrdnChoice& c, bool detail,
                         const QString& partyName)
{
    ReportRequest r;
    r.reportFile = books.appPath + (detail ? QStringLiteral("\\RptPrdn.rpt") : QStringLiteral("\\RptPrdnSum.rpt"));
    AddCompanyHeading(books, CompanyHeading::A, r);
    const QString from = c.from.toString(QStringLiteral("dd-MMM-yyyy")), to = c.to.toString(QStringLiteral("dd-MMM-yyyy"));
    r.formulas[6] = c.partyId != 0
        ? QStringLiteral("RptHdng= 'Production report from ") + from + QStringLiteral(" to ") + to + QStringLiteral(" for ")
            + partyName + u'\''
        : QStringLiteral("RptHdng= 'Production report in house from ") + from + QStringLiteral(" to ") + to + u'\'';
    r.selectionFormula = run.selection(0);
    r.dataFiles[0] = books.workFile;
    r.subreports[QStringLiteral("Consume")] = {run.selection(1), {{0, books.workFile}}};
    return r;
}

QList<reportrun::WorkTable> PrdVarTables()
{
    return {{QStringLiteral("TmpPrdVar"), QStringLiteral("TmpId")}};
}

bool FillPrdVar(reportrun::RunWriter& w, const PrdVarChoice& c)
{
    const Books& books = w.books();
    w.setSteps(1);
    db::Params p{w.runId()};
    QString filter;
    if (c.byBatch) {
        filter = QStringLiteral("AND trim(D.SPDetExt) = ? COLLATE NOCASE");
        p << c.batchNo.trimmed();
    } else {
        const QDate first(c.from.year(), c.from.month(), 1), afterLast = QDate(c.to.year(), c.to.month(), 1).addMonths(1);
        filter = QStringLiteral("AND SP.DocDate >= ? AND SP.DocDate < ?");
        p << iso(first) << iso(afterLast);
    }
    if (c.productId != 0) {
        filter += QStringLiteral(" AND B.OPPrdId = ?");
        p << c.productId;
    }
    p << books.newId << books.oldId;
    // Each production line of a document with a bill; the type decides which columns it fills.
    // A type 2 row measures the line against its bill's first line of that input.
    const QString sql = QStringLiteral(
        "INSERT INTO TmpPrdVar (TmpId, Type, DocDate, BatchNo, OPPrdId, QtyPrd, QtyRej, NetQty, RejPer, IPPrdId, QtyCon, "
        "QtyBom, Variance) "
        "SELECT ?, T, DocDate, BatchNo, OPPrdId, QtyPrd, QtyRej, QtyPrd - QtyRej, "
        "CASE WHEN T = 1 THEN 100 * QtyRej / CASE WHEN QtyPrd = 0 THEN 1 ELSE QtyPrd END ELSE 0 END, "
        "IPPrdId, QtyCon, QtyBom, QtyBom - QtyCon FROM ("
        "SELECT CASE WHEN SP.DocId IN (180, 182) THEN 1 ELSE 2 END AS T, SP.DocDate AS DocDate, D.SPDetExt AS BatchNo, "
        "D.SPDetId AS LineId, "
        "CASE WHEN SP.DocId IN (180, 182) THEN B.OPPrdId ELSE 0 END AS OPPrdId, "
        "CASE WHEN SP.DocId IN (180, 182) THEN D.Qty1 ELSE 0 END AS QtyPrd, "
        "CASE WHEN SP.DocId IN (180, 182) THEN D.Qty2 ELSE 0 END AS QtyRej, "
        "CASE WHEN SP.DocId IN (180, 182) THEN 0 ELSE D.PrdId END AS IPPrdId, "
        "CASE WHEN SP.DocId IN (180, 182) THEN 0 ELSE D.Qty END AS QtyCon, "
        "CASE WHEN SP.DocId IN (180, 182) THEN 0 ELSE "
        "  (CASE WHEN D.Qty1 = 0 THEN 1 ELSE D.Qty1 END) "
        "  * (SELECT X.IPQty FROM m.BOM2 X WHERE X.BOM1Id = B.BOM1Id AND X.IPPrdId = D.PrdId ORDER BY X.SrNo, X.BOM2Id LIMIT 1) "
        "  / (CASE WHEN B.OpQty = 0 THEN 1 ELSE B.OpQty END) END AS QtyBom "
        "FROM y.SP SP JOIN y.SPDet D ON D.SPId = SP.SPId JOIN m.BOM1 B ON B.BOM1Id = SP.File1Id "
        "WHERE SP.DocId IN (179, 180, 181, 182) %1 AND SP.NewID = ? AND SP.OldId = ? AND D.PrdId <> 0 AND ("
        "  (SP.DocId IN (180, 182) AND B.OPPrdId = D.PrdId AND EXISTS (SELECT 1 FROM m.BOM2 X WHERE X.BOM1Id = B.BOM1Id)) "
        "  OR (SP.DocId IN (179, 181) AND EXISTS (SELECT 1 FROM m.BOM2 X WHERE X.BOM1Id = B.BOM1Id AND X.IPPrdId = D.PrdId)))"
        ") ORDER BY BatchNo, DocDate, LineId")
                            .arg(filter);
    return w.exec(sql, p);
}

ReportRequest PrdVarReport(const Books& books, const reportrun::ReportRun& run)
{
    ReportRequest r;
    r.reportFile = books.appPath + QStringLiteral("\\RptPrdVar.rpt");
    AddCompanyHeading(books, CompanyHeading::A, r);
    r.selectionFormula = run.selection(0);
    r.dataFiles[0] = books.workFile;
    r.dataFiles[1] = books.masterFile;
    r.dataFiles[2] = books.masterFile;
    return r;
}

} // namespace prdnreport
