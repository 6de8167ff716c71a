/*
 * Fills the work tables of the production reports for one run and builds the report requests that
 * print them. Each FillX writes through a RunWriter with SQL over the year file (schema y.), the
 * master file (m.) and temporary tables; the matching XReport then points a template at the run's
 * rows through run.selection, so the fill must come first. The anonymous-namespace helpers build
 * shared FROM clauses and append their values to a db::Params in placeholder order, so a caller
 * appends its own values only after calling them. FillPrdn and FillMr use temporary tables that
 * their last steps drop.
 */
#include "reports/production/productionreports.h"

#include "core/queries.h"
#include "core/stock.h"
#include "core/stockcommon.h"

namespace prdnreport {

namespace {

// Qt::ISODate writes the form yyyy-MM-dd; every date bound into the SQL below goes through here.
QString iso(const QDate& d)
{
    return d.toString(Qt::ISODate);
}

// The lines of a kind list of the books' company and year (SP as SP, SPDet as D) and the
// conditions the dialog chose; `params` gets their values in order.
QString productionLines(const Books& books, const QString& kinds, const QString& more, db::Params& params)
{
    // The company and year ids are appended here because their two placeholders come first in the
    // returned clause; `kinds` and `more` are spliced in as text and bind nothing.
    params << books.newId << books.oldId;
    // The LEFT JOIN keeps a line whose product is missing from PrdMst; callers COALESCE its name
    // to ''.
    return QStringLiteral("FROM y.SP SP JOIN y.SPDet D ON D.SPId = SP.SPId LEFT JOIN m.PrdMst P ON P.PrdId = D.PrdId "
                          "WHERE SP.NewID = ? AND SP.OldId = ? AND SP.DocId IN (%1) %2 ")
        .arg(kinds, more);
}

// The document number as the report prints it: the prefix and the number.
const QString kDocNo = QStringLiteral("COALESCE(SP.DocPref, '') || COALESCE(SP.DocNo, 0)");
// Date, then document, then serial, then line id as the last tie-break, so row_number numbering is
// the same on every run.
const QString kLineOrder = QStringLiteral("SP.DocDate, SP.SPId, D.SrNo, D.SPDetId");

} // namespace

// Both tables are keyed by ReportId, which each fill sets to the run id.
QList<reportrun::WorkTable> PrdnTables()
{
    return {{QStringLiteral("Prdn1"), QStringLiteral("ReportId")}, {QStringLiteral("Prdn2"), QStringLiteral("ReportId")}};
}

// The steps must run in this order: Prdn1 has to hold the receipts before the bill totals read it,
// and the issue rows have to exist before the requirement is folded onto the first row of each
// input.
bool FillPrdn(reportrun::RunWriter& w, const PrdnChoice& c)
{
    const Books& books = w.books();
    const qint64 run = w.runId();
    w.setSteps(8);

    // The period and the party narrow receipts and issues alike.
    QString period = QStringLiteral("AND SP.DocDate >= ? AND SP.DocDate < ?");
    // The end bound is exclusive at the day after c.to, so lines dated on c.to are included.
    db::Params periodParams{iso(c.from), iso(c.to.addDays(1))};
    // A partyId of 0 leaves the party open.
    if (c.partyId != 0) {
        period += QStringLiteral(" AND SP.Act1Id = ?");
        periodParams << c.partyId;
    }
    // The bills of materials that count: the company's, of the product, dated on or before the from-date.
    const QString bills = QStringLiteral("m.BOM1 B1 JOIN m.BOM2 B2 ON B2.BOM1Id = B1.BOM1Id "
                                         "WHERE B1.NewId = ? AND B1.DocDate <= ?");
    // The bills are taken as of the from-date, not the to-date.
    const db::Params billParams{books.newId, iso(c.from)};

    // Receipts, numbered in date order. What entered the store: a receipt line's accepted
    // quantity; the single line of a receipt with a bill holds it as its quantity.
    w.setLabel(QStringLiteral("Processing Reciept"));
    {
        // run binds the first ? of the SELECT (ReportId); the helper then adds the two ids, then
        // the period values, then the product, matching the placeholder order of the final text.
        db::Params p{run};
        QString more = period;
        const QString from = productionLines(books, QStringLiteral("180, 182"), {}, p);
        p << periodParams;
        if (c.productId != 0) {
            more += QStringLiteral(" AND D.PrdId = ?");
            p << c.productId;
        }
        // Id1 numbers the receipt rows from 1 in kLineOrder; the bill step takes each product's
        // lowest and highest Id1. A line of kind 182 supplies D.Qty, the other kind D.Qty3.
        if (!w.execSorting(QStringLiteral("INSERT INTO Prdn1 (ReportId, Id1, DocDate, DocNo, PrdId, PrdName, Qty, Rate) "
                                   "SELECT ?, row_number() OVER (ORDER BY %1), SP.DocDate, %2, D.PrdId, "
                                   "COALESCE(P.PrdName, ''), CASE WHEN SP.DocId = 182 THEN D.Qty ELSE D.Qty3 END, D.Rate ")
                        .arg(kLineOrder, kDocNo)
                        + from + more + QStringLiteral(" ORDER BY ") + kLineOrder,
                    p))
            return false;
    }

    // Issues, in date order (the first issue row of a product collects its requirement).
    w.setLabel(QStringLiteral("Processing Issue"));
    {
        db::Params p{run};
        QString more = period;
        const QString from = productionLines(books, QStringLiteral("179, 181"), {}, p);
        p << periodParams;
        if (c.productId != 0) {
            // With a product chosen, issues are narrowed to the inputs of that product's bills,
            // not to the product itself; billParams come before productId because the subquery's
            // NewId and DocDate placeholders precede OPPrdId.
            more += QStringLiteral(" AND D.PrdId IN (SELECT B2.IPPrdId FROM ") + bills + QStringLiteral(" AND B1.OPPrdId = ?)");
            p << billParams << c.productId;
        }
        // Id1, OpStk, RctQty and BOMQty start at 0 and are set by the later steps.
        if (!w.execSorting(QStringLiteral("INSERT INTO Prdn2 (ReportId, Id1, DocDate, DocNo, PrdId, PrdName, OpStk, RctQty, Qty, "
                                   "Rate, BOMQty) SELECT ?, 0, SP.DocDate, %1, D.PrdId, COALESCE(P.PrdName, ''), 0, 0, D.Qty, "
                                   "D.Rate, 0 ")
                        .arg(kDocNo)
                        + from + more + QStringLiteral(" ORDER BY ") + kLineOrder,
                    p))
            return false;
    }

    // The stock lying with the party at the from-date, by the party-stock rule, for every product at once.
    {
        // The stock query is built apart and carries its own error; a failed build ends the fill
        // through w.fail.
        const StockFigureQuery stock = PartyStockBalanceQuery(books, c.from, c.to, QStringLiteral("Op"), c.partyId,
                                                              QStringLiteral("y."));
        if (stock.error)
            return w.fail(stock.error);
        // stock.sql(p) appends the figure's values before run is appended, which matches the
        // UPDATE's placeholder order.
        db::Params p;
        const QString figures = stock.sql(p);
        p << run;
        // Every issue row of a product gets the same figure in both OpStk and RctQty; products
        // with a zero figure, and products with no issue row, are left at 0.
        if (!w.exec(QStringLiteral("UPDATE Prdn2 SET OpStk = S.Qty, RctQty = S.Qty FROM (") + figures
                        + QStringLiteral(") S WHERE Prdn2.ReportId = ? AND Prdn2.PrdId = S.PrdId AND S.Qty <> 0"),
                    p))
            return false;
    }

    // What the bills call for, per input: the sum over the run's receipt rows, and the last row.
    // The receipts are added up per product first, so each product's bill is read once, not once
    // per receipt line.
    w.setLabel(QStringLiteral("Processing BOM"));
    // PrdnNeed holds one row per input. The UPDATE that follows adds Need to the input's first
    // issue row (lowest rowid) and sets its Id1 to LastId1; an input with no issue row gets a row
    // of its own dated at the from-date, inserted in First order.
    if (!w.exec(QStringLiteral("CREATE TEMP TABLE PrdnNeed (PrdId INTEGER PRIMARY KEY, Need REAL, LastId1 INTEGER, "
                               "First INTEGER)")))
        return false;
    // R sums each output's receipts and keeps its lowest and highest Id1. Need is receipts x IPQty
    // / OpQty, with an OpQty of 0 taken as 1: 50 received of a bill that makes 10 from 4 gives 50
    // x 4 / 10 = 20. First orders by the first receipt row, then the bill line serial, while SrNo
    // stays below 1000000.
    if (!w.exec(QStringLiteral("INSERT INTO temp.PrdnNeed (PrdId, Need, LastId1, First) SELECT B2.IPPrdId, "
                               "SUM(R.Qty * B2.IPQty / CASE WHEN B1.OpQty = 0 THEN 1 ELSE B1.OpQty END), "
                               "MAX(R.LastId1), MIN(R.FirstId1 * 1000000 + B2.SrNo) "
                               "FROM (SELECT PrdId, SUM(Qty) AS Qty, MAX(Id1) AS LastId1, MIN(Id1) AS FirstId1 FROM main.Prdn1 "
                               "WHERE ReportId = ? GROUP BY PrdId) R JOIN ")
                    + bills + QStringLiteral(" AND B1.OPPrdId = R.PrdId GROUP BY B2.IPPrdId"),
                db::Params{} << run << billParams))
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
    // The temp table is dropped only after the UPDATE and INSERT above have read it; otherwise the
    // CREATE of the next run would fail on the existing table.
    return w.exec(QStringLiteral("DROP TABLE temp.PrdnNeed"));
}

// detail picks the detail or the summary template; both read the work file, the main part through
// selection 0 and the Consume subreport through selection 1.
ReportRequest PrdnReport(const Books& books, const reportrun::ReportRun& run, const PrdnChoice& c, bool detail,
                         const QString& partyName)
{
    ReportRequest r;
    r.reportFile = books.appPath + (detail ? QStringLiteral("\\RptPrdn.rpt") : QStringLiteral("\\RptPrdnSum.rpt"));
    AddCompanyHeading(books, CompanyHeading::A, r);
    const QString from = c.from.toString(QStringLiteral("dd-MMM-yyyy")), to = c.to.toString(QStringLiteral("dd-MMM-yyyy"));
    // With no party the heading reads in house and leaves partyName out.
    r.formulas[6] = c.partyId != 0
        ? QStringLiteral("RptHdng= 'Production report from ") + from + QStringLiteral(" to ") + to + QStringLiteral(" for ")
            + partyName + u'\''
        : QStringLiteral("RptHdng= 'Production report in house from ") + from + QStringLiteral(" to ") + to + u'\'';
    r.selectionFormula = run.selection(0);
    r.dataFiles[0] = books.workFile;
    r.subreports[QStringLiteral("Consume")] = {run.selection(1), {{0, books.workFile}}, {}};
    return r;
}

QList<reportrun::WorkTable> PrdVarTables()
{
    return {{QStringLiteral("TmpPrdVar"), QStringLiteral("TmpId")}};
}

// Writes one TmpPrdVar statement; the batch filter and the month filter exclude each other.
bool FillPrdVar(reportrun::RunWriter& w, const PrdVarChoice& c)
{
    const Books& books = w.books();
    w.setSteps(1);
    db::Params p{w.runId()};
    QString filter;
    if (c.byBatch) {
        // The batch number is matched trimmed on both sides and without regard to case.
        filter = QStringLiteral("AND trim(D.SPDetExt) = ? COLLATE NOCASE");
        p << c.batchNo.trimmed();
    } else {
        // The period is widened to whole months: a choice running from the 15th of one month to
        // the 10th of two months later covers all three of those months.
        const QDate first(c.from.year(), c.from.month(), 1), afterLast = QDate(c.to.year(), c.to.month(), 1).addMonths(1);
        filter = QStringLiteral("AND SP.DocDate >= ? AND SP.DocDate < ?");
        p << iso(first) << iso(afterLast);
    }
    if (c.productId != 0) {
        filter += QStringLiteral(" AND B.OPPrdId = ?");
        p << c.productId;
    }
    // The ids come after the filter values because the %1 filter sits before SP.NewID in the text.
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
    // T is 1 for lines of kinds 180 and 182 and 2 for the others. For T 1, RejPer = 100 x QtyRej /
    // QtyPrd, with 0 produced taken as 1: 200 produced and 10 rejected gives 5. For T 2, QtyBom =
    // Qty1 (0 as 1) x IPQty / OpQty of the document's File1Id bill, and Variance = QtyBom -
    // QtyCon. A line is kept only when that bill has lines: for T 1 only when its product is the
    // bill's output, for T 2 only when its product is one of the bill's inputs.
    return w.exec(sql, p);
}

// Data files 1 and 2 both point at the master file.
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

QList<reportrun::WorkTable> ConsTables()
{
    return {{QStringLiteral("Cons"), QStringLiteral("ConsId")}};
}

// Placeholders bind in the order run, the helper's two ids, the period, then the product.
bool FillCons(reportrun::RunWriter& w, const ConsChoice& c)
{
    w.setSteps(1);
    db::Params p{w.runId()};
    QString more = QStringLiteral("AND SP.DocDate >= ? AND SP.DocDate < ?");
    const QString from = productionLines(w.books(), QStringLiteral("179, 130"), {}, p);
    p << iso(c.from) << iso(c.to.addDays(1));
    if (c.productId != 0) {
        more += QStringLiteral(" AND D.PrdId = ?");
        p << c.productId;
    }
    // The rate: the newest ledger row of the product on or before the document's day (an index seek).
    // The period's lines are sorted into the report's order in a small cache, which sorts them faster.
    return w.execSorting(QStringLiteral("INSERT INTO Cons (ConsId, Date, number, PrdId, Qty, Rate) "
                                        "SELECT ?, SP.DocDate, %1, D.PrdId, D.Qty, COALESCE((SELECT W.WTRate FROM y.WTRate W "
                                        "WHERE W.NewID = SP.NewID AND W.PrdId = D.PrdId AND W.WTDate <= SP.DocDate "
                                        "ORDER BY W.WTDate DESC LIMIT 1), 0) ")
                             .arg(kDocNo)
                             + from + more + QStringLiteral(" ORDER BY ") + kLineOrder,
                         p);
}

// detail picks RptCons or RptConsSum; data files 1 to 3 all point at the master file.
ReportRequest ConsReport(const Books& books, const reportrun::ReportRun& run, const ConsChoice& c, bool detail)
{
    ReportRequest r;
    r.reportFile = books.appPath + (detail ? QStringLiteral("\\RptCons.rpt") : QStringLiteral("\\RptConsSum.rpt"));
    AddCompanyHeading(books, CompanyHeading::B, r);
    r.formulas[7] = QStringLiteral("RptTitle='Consumption report from ") + c.from.toString(QStringLiteral("dd-MMM-yyyy"))
        + QStringLiteral(" To ") + c.to.toString(QStringLiteral("dd-MMM-yyyy")) + u'\'';
    r.selectionFormula = run.selection(0);
    r.dataFiles[0] = books.workFile;
    for (int i = 1; i <= 3; ++i)
        r.dataFiles[i] = books.masterFile;
    return r;
}

// No work table is used: the selection formula reads the year file's documents directly, by the
// inclusive period, docId and the books' ids.
ReportRequest BomRegisterReport(const Books& books, int docId, const QDate& from, const QDate& to)
{
    ReportRequest r;
    r.reportFile = books.appPath + QStringLiteral("\\RptIsuRecProdBom.rpt");
    // The template's date() function takes year, month and day as separate arguments, hence the
    // yyyy,MM,dd form.
    const auto day = [](const QDate& d) { return d.toString(QStringLiteral("yyyy,MM,dd")); };
    r.selectionFormula = QStringLiteral("{Sp.DocDate} >= date(") + day(from) + QStringLiteral(")and {Sp.DocDate} <= date(")
        + day(to) + QStringLiteral(") and {SP.DocId} = ") + QString::number(docId) + QStringLiteral(" and {SP.NewId} = ")
        + QString::number(books.newId) + QStringLiteral(" and {SP.OldId} = ") + QString::number(books.oldId);
    AddCompanyHeading(books, CompanyHeading::C, r);
    const QString period = from.toString(QStringLiteral("dd-MMM-yyyy")) + QStringLiteral(" To ")
        + to.toString(QStringLiteral("dd-MMM-yyyy"));
    // docId 181 gets the issue heading; any other docId gets the receive heading.
    r.formulas[5] = QStringLiteral("RptHead='")
        + (docId == 181 ? QStringLiteral("Issue to Production (Bom) Report ") : QStringLiteral("Recive From Production (Bom) Report "))
        + period + u'\'';
    r.dataFiles[0] = books.yearFile;
    r.dataFiles[1] = books.yearFile;
    for (int i = 2; i <= 4; ++i)
        r.dataFiles[i] = books.masterFile;
    return r;
}

QString BomRegisterFile(const Books& books, const QString& typedName)
{
    // The typed name is used as given, inside the application folder, with .Txt added.
    return books.appPath + u'\\' + typedName + QStringLiteral(".Txt");
}

Message ConsFailure(const db::Error& e)
{
    // An error number of -1 is reported under stockdetail::kOwnSource, any other number under
    // SQLite.
    const QString source = e.number == -1 ? stockdetail::kOwnSource : QStringLiteral("SQLite");
    return {e.description + u' ' + source + u' ' + QString::number(e.number), MsgInformation,
            QStringLiteral("Error detected")};
}

Message BomRegisterFailure(const db::Error& e)
{
    // The critical message joins the error number, its description and the support closing text.
    return {QStringLiteral("Vantrel library detected following error.\n\n") + QString::number(e.number) + u' ' + e.description
                + QStringLiteral("\n\n") + SupportClosingText(),
            MsgCritical, QStringLiteral("Vantrel internal error(Printing)")};
}

QList<reportrun::WorkTable> MrTables()
{
    // Both tables are keyed by RptId, which FillMr sets to the run id.
    return {{QStringLiteral("MR1"), QStringLiteral("RptId")}, {QStringLiteral("MR2"), QStringLiteral("RptId")}};
}

namespace {

// `?, ?, ?` for the ids, which go into `params`.
QString idList(const QList<qint64>& ids, db::Params& params)
{
    // Callers call this only with a non-empty list, because an empty one yields empty text and the
    // IN clause would have nothing in it.
    QStringList marks;
    for (qint64 id : ids) {
        marks << QStringLiteral("?");
        params << id;
    }
    return marks.join(QStringLiteral(", "));
}

// The documents a reconciliation sets against the bills (SP as SP, SPDet as D); `y` names the
// year file's schema ("y." or empty).
QString mrLines(const Books& books, const MrChoice& c, const QString& y, db::Params& params)
{
    // The `y` prefix lets MrHasLines query books.year on its own, with an empty prefix, while
    // FillMr reaches the same tables as y.SP and y.SPDet.
    QString sql = QStringLiteral("FROM %1SP SP JOIN %1SPDet D ON D.SPId = SP.SPId WHERE SP.NewID = ? AND SP.OldId = ? "
                                 "AND SP.DocDate >= ? AND SP.DocDate < ? ")
                      .arg(y);
    params << books.newId << books.oldId << iso(c.from) << iso(c.to.addDays(1));
    // For a party: the kinds 199, 165 and 161 posted to that party. In house: the kinds 180 and
    // 182, narrowed to the chosen outputs only when some are given.
    if (!c.inHouse) {
        sql += QStringLiteral("AND SP.DocId IN (199, 165, 161) AND SP.Act1Id = ? ");
        params << c.partyId;
    } else {
        sql += QStringLiteral("AND SP.DocId IN (180, 182) ");
        if (!c.outputs.isEmpty())
            sql += QStringLiteral("AND D.PrdId IN (") + idList(c.outputs, params) + QStringLiteral(") ");
    }
    return sql;
}

} // namespace

QList<qint64> MrGroupProducts(const Books& books, qint64 main, qint64 sub, db::Error* error)
{
    QList<qint64> ids;
    db::Error e;
    // A main group of 0 gives an empty list; when a sub group is given, it is used instead of the
    // main group.
    if (main != 0) {
        const QList<db::Row> rows = sub != 0
            ? books.masters.all(QStringLiteral("SELECT PrdId FROM PrdMst WHERE PrdGrpId = ? ORDER BY PrdId"), {sub}, &e)
            : books.masters.all(QStringLiteral("SELECT P.PrdId FROM PrdMst P JOIN PrdGrpMst G ON G.PrdGrpId = P.PrdGrpId "
                                               "WHERE G.PrdGrpMnId = ? ORDER BY P.PrdId"),
                                {main}, &e);
        for (const db::Row& r : rows)
            ids << r.value(0).toLongLong();
    }
    if (error)
        *error = e;
    // On an error the list comes back empty and the error goes to `error` when one is given.
    return e ? QList<qint64>{} : ids;
}

bool MrHasLines(const Books& books, const MrChoice& c, db::Error* error)
{
    db::Params p;
    const QString from = mrLines(books, c, {}, p);
    db::Error e;
    // EXISTS stops at the first matching line. A false result also comes from an error, so a
    // caller reads `error` to tell the two apart.
    const QVariant v = books.year.scalar(QStringLiteral("SELECT EXISTS (SELECT 1 ") + from + u')', p, &e);
    if (error)
        *error = e;
    return !e && v.toBool();
}

// MRLine takes the lines and MRIn the inputs of their bills. MR1 then gets one row per input, with
// today's date, the newest type '1' purchase rate on or before the from-date (0 when there is
// none), and QtyRet NULL in house or 0 for a party. The stock figures fill MR1, and MR2 pairs each
// input with each line that consumes it.
bool FillMr(reportrun::RunWriter& w, const MrChoice& c)
{
    const Books& books = w.books();
    const qint64 run = w.runId();
    w.setSteps(7);

    // The lines, in date order.
    {
        db::Params p;
        const QString from = mrLines(books, c, QStringLiteral("y."), p);
        // Ord keeps the line order for MR2's final ORDER BY, since this CREATE ... AS SELECT sorts
        // nothing itself.
        if (!w.exec(QStringLiteral("CREATE TEMP TABLE MRLine AS SELECT row_number() OVER (ORDER BY %1) AS Ord, SP.DocId AS DocId, "
                                   "SP.DocDate AS DocDate, trim(COALESCE(SP.DocPref, '')) || COALESCE(SP.DocNo, 0) AS DocNo, "
                                   "SP.Act1Id AS ActId, D.PrdId AS PrdId, D.Qty AS Qty, D.Qty2 AS Qty2, D.Rate AS Rate, "
                                   "D.UnitId AS UnitId ")
                            .arg(kLineOrder)
                        + from,
                    p))
            return false;
    }
    // The inputs of the bills of the line products up to the from-date.
    {
        // The bills are limited to the company, the books' location and dates up to the from-date;
        // the inputs are narrowed only in house and only when some are chosen.
        db::Params p{books.newId, books.locId, iso(c.from)};
        QString sql = QStringLiteral("CREATE TEMP TABLE MRIn AS SELECT DISTINCT B2.IPPrdId AS PrdId FROM m.BOM1 B1 "
                                     "JOIN m.BOM2 B2 ON B2.BOM1Id = B1.BOM1Id WHERE B1.NewId = ? AND B1.LocId = ? "
                                     "AND B1.DocDate <= ? AND B1.OPPrdId IN (SELECT PrdId FROM temp.MRLine)");
        if (c.inHouse && !c.inputs.isEmpty())
            sql += QStringLiteral(" AND B2.IPPrdId IN (") + idList(c.inputs, p) + u')';
        if (!w.exec(sql, p))
            return false;
    }
    // One MR1 row per input; the stock figures follow.
    if (!w.exec(QStringLiteral("INSERT INTO MR1 (RptId, DocType, DocId, DocDate, DocNo, PartyName, PrdName, PrdId, GrpId, "
                               "GrpMnId, QtyOp, QtyRct, QtyCns, QtyRet, Rate, Weight, Unit, QtyCls) "
                               "SELECT ?, 0, 0, ?, ' ', ' ', COALESCE(P.PrdName, ''), I.PrdId, COALESCE(P.PrdGrpId, 0), "
                               "COALESCE(G.PrdGrpMnId, 0), 0, 0, 0, %1, "
                               "COALESCE((SELECT R.PurRate FROM m.PrtyWRate R WHERE R.NewID = ? AND R.PrdId = I.PrdId "
                               "AND R.RateType = '1' AND R.RateDate <= ? ORDER BY R.RateDate DESC, R.PrtyWRateId DESC LIMIT 1), 0), "
                               "0, COALESCE(U.UnitSName, ''), 0 "
                               "FROM temp.MRIn I LEFT JOIN m.PrdMst P ON P.PrdId = I.PrdId "
                               "LEFT JOIN m.PrdGrpMst G ON G.PrdGrpId = P.PrdGrpId LEFT JOIN m.UnitMst U ON U.UnitId = P.PrdUnit1Id "
                               "ORDER BY I.PrdId")
                    .arg(c.inHouse ? QStringLiteral("NULL") : QStringLiteral("0")),
                {run, iso(QDate::currentDate()), books.newId, iso(c.from)}))
        return false;

    // The stock of every product at once, by the grouped forms of the stock rules: one statement.
    {
        // In house the figures are opening stock (OP), receipts over the period (REC) and closing
        // stock (CL); for a party they are the party's balances and movement, with a fourth
        // figure, ISS, that goes to QtyRet.
        QList<StockFigureQuery> figures;
        if (c.inHouse)
            figures = {OpenCloseStockQuery(books, c.from, c.from, QStringLiteral("OP"), QStringLiteral("y.")),
                       MovementQtyQuery(books, c.from, c.to, QStringLiteral("REC"), QStringLiteral("y.")),
                       OpenCloseStockQuery(books, c.from, c.to, QStringLiteral("CL"), QStringLiteral("y."))};
        else
            figures = {PartyStockBalanceQuery(books, c.from, c.from, QStringLiteral("OP"), c.partyId, QStringLiteral("y.")),
                       PartyStockMovementQuery(books, c.from, c.to, QStringLiteral("REC"), c.partyId, QStringLiteral("y.")),
                       PartyStockBalanceQuery(books, c.from, c.to, QStringLiteral("CL"), c.partyId, QStringLiteral("y.")),
                       MovementQtyQuery(books, c.from, c.to, QStringLiteral("ISS"), QStringLiteral("y."))};
        // Figure F of a product alone in its TOTAL: the figure itself, or 0 where it has none.
        db::Params p;
        QStringList arms;
        // Each arm is tagged with its index F, and its sql(p) appends its values in arm order; run
        // goes last for the final WHERE.
        for (qsizetype f = 0; f < figures.size(); ++f) {
            if (figures[f].error)
                return w.fail(figures[f].error);
            arms << QStringLiteral("SELECT %1 AS F, PrdId, Qty FROM (%2)").arg(f).arg(figures[f].sql(p));
        }
        p << run;
        // TOTAL gives 0.0 rather than NULL when a product has no value for a figure. MR1 rows
        // whose product appears in none of the arms keep the values from the insert.
        if (!w.exec(QStringLiteral("UPDATE MR1 SET QtyOp = S.F0, QtyRct = S.F1, QtyCls = S.F2%1 FROM (SELECT PrdId, "
                                   "TOTAL(CASE WHEN F = 0 THEN Qty END) AS F0, TOTAL(CASE WHEN F = 1 THEN Qty END) AS F1, "
                                   "TOTAL(CASE WHEN F = 2 THEN Qty END) AS F2, TOTAL(CASE WHEN F = 3 THEN Qty END) AS F3 "
                                   "FROM (%2) GROUP BY PrdId) S WHERE MR1.RptId = ? AND MR1.PrdId = S.PrdId")
                        .arg(c.inHouse ? QString() : QStringLiteral(", QtyRet = S.F3"), arms.join(QStringLiteral(" UNION ALL "))),
                    p))
            return false;
    }

    // Per input and line, the newest bill of the line's product up to the from-date that lists
    // the input (its first line of it) gives the ratio.
    const QString ratio = QStringLiteral("(CASE WHEN K1.OpQty = 0 THEN NULL ELSE K2.IPQty / K1.OpQty END)");
    // For a party, kind 199 lines count as rejections and all other lines as dispatches; in house,
    // Qty is the dispatch and Qty2 the rejection.
    const QString dsp = c.inHouse ? QStringLiteral("L.Qty") : QStringLiteral("CASE WHEN L.DocId = 199 THEN 0 ELSE L.Qty END");
    // The ratio is NULL when the bill's OpQty is 0, so consumption comes out NULL instead of a
    // division by zero; 100 dispatched against a bill of 4 per 10 gives 40.
    const QString cns = c.inHouse ? QStringLiteral("L.Qty * ") + ratio
                                  : QStringLiteral("CASE WHEN L.DocId = 199 THEN NULL ELSE L.Qty * ") + ratio + QStringLiteral(" END");
    const QString rej = c.inHouse ? QStringLiteral("L.Qty2") : QStringLiteral("CASE WHEN L.DocId = 199 THEN L.Qty ELSE 0 END");
    const QString rejCns = c.inHouse ? QStringLiteral("L.Qty2 * ") + ratio
                                     : QStringLiteral("CASE WHEN L.DocId = 199 THEN L.Qty * ") + ratio + QStringLiteral(" END");
    // The join to MRLine has no ON, so every input meets every line; the K2 join keeps a pair only
    // where the line's product has a bill up to the from-date listing that input, and takes the
    // newest such bill and its first line of the input. DocType is RPRD in house, 0 otherwise. The
    // temp tables are dropped only when the insert succeeds.
    return w.exec(QStringLiteral("INSERT INTO MR2 (MR1Id, RptId, DocType, DocId, DocDate, DocNo, PartyName, PrdName, PrdId, GrpId, "
                                 "GrpMnId, QtyDsp, QtyCns, QtyRej, QtyRejCns, Rate, Weight, Unit, QtyCls) "
                                 "SELECT X.MR1Id, ?, ?, L.DocId, L.DocDate, L.DocNo, COALESCE(A.ActName, ''), COALESCE(P.PrdName, ''), "
                                 "L.PrdId, COALESCE(P.PrdGrpId, 0), COALESCE(G.PrdGrpMnId, 0), %1, %2, %3, %4, L.Rate, 0, "
                                 "COALESCE(U.UnitSName, ''), 0 "
                                 "FROM main.MR1 X JOIN temp.MRLine L "
                                 "JOIN m.BOM2 K2 ON K2.BOM2Id = (SELECT B2.BOM2Id FROM m.BOM1 B1 JOIN m.BOM2 B2 ON B2.BOM1Id = B1.BOM1Id "
                                 "  WHERE B1.NewId = ? AND B1.LocId = ? AND B2.IPPrdId = X.PrdId AND B1.OPPrdId = L.PrdId "
                                 "  AND B1.DocDate <= ? ORDER BY B1.DocDate DESC, B1.BOM1Id DESC, B2.SrNo, B2.BOM2Id LIMIT 1) "
                                 "JOIN m.BOM1 K1 ON K1.BOM1Id = K2.BOM1Id "
                                 "LEFT JOIN m.ActMst A ON A.ActId = L.ActId LEFT JOIN m.PrdMst P ON P.PrdId = L.PrdId "
                                 "LEFT JOIN m.PrdGrpMst G ON G.PrdGrpId = P.PrdGrpId LEFT JOIN m.UnitMst U ON U.UnitId = L.UnitId "
                                 "WHERE X.RptId = ? ORDER BY X.MR1Id, L.Ord")
                      .arg(dsp, cns, rej, rejCns),
                  {run, c.inHouse ? QStringLiteral("RPRD") : QStringLiteral("0"), books.newId, books.locId, iso(c.from), run})
        && w.exec(QStringLiteral("DROP TABLE temp.MRLine")) && w.exec(QStringLiteral("DROP TABLE temp.MRIn"));
}

// inHouse and detail pick one of four templates; the Lines subreport reads the run's MR2 rows
// through selection 1.
ReportRequest MrReport(const Books& books, const reportrun::ReportRun& run, const MrChoice& c, bool detail,
                       const QString& partyName)
{
    ReportRequest r;
    r.reportFile = books.appPath
        + (c.inHouse ? (detail ? QStringLiteral("\\RptMR2.rpt") : QStringLiteral("\\RptMR2Sum.rpt"))
                     : (detail ? QStringLiteral("\\RptMR1.rpt") : QStringLiteral("\\RptMR1Sum.rpt")));
    r.selectionFormula = run.selection(0);
    AddCompanyHeading(books, CompanyHeading::B, r);
    r.formulas[5] = QStringLiteral("CompPin= '") + books.company.pin + u'\'';
    const QString from = c.from.toString(QStringLiteral("dd-MMM-yyyy")), to = c.to.toString(QStringLiteral("dd-MMM-yyyy"));
    // The in-house heading leaves partyName out.
    r.formulas[7] = c.inHouse
        ? QStringLiteral("RptHdng=' Material reconciliation In house from ") + from + QStringLiteral(" to ") + to + u'\''
        : QStringLiteral("RptHdng=' Material reconciliation for ") + partyName + QStringLiteral(" from ") + from
            + QStringLiteral(" to ") + to + u'\'';
    r.dataFiles[0] = books.workFile;
    r.dataFiles[1] = books.workFile;
    r.subreports[QStringLiteral("Lines")] = {run.selection(1), {{0, books.workFile}}, {}};
    return r;
}

} // namespace prdnreport
