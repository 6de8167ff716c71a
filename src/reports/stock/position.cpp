/*
 * Fills the work tables of the stock position, stock valuation, moving-items and bank stock
 * statement runs, and builds the print requests over them. Each Fill sets its step count, writes
 * the kinds' balance signs into temp.StkKind, the chosen products into temp.StkSet, and their
 * figures into temp.StkFig, either the closing alone or the period's opening, receipts and issues.
 * Rates, where wanted, are written onto temp.StkFig next, and one insert then copies it into the
 * run's table under the run id before the temps are dropped. The figures depend on the kinds and
 * the set, so this order must hold.
 */
#include "reports/stock/position.h"

#include "core/stock.h"
#include "core/stockcommon.h"
#include "platform/text/values.h"
#include "reports/stock/stockfill.h"

namespace stockreport {

using namespace fill;

namespace {

// temp.StkSet: the company's products, or one group's.
bool writeGroupSet(reportrun::RunWriter& w, qint64 groupId)
{
    // The set table is created before the insert; the caller's step count assumes this order.
    if (!createProductSet(w))
        return false;
    // The company id always binds first; the group id is appended only when the group clause is
    // added, so parameters stay in placeholder order.
    db::Params p{w.books().newId};
    QString sql = QStringLiteral("INSERT OR IGNORE INTO temp.StkSet (PrdId, Seq) SELECT PrdId, PrdId FROM m.PrdMst WHERE NewID = ?");
    // A group id of 0 or below takes every product of the company.
    if (groupId > 0) {
        sql += QStringLiteral(" AND PrdGrpId = ?");
        p << groupId;
    }
    return w.exec(sql, p);
}

// temp.StkFig with each product's stock at the end of the date only (Cl; Op, the period columns
// stay 0): the position and the valuation need no more, and the grouped pass over the year's
// lines costs by the columns it adds up. The balance is writeFigures'.
bool writeClosing(reportrun::RunWriter& w, const QDate& date)
{
    const Books& b = w.books();
    if (!createFigures(w))
        return false;
    // The opening from y.OpStk is set first, then each line from the year's start to the date
    // inclusive adds its quantity times its kind's Bal. For example, opening 10, a receipt of 5
    // and an issue of 3 give Cl 12 when those kinds carry Bal +1 and -1.
    return w.exec(QStringLiteral("UPDATE temp.StkFig SET Cl = O.Q FROM (SELECT PrdId, SUM(Qty) AS Q FROM y.OpStk "
                                 "WHERE NewId = ? AND OldId = ? GROUP BY PrdId) AS O WHERE O.PrdId = StkFig.PrdId"),
                  {b.newId, b.oldId})
        && w.exec(QStringLiteral("UPDATE temp.StkFig SET Cl = StkFig.Cl + L.Cl FROM (SELECT SF2.PrdId AS PrdId, "
                                 "TOTAL(SF2.Qty * K.Bal) AS Cl FROM y.SF2 SF2 CROSS JOIN temp.StkKind K ON K.DocId = SF2.HdDocId "
                                 "WHERE SF2.HdNewID = ? AND SF2.HdOldId = ? AND SF2.HdDate >= ? AND SF2.HdDate <= ? "
                                 "GROUP BY SF2.PrdId) AS L WHERE L.PrdId = StkFig.PrdId"),
                  {b.newId, b.oldId, iso(b.yearFrom), iso(date)});
}

// GetRevisedRateByRates of the newest line: the line's rate through its discount, duty, tax and
// other percentages, each of the running rate.
bool revisedByRates(reportrun::RunWriter& w, const QList<int>& kinds, const QDate& to)
{
    const Books& b = w.books();
    // Missing rates on either table count as 0, so an absent percentage leaves the running rate
    // unchanged.
    const QString columns = QStringLiteral(
        "COALESCE(D.Rate, 0) AS Rate, COALESCE(D.Disc1Rate, 0) AS Disc1Rate, COALESCE(D.ExRate, 0) AS ExRate, "
        "COALESCE(D.Disc2Rate, 0) AS Disc2Rate, COALESCE(SP.DiscRate, 0) AS DiscRate, COALESCE(SP.STaxRate, 0) AS STaxRate, "
        "COALESCE(SP.AddOthRate, 0) AS AddOthRate, COALESCE(SP.LessOthRate, 0) AS LessOthRate, "
        "COALESCE(SP.TOTRate, 0) AS TOTRate");
    // Each step applies its percentage to the result of the previous one, not to the base rate.
    // For example, Rate 100 with Disc1Rate 10 gives R1 90, ExRate 10 then gives R2 99, and
    // STaxRate 5 then gives R5 103.95.
    const QString net = QStringLiteral(
        "SELECT PrdId, R6 + R6 * TOTRate / 100 AS R FROM (SELECT *, R5 - R5 * LessOthRate / 100 AS R6 FROM ("
        "SELECT *, R4 + R4 * STaxRate / 100 + R4 * AddOthRate / 100 AS R5 FROM ("
        "SELECT *, R3 - R3 * DiscRate / 100 AS R4 FROM (SELECT *, R2 + R2 * Disc2Rate / 100 AS R3 FROM ("
        "SELECT *, R1 + R1 * ExRate / 100 AS R2 FROM (SELECT *, Rate - Rate * Disc1Rate / 100 AS R1 FROM (%1)))))))");
    // The company ids and the date bind to the placeholders of the newest-line query; only
    // products with such a line get their Rate updated.
    return w.exec(QStringLiteral("UPDATE temp.StkFig SET Rate = COALESCE(R.R, 0) FROM (") + net.arg(lastLines(columns, kinds))
                      + QStringLiteral(") AS R WHERE R.PrdId = StkFig.PrdId"),
                  {b.newId, b.oldId, iso(to)});
}

// The valuation's rates: the purchases with 147 and the revised rate by rates; the purchase bases
// fall back to the opening stock rate, then kind 147.
RatePlan valuationPlan()
{
    RatePlan plan;
    plan.purchases = kPurchaseKinds147;
    plan.revised = revisedByRates;
    plan.purchaseFallback = {147};
    return plan;
}

// The moving items' and the bank statement's rates: purchases without 147, the purchase bases
// falling back to the opening stock rate; the bank statement's revised rate takes every
// percentage of the line's value less its first two discounts.
RatePlan periodPlan()
{
    return revisedPlan(kPurchaseKinds, true);
}

// Date format of every heading this file builds.
const QString kDate = QStringLiteral("dd/MM/yyyy");

} // namespace

// ---- Stock position --------------------------------------------------------------------------

QList<reportrun::WorkTable> StkPosTables()
{
    return {{QStringLiteral("StkPos"), QStringLiteral("StkPosId")}};
}

bool FillStkPos(reportrun::RunWriter& w, const StkPosChoice& c)
{
    // With no products chosen the run ends with no rows.
    w.setSteps(13);
    if (c.products.isEmpty())
        return true;
    if (!writeKinds(w, balanceRoles()) || !writeProductSet(w, c.products) || !writeClosing(w, c.date))
        return false;
    db::Params p{w.runId(), false};
    QString where;
    // Minimum and Excess need a stored level above 0; every other filter is mapped by its value to
    // a ClosingFilter, whose condition may append its own parameters to p.
    switch (c.filter) {
    case PositionFilter::Minimum:
        where = QStringLiteral("COALESCE(mn, 0) > 0 AND cl <= mn");
        break;
    case PositionFilter::Excess:
        where = QStringLiteral("COALESCE(mx, 0) > 0 AND cl >= mx");
        break;
    default:
        where = closingCondition(ClosingFilter(int(c.filter)), c.compare, c.quantity, p);
        break;
    }
    // The shortfall first; the excess only where the minimum test fails. A level not stored
    // takes part in no comparison.
    if (!w.exec(QStringLiteral(
                    "INSERT INTO StkPos (StkPosId, PrdId, PrdCode, PrdName, PrdSubGrp, PrdMnGrp, BalStk, MinLevel, MaxLevel, "
                    "Dificit, OverStk, DocId, MdlId, Unit) SELECT ?, PrdId, PrdCode, PrdName, PrdSubGrp, PrdMnGrp, cl, mn, mx, "
                    "CASE WHEN cl < mn THEN round(mn - cl, 9) ELSE 0 END, "
                    "CASE WHEN NOT COALESCE(cl < mn, 0) AND cl > mx THEN round(cl - mx, 9) ELSE 0 END, 0, 0, Unit FROM ("
                    "SELECT F.PrdId AS PrdId, F.cl AS cl, P.PrdMinLevel AS mn, P.PrdMaxLevel AS mx, ")
                    + kMasterColumns + QStringLiteral(" FROM (SELECT PrdId, round(Cl, 9) AS cl FROM temp.StkFig) F ")
                    + kMasterJoins + QStringLiteral(") WHERE ") + where + QStringLiteral(" ORDER BY PrdId"),
                p))
        return false;
    // The temps are dropped only after the insert has read them.
    dropTemps(w);
    return w.step();
}

ReportRequest StkPosReport(const Books& books, const reportrun::ReportRun& run, const QDate& date,
                           const std::optional<ProductSource>& source)
{
    ReportRequest r = companyRequest(books, QStringLiteral("\\RptStkPos.rpt"), run.selection(), source);
    // Formula slots 6 to 8 carry the heading, the source and an empty note.
    r.formulas[6] = QStringLiteral("RptHdng= 'As On Date ") + date.toString(kDate) + u'\'';
    r.formulas[7] = sourceFormula(source);
    r.formulas[8] = QStringLiteral("Note = ''");
    // Files 0, 1, 3 and 4 are read from the masters file and file 2 from the work file that holds
    // StkPos.
    for (int file : {0, 1, 3, 4})
        r.dataFiles[file] = books.masterFile;
    r.dataFiles[2] = books.workFile;
    return r;
}

QList<PositionLine> PositionLines(const db::Connection& work, qint64 runId, db::Error* error)
{
    // Each row is read into a PositionRow, and group totals add the balance, deficit and
    // overstock. Levels are not summed, since a sum of minimums or maximums has no meaning for the
    // group.
    return groupedRunLines<PositionRow>(
        work, QStringLiteral("StkPos"), QStringLiteral("StkPosId"), runId, error,
        [](const db::Row& r, PositionRow& m) {
            auto num = [&r](const char* c) { return r.value(QLatin1String(c)).toDouble(); };
            m.balance = num("BalStk");
            m.minLevel = num("MinLevel");
            m.dificit = num("Dificit");
            m.maxLevel = num("MaxLevel");
            m.overStock = num("OverStk");
        },
        [](PositionRow& t, const PositionRow& m) {
            t.balance += m.balance;
            t.dificit += m.dificit;
            t.overStock += m.overStock;
        });
}

// ---- Stock valuation, moving items ------------------------------------------------------------

QList<reportrun::WorkTable> TempTbl1Tables()
{
    return {{QStringLiteral("TempTbl1"), QStringLiteral("TempTbl1Id")}};
}

bool FillStkVal(reportrun::RunWriter& w, const StkValChoice& c)
{
    // The sales bases take 14 steps and every other rate basis takes 16.
    w.setSteps(c.rate == RateBasis::LastSales || c.rate == RateBasis::MasterSales ? 14 : 16);
    if (!writeKinds(w, balanceRoles()) || !writeGroupSet(w, c.groupId) || !writeClosing(w, c.date)
        || !writeRates(w, c.rate, c.date, valuationPlan()))
        return false;
    // Only products present in both StkFig and PrdMst are written, and a product with no group
    // falls under group 0. TotQty is 0 because the valuation does not sort by movement.
    if (!w.exec(QStringLiteral("INSERT INTO TempTbl1 (TempTbl1Id, PrdGrpId, PrdId, BalQty, Rate, TotQty) "
                               "SELECT ?, COALESCE(P.PrdGrpId, 0), F.PrdId, round(F.Cl, 9), F.Rate, 0 "
                               "FROM temp.StkFig F JOIN m.PrdMst P ON P.PrdId = F.PrdId ORDER BY F.PrdId"),
                {w.runId()}))
        return false;
    dropTemps(w);
    return w.step();
}

QString StkValHeading(const QDate& date)
{
    return QStringLiteral("Stock Valuation Report As On Date ") + date.toString(kDate);
}

ReportRequest StkValReport(const Books& books, const reportrun::ReportRun& run, const QString& heading)
{
    ReportRequest r = companyRequest(books, QStringLiteral("\\RptStkVal.rpt"), run.selection());
    // Field references in the selection formula are rewritten to the "tempTbl1" spelling.
    r.selectionFormula.replace(QStringLiteral("{TempTbl1."), QStringLiteral("{tempTbl1."));
    r.formulas[6] = QStringLiteral("RptHdng= '") + heading + u'\'';
    r.dataFiles[0] = r.dataFiles[1] = books.masterFile;
    r.dataFiles[2] = books.workFile;
    return r;
}

bool FillMoving(reportrun::RunWriter& w, const MovingChoice& c)
{
    w.setSteps(12);
    if (!writeKinds(w, movementRoles()) || !writeGroupSet(w, c.groupId) || !writeFigures(w, c.from, c.to, false)
        || !writeRates(w, c.rate, c.to, periodPlan()))
        return false;
    // Non-moving rows keep only products with no receipt and no issue in the period, and they show
    // the opening as the balance. Fast and slow rows keep every product with its closing and its
    // movement. For example, 5 received and 5 issued give TotQty 10, not 0.
    const bool non = c.kind == MovingKind::NonMoving;
    // Receipts and issues are added, not netted: a product received and issued alike moved.
    const QString sql = non ? QStringLiteral("SELECT ?, COALESCE(P.PrdGrpId, 0), F.PrdId, round(F.Op, 9), F.Rate, 0 "
                                             "FROM temp.StkFig F JOIN m.PrdMst P ON P.PrdId = F.PrdId "
                                             "WHERE round(F.Rct, 9) = 0 AND round(F.Isu, 9) = 0 ORDER BY F.PrdId")
                            : QStringLiteral("SELECT ?, COALESCE(P.PrdGrpId, 0), F.PrdId, round(F.Cl, 9), F.Rate, "
                                             "round(F.Rct + F.Isu, 9) FROM temp.StkFig F JOIN m.PrdMst P ON P.PrdId = F.PrdId "
                                             "ORDER BY F.PrdId");
    if (!w.exec(QStringLiteral("INSERT INTO TempTbl1 (TempTbl1Id, PrdGrpId, PrdId, BalQty, Rate, TotQty) ") + sql, {w.runId()}))
        return false;
    dropTemps(w);
    return w.step();
}

QString MovingHeading(MovingKind kind, const QDate& from, const QDate& to)
{
    // Any kind other than Fast or Slow is headed "Non".
    const QString name = kind == MovingKind::Fast ? QStringLiteral("Fast") : kind == MovingKind::Slow ? QStringLiteral("Slow")
                                                                                                      : QStringLiteral("Non");
    return name + QStringLiteral(" Moving Items Report From ") + from.toString(kDate) + QStringLiteral(" To ") + to.toString(kDate);
}

ReportRequest MovingReport(const Books& books, const reportrun::ReportRun& run, const MovingChoice& c)
{
    ReportRequest r = StkValReport(books, run, MovingHeading(c.kind, c.from, c.to));
    // Fast sorts by movement from largest to smallest and Slow from smallest to largest.
    // Non-moving keeps the template's own order.
    if (c.kind == MovingKind::Fast)
        r.sortFields[0] = QStringLiteral("-{TempTbl1.TotQty}");
    else if (c.kind == MovingKind::Slow)
        r.sortFields[0] = QStringLiteral("+{TempTbl1.TotQty}");
    return r;
}

// ---- Bank stock statement ---------------------------------------------------------------------

bool FillBnkStk(reportrun::RunWriter& w, const BankStockChoice& c)
{
    w.setSteps(12);
    if (c.products.isEmpty())
        return true;
    ProductSet all = c.products;
    all.sourceId = 0; // the source restricts the printed report only
    if (!writeKinds(w, movementRoles()) || !writeProductSet(w, all) || !writeFigures(w, c.from, c.to, false))
        return false;
    if (c.withRate) {
        if (!writeRates(w, c.rate, c.to, periodPlan()))
            return false;
        // The uplift is a percentage of the rate already written. For example, rate 200 with
        // percent 10 becomes 220. It applies only when rates are printed.
        if (c.percent != 0
            && !w.exec(QStringLiteral("UPDATE temp.StkFig SET Rate = Rate + Rate * ? / 100"), {c.percent}))
            return false;
    }
    db::Params p{w.runId(), false};
    // The closing filter is evaluated against zero using an equal-to comparison.
    const QString where = closingCondition(c.closing, Compare::EqualTo, 0, p);
    // The opening is derived from the period's figures. For example, Cl 12, Rct 5 and Isu 3 give
    // OpQty 10.
    if (!w.exec(QStringLiteral("INSERT INTO StkMnt (StkId, PrdId, PrdCode, PrdName, PrdSubGrp, PrdMnGrp, Location, Unit, "
                               "OpQty, RctQty, IsuQty, ClStk, Rate) SELECT ?, F.PrdId, ")
                    + kMasterColumns
                    + QStringLiteral(", round(F.Cl - F.Rct + F.Isu, 9), round(F.Rct, 9), round(F.Isu, 9), cl, F.Rate "
                                     "FROM (SELECT *, round(Cl, 9) AS cl FROM temp.StkFig) F ")
                    + kMasterJoins + QStringLiteral("WHERE ") + where + QStringLiteral(" ORDER BY F.PrdId"),
                p))
        return false;
    dropTemps(w);
    return w.step();
}

QString BankStockTemplate(bool withRate)
{
    return withRate ? QStringLiteral("\\rptBnkStVal.rpt") : QStringLiteral("\\rptBnkStkSt.rpt");
}

// Reads an optional sign, then digits with at most one dot, and ignores whatever follows. So
// "12.5kg" gives 12.5, "1.2.3" gives 1.2, and text with no leading digits gives 0 because the
// conversion fails.
double LeadingNumber(const QString& text)
{
    const QString t = text.trimmed();
    qsizetype n = 0;
    if (n < t.size() && (t[n] == u'+' || t[n] == u'-'))
        ++n;
    bool dot = false;
    while (n < t.size() && (t[n].isDigit() || (t[n] == u'.' && !dot))) {
        dot = dot || t[n] == u'.';
        ++n;
    }
    bool ok = false;
    const double v = t.left(n).toDouble(&ok);
    return ok ? v : 0;
}

} // namespace stockreport
