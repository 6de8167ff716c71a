/*
 * Fills and reads the work tables behind the material requirement report and builds its report
 * request. A Show run writes one link's orders and schedules for the period into TrnTmp, and each
 * product still pending into TrnDetTmp with weight, rate and closing stock. An Ok run rewrites
 * TrnDet2 by walking the bills of materials of the chosen orders' pending lines, then sets weights
 * and stock there. Every row carries the run's id in TmpId, and new keys start at the key nextKey
 * reports for each table. MtrlRqmtReport then points a report layout and its subreports at this
 * run's rows.
 */
#include "reports/production/materialrequirement.h"

#include "core/stock.h"
#include "masters/bom.h"
#include "platform/text/values.h"
#include "reports/links/linklines.h"

#include <QHash>
#include <QSet>

namespace mtrlrqmt {

namespace {

QString iso(const QDate& d)
{
    // ISO text, so date columns compare as strings in SQL.
    return d.toString(Qt::ISODate);
}

// A product's weight: the number its product field 8 begins with, 0 without one.
QString weightOf(const QString& product)
{
    // product is SQL text, not a value, so the subquery can follow a column of the outer query; of
    // several field-8 rows, the one with the lowest PrdDetFldId is read.
    return QStringLiteral("COALESCE((SELECT CAST(F.PrdFldVal AS REAL) FROM m.PrdDetFld F WHERE F.PrdId = %1 "
                          "AND F.PrdFldId = 8 ORDER BY F.PrdDetFldId LIMIT 1), 0)")
        .arg(product);
}

// The closing stock at the day of every product of the run's rows of a table, by the grouped
// stock rule, through a temporary table and one update.
bool setStock(reportrun::RunWriter& w, const QString& table, const QDate& day)
{
    const db::Connection& cn = w.work();
    const qint64 run = w.runId();
    bool failed = false;
    // Closing stock of a single day: the period runs from day to day.
    const QHash<qint64, double> stock = GetOpenCloseStockAll(w.books(), day, day, QStringLiteral("CL"), &failed);
    if (failed)
        return w.fail({-1, QStringLiteral("The stock could not be read.")});
    db::Error e;
    if (cn.exec(QStringLiteral("CREATE TEMP TABLE MRStock (PrdId INTEGER PRIMARY KEY, Qty REAL)"), {}, &e) < 0)
        return w.fail(e);
    const QList<db::Row> products =
        cn.all(QStringLiteral("SELECT DISTINCT PrdId FROM main.%1 WHERE TmpId = ?").arg(table), {run}, &e);
    if (e)
        return w.fail(e);
    // Only products the stock map holds get a temp row; the update then gives every other product
    // 0. Example: product 5 with 12 in the map gets Stock 12, while product 7, missing from the
    // map, gets 0.
    for (const db::Row& r : products) {
        const qint64 prd = r.value(0).toLongLong();
        if (stock.contains(prd)
            && cn.exec(QStringLiteral("INSERT INTO temp.MRStock (PrdId, Qty) VALUES (?, ?)"), {prd, stock.value(prd)}, &e) < 0)
            return w.fail(e);
    }
    // The table name fills both %1 places, as the updated table and as the correlated reference.
    return w.exec(QStringLiteral("UPDATE main.%1 SET Stock = COALESCE((SELECT S.Qty FROM temp.MRStock S WHERE S.PrdId = %1.PrdId), 0) "
                                 "WHERE TmpId = ?")
                      .arg(table),
                  {run})
        && w.exec(QStringLiteral("DROP TABLE temp.MRStock"));
}

} // namespace

QList<reportrun::WorkTable> MtrlRqmtTables()
{
    // The Show run's work tables, each tied to the run by TmpId.
    return {{QStringLiteral("TrnTmp"), QStringLiteral("TmpId")},
            {QStringLiteral("TrnDetTmp"), QStringLiteral("TmpId")},
            {QStringLiteral("TrnDet2"), QStringLiteral("TmpId")}};
}

QList<reportrun::WorkTable> RequirementTables()
{
    // Ok rewrites only the exploded inputs; the orders and pending lines from Show stay.
    return {{QStringLiteral("TrnDet2"), QStringLiteral("TmpId")}};
}

QList<LinkChoice> SalesOrderLinks(const Books& books, db::Error* error)
{
    QList<LinkChoice> out;
    // Links of this company whose first document is of type '2' with id 1, in key order; the ids
    // go into the combo items' data.
    for (const db::Row& r : books.masters.all(QStringLiteral("SELECT AgQDefId, LinkName FROM AgQDef WHERE NewID = ? "
                                                             "AND DocType1 = '2' AND DocId1 = 1 ORDER BY AgQDefId"),
                                              {books.newId}, error))
        out << LinkChoice{r.toInt(QStringLiteral("AgQDefId")), r.text(QStringLiteral("LinkName"))};
    return out;
}

qint64 LinkIdByName(const Books& books, const QString& name, db::Error* error)
{
    // The match ignores case and outer spaces, the lowest id wins among equal names, and no match
    // reads as 0.
    return books.masters
        .scalar(QStringLiteral("SELECT AgQDefId FROM AgQDef WHERE NewID = ? AND upper(trim(LinkName)) = ? ORDER BY AgQDefId"),
                {books.newId, name.trimmed().toUpper()}, error)
        .toLongLong();
}

bool FillOrders(reportrun::RunWriter& w, const OrderChoice& c)
{
    const Books& books = w.books();
    const qint64 run = w.runId();
    w.setSteps(5);
    // The upper bound is the day after the as-on date with a strict less-than, so a document on
    // the as-on day is kept even when its DocDate text carries a time.
    const QString afterAsOn = iso(c.asOn.addDays(1));

    // The offers of the period, in date order; a schedule's marks and party are its order's.
    const qint64 trnBase = w.nextKey(QStringLiteral("TrnTmp"), QStringLiteral("TrnId")) - 1;
    if (trnBase < 0)
        return false;
    // Type '3' rows are schedules: their order is found through SPOrdSch, and their number gets
    // "Sch" between prefix and number. Type '2' rows are their own order. Missing order fields
    // fall back to empty text or 0.
    if (!w.exec(QStringLiteral(
                    "INSERT INTO TrnTmp (TrnId, TmpId, IdMark1, IdMark2, ActId, OrdNo, DocDate, LnkNew1Id) "
                    "SELECT ? + row_number() OVER (ORDER BY L.DocDate, L.LnkNew1Id), ?, COALESCE(O.IdMark1, ''), "
                    "COALESCE(O.IdMark2, ''), COALESCE(O.CNTId, 0), "
                    "COALESCE(L.DocPref, '') || CASE WHEN L.DocType = '3' THEN 'Sch' ELSE '' END || COALESCE(L.DocNo, 0), "
                    "L.DocDate, L.LnkNew1Id "
                    "FROM y.LnkNew1 L LEFT JOIN y.SPOrdSch S ON L.DocType = '3' AND S.SpOrdSchId = L.TrnId "
                    "LEFT JOIN y.SpOrd O ON O.SpOrdId = CASE WHEN L.DocType = '3' THEN S.SPOrdId ELSE L.TrnId END "
                    "WHERE L.AgQDefId = ? AND L.NewID = ? AND L.OldId = ? AND L.DocType IN ('2', '3') "
                    "AND L.DocDate >= ? AND L.DocDate < ? ORDER BY L.DocDate, L.LnkNew1Id"),
                {trnBase, run, c.agQDefId, books.newId, books.oldId, iso(c.from), afterAsOn}))
        return false;

    // Per offer and product, what it holds less what was drawn through the link up to the day;
    // a remainder below any quantity's decimals is nothing pending.
    const qint64 lineBase = w.nextKey(QStringLiteral("TrnDetTmp"), QStringLiteral("TrnDetTmpId")) - 1;
    if (lineBase < 0)
        return false;
    // The two values are appended after q's own because its WITH text comes first in the
    // statement, before the SELECT's two placeholders.
    links::LinkLinesQuery q = links::LinkLines(run, c.agQDefId, books.newId, {QString(), afterAsOn});
    q.params << lineBase << run;
    // Weight comes from field 8 and rate from the link's first-rate expression; Stock starts at 0
    // and setStock fills it for the as-on day.
    if (!w.exec(QStringLiteral("INSERT INTO TrnDetTmp (TrnDetTmpId, TrnId, TmpId, PrdId, Qty, Weight, Rate, Stock) ")
                    + q.with
                    + QStringLiteral(", Pending AS (SELECT TrnId, Offer, PrdId, FirstSr, round(Offered - Taken, 9) AS Qty FROM Lines) "
                                     "SELECT ? + row_number() OVER (ORDER BY P.TrnId, P.FirstSr, P.PrdId), P.TrnId, ?, P.PrdId, P.Qty, %1, "
                                     "%2, 0 FROM Pending P WHERE P.Qty > 0 ORDER BY P.TrnId, P.FirstSr, P.PrdId")
                          .arg(weightOf(QStringLiteral("P.PrdId")), links::FirstRateSql()),
                q.params))
        return false;
    return setStock(w, QStringLiteral("TrnDetTmp"), c.asOn);
}

QList<PendingOrder> PendingOrders(const Books& books, qint64 runId, db::Error* error)
{
    db::Error e;
    // The EXISTS keeps only orders left with a pending line.
    const QList<db::Row> rows = books.work.all(
        QStringLiteral("SELECT X.TrnId, X.OrdNo, X.DocDate, X.ActId FROM TrnTmp X WHERE X.TmpId = ? "
                       "AND EXISTS (SELECT 1 FROM TrnDetTmp D WHERE D.TrnId = X.TrnId) ORDER BY X.TrnId"),
        {runId}, &e);
    QList<PendingOrder> out;
    QHash<qint64, QString> names;
    for (const db::Row& r : rows) {
        // The loop stops at the first failed name lookup; any error gives an empty list, with the
        // error passed back.
        if (e)
            break;
        const qint64 party = r.toInt(QStringLiteral("ActId"));
        // Each party's name is read once.
        if (!names.contains(party))
            names.insert(party, books.masters.scalar(QStringLiteral("SELECT ActName FROM ActMst WHERE ActId = ?"), {party}, &e)
                                    .toString());
        out << PendingOrder{r.toInt(QStringLiteral("TrnId")), r.text(QStringLiteral("OrdNo")),
                            text::fromIso(r.text(QStringLiteral("DocDate")).left(10)), names.value(party)};
    }
    if (error)
        *error = e;
    return e ? QList<PendingOrder>{} : out;
}

bool FillRequirements(reportrun::RunWriter& w, const QList<qint64>& orders, const QDate& asOn, QList<BomCycle>* cycles)
{
    const Books& books = w.books();
    const db::Connection& cn = w.work();
    const qint64 run = w.runId();
    db::Error e;
    const qint64 lines =
        cn.scalar(QStringLiteral("SELECT COUNT(*) FROM main.TrnDetTmp WHERE TmpId = ?"), {run}, &e).toLongLong();
    if (e)
        return w.fail(e);
    // One step per pending line of the run, whichever orders are ticked, plus three.
    w.setSteps(lines + 3);
    qint64 key = w.nextKey(QStringLiteral("TrnDet2"), QStringLiteral("TrnDet2Id")) - 1;
    if (key < 0)
        return false;

    // A product's bill is the same for every line: read once.
    QHash<qint64, Bom> bills;
    // A failed read marks the run failed and returns null, which the walk turns into a false
    // return.
    auto billOf = [&](qint64 prd) -> const Bom* {
        auto it = bills.find(prd);
        if (it == bills.end()) {
            db::Error be;
            Bom b = LatestBomUpTo(books.masters, books.newId, prd, asOn, &be);
            if (be) {
                w.fail(be);
                return nullptr;
            }
            it = bills.insert(prd, b);
        }
        return &*it;
    };

    // The walk: the last row added is exploded first, so a bill's inputs are written together
    // and each branch is followed down before its siblings. A row carries the products above it
    // on its branch; an input found among them closes a circle and is not followed.
    struct Item {
        qint64 prdId;
        double qty;
        QList<qint64> branch; // from the ordered product to this one
    };
    // Orders are TrnTmp keys of this run; an order with no pending line adds nothing.
    for (const qint64 order : orders) {
        const QList<db::Row> pending = cn.all(
            QStringLiteral("SELECT TrnDetTmpId, PrdId, Qty FROM main.TrnDetTmp WHERE TmpId = ? AND TrnId = ? ORDER BY TrnDetTmpId"),
            {run, order}, &e);
        if (e)
            return w.fail(e);
        for (const db::Row& line : pending) {
            const qint64 lineId = line.toInt(QStringLiteral("TrnDetTmpId"));
            // Every row written for a line, at any depth, carries that line's TrnDetTmpId, so the
            // report joins the whole explosion to the ordered product.
            QList<Item> work{{line.toInt(QStringLiteral("PrdId")), line.toDouble(QStringLiteral("Qty")), {}}};
            work.first().branch << work.first().prdId;
            while (!work.isEmpty()) {
                const Item item = work.takeLast();
                const Bom* bill = billOf(item.prdId);
                if (!bill)
                    return false;
                // A product without a bill is not exploded; its row was already written by its
                // parent's bill, if it has one.
                if (!bill->found())
                    continue;
                if (bill->opQty == 0)
                    return w.fail({-1, QStringLiteral("The bill of materials %1 is made for a quantity of 0.").arg(bill->number())});
                for (const BomLine& input : bill->lines) {
                    const std::optional<double> scaled = ScaledInputQty(item.qty, input, *bill);
                    if (!scaled) // a bill from outside with a quantity that is no number above 0
                        return w.fail({-1, QStringLiteral("The bill of materials %1 has a quantity that is not a usable number.")
                                               .arg(bill->number())});
                    const double qty = *scaled;
                    // An input's row is written before deciding whether to follow it, so
                    // intermediate products are listed as well as what they are made of.
                    if (cn.exec(QStringLiteral("INSERT INTO main.TrnDet2 (TrnDet2Id, TmpId, TrnDetTmpId, PrdId, Qty, Weight, Rate, "
                                               "Stock) VALUES (?, ?, ?, ?, ?, 0, ?, 0)"),
                                {++key, run, lineId, input.prdId, qty, input.rate}, &e)
                        < 0)
                        return w.fail(e);
                    Item next{input.prdId, qty, item.branch};
                    next.branch << input.prdId;
                    // Example: A is made from B and B from A. A's bill writes B and pushes branch
                    // A,B; B's bill writes A, finds A on the branch, records A > B > A and follows
                    // it no further.
                    if (item.branch.contains(input.prdId)) {
                        if (cycles)
                            cycles->append(BomCycle{next.branch});
                        continue;
                    }
                    work << next;
                }
                // poll between bills lets a long walk be stopped; step counts one finished line.
                if (!w.poll())
                    return false;
            }
            if (!w.step())
                return false;
        }
    }
    // Weight is set once for all of the run's rows after the walk, then stock for the as-on day.
    return w.exec(QStringLiteral("UPDATE main.TrnDet2 SET Weight = %1 WHERE TmpId = ?").arg(weightOf(QStringLiteral("TrnDet2.PrdId"))),
                  {run})
        && setStock(w, QStringLiteral("TrnDet2"), asOn);
}

QString CycleMessage(const Books& books, const QList<BomCycle>& cycles)
{
    if (cycles.isEmpty())
        return {};
    QStringList lines;
    for (const BomCycle& c : cycles) {
        QStringList names;
        for (const qint64 prd : c.products) {
            const QString name =
                books.masters.scalar(QStringLiteral("SELECT PrdName FROM PrdMst WHERE PrdId = ?"), {prd}).toString().trimmed();
            // A product with no name is shown by its id.
            names << (name.isEmpty() ? QString::number(prd) : name);
        }
        const QString line = names.join(QStringLiteral(" > "));
        // The same circle met from several lines is listed once.
        if (!lines.contains(line))
            lines << line;
    }
    return QStringLiteral("These bills of materials make a product from itself; its need is shown once and not exploded "
                          "again:\n")
        + lines.join(u'\n');
}

ReportRequest MtrlRqmtReport(const Books& books, const reportrun::ReportRun& run, const RequestChoice& c)
{
    ReportRequest r;
    QString name;
    switch (c.layout) {
    case Layout::Detail:
        // Detail and Summary each have a party-first and a product-first file, chosen by byParty;
        // the general summary has one file.
        name = c.byParty ? QStringLiteral("RptMRPrtyPrd.rpt") : QStringLiteral("RptMRPrdPrty.rpt");
        break;
    case Layout::Summary:
        name = c.byParty ? QStringLiteral("RptMRPrtyPrdSum.rpt") : QStringLiteral("RptMRPrdPrtySum.rpt");
        break;
    case Layout::GeneralSummary:
        name = QStringLiteral("RptMRSummary.rpt");
        break;
    }
    // The report file is looked for in the program's folder, joined with a backslash.
    r.reportFile = books.appPath + u'\\' + name;
    // Only this run's rows, whatever else the shared tables hold.
    r.selectionFormula = run.selection(0);
    const CompanyLetterhead& co = books.company;
    r.formulas[1] = QStringLiteral("CompName= '") + co.name + u'\'';
    r.formulas[2] = QStringLiteral("CompAdd1= '") + co.add1 + u'\'';
    r.formulas[3] = QStringLiteral("CompAdd2= '") + co.add2 + u'\'';
    r.formulas[4] = QStringLiteral("CompCity= '") + co.city + u'\'';
    r.formulas[5] = QStringLiteral("CompPin= '") + co.pin + u'\'';
    r.formulas[7] = QStringLiteral("AsOnDate = '") + c.asOn.toString(QStringLiteral("dd-MMM-yyyy")) + u'\'';
    // Data files 0 to 2 are the work file and 3 to 5 the master file.
    for (int i = 0; i < 3; ++i) {
        r.dataFiles[i] = books.workFile;
        r.dataFiles[i + 3] = books.masterFile;
    }
    // The detail layout gets no heading and no subreports.
    if (c.layout == Layout::Detail)
        return r;
    // With one ticked order, the heading names it; with none ticked, ticked is also below 2, so
    // the heading from an earlier Ok is used.
    r.formulas[8] = c.ticked < 2
        ? QStringLiteral("RptHdng= 'Material requirement report for Doc. No. ") + c.heading + u'\''
        : QStringLiteral("RptHdng= 'Material requirement report for all selected documents' ");
    SubreportRequest sub;
    // The subreport's selection ties this run's orders to their pending lines, and those lines to
    // their exploded inputs.
    sub.selectionFormula = QStringLiteral("{TrnTmp.TmpId} = ") + QString::number(run.id())
        + QStringLiteral(" And {TrnTmp.TrnId} = {TrnDetTmp.TrnId} And {TrnDetTmp.TrnDetTmpId} = {TrnDet2.TrnDetTmpId} ");
    for (int i = 0; i < 3; ++i)
        sub.dataFiles[i] = books.workFile;
    sub.dataFiles[3] = books.masterFile;
    sub.dataFiles[4] = books.masterFile;
    // Stock = 1 only when the stock box was ticked, which the form allows only after Select All.
    sub.formulas[0] = c.showStock ? QStringLiteral("Stock = 1") : QStringLiteral("Stock = 0");
    r.subreports[QStringLiteral("SubRpt1")] = sub;
    // Both subreports get the same request.
    r.subreports[QStringLiteral("SubRpt2")] = sub;
    return r;
}

} // namespace mtrlrqmt
