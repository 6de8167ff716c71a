/*
 * Builds the stock movement report (StkMnt) and its selection variant from a chain of temp tables,
 * and supplies the fill helpers the other stock reports share. writeKinds puts each document
 * kind's roles into temp.StkKind, and writeProductSet or writePicked fills temp.StkSet.
 * writeFigures then creates temp.StkFig, one row per product of the set, and adds up the opening
 * stock and one grouped pass over y.SF2. writeRates fills StkFig.Rate by the chosen basis. The
 * fill then inserts the rows that pass closingCondition into StkMnt under the run id and calls
 * dropTemps, so StkKind and StkSet must exist before the figures, and the figures before any rate.
 * MovementLines reads a run's rows back, grouped and totalled.
 */
#include "reports/stock/stockreports.h"
#include "reports/stock/stockfill.h"

#include "core/rates.h"
#include "core/stock.h"
#include "core/stockcommon.h"
#include "platform/db/statement.h"
#include "platform/text/values.h"

#include <QHash>
#include <QSet>

namespace stockreport {

namespace fill {

// The one date text that every query compares with HdDate, DocDate and the rate dates.
QString iso(const QDate& d)
{
    return text::toIso(d);
}

// The rate kinds of the movement reports. The selection variant's purchases take 147 as well.
const QList<int> kPurchaseKinds = {1, 6, 8, 13, 86, 92, 107, 109, 111, 113, 115, 117, 119, 121, 123, 134, 150, 151, 170};
// The same ascending list as kPurchaseKinds with 147 added; only FillStkMntSel's revised plan uses
// it.
const QList<int> kPurchaseKinds147 = {1,   6,   8,   13,  86,  92,  107, 109, 111, 113,
                                      115, 117, 119, 121, 123, 134, 147, 150, 151, 170};
// FillStkMnt's fallback for a last purchase rate that is still 0, tried before the opening stock
// rate.
const QList<int> kGrnKinds = {3, 9, 78, 88, 94, 125, 126, 127, 132, 166, 167, 168, 169, 172, 177, 199};
// Used for the LastSales basis and for FillStkMnt's SalRate column.
const QList<int> kSalesKinds = {2,   5,   7,   14,  87,  93,  108, 110, 112, 114, 116,
                                118, 120, 122, 124, 135, 141, 146, 148, 161, 165};
// The run's products, as the rate queries keep to them.
const QString kSetProducts = QStringLiteral("SELECT PrdId FROM temp.StkSet");
// The opening-stock rows whose rate values a product.
const QString kOpeningRateKinds = QStringLiteral("84, 85, 98, 99");

// Copies `e` into `error` when a pointer is given and returns `value`, which defaults to a
// value-initialised T.
template <class T>
T failWith(db::Error* error, const db::Error& e, T value = {})
{
    if (error)
        *error = e;
    return value;
}

// temp.StkKind: one row per kind that counts in any figure.
bool writeKinds(reportrun::RunWriter& w, const QHash<int, KindRole>& roles)
{
    // Dropping first means a second fill on the same connection starts with an empty table and no
    // roles left over from a previous run.
    if (!w.exec(QStringLiteral("DROP TABLE IF EXISTS temp.StkKind"))
        // Whole numbers: the grouped pass sorts each line with its kind's roles, and 0 and 1 take no
        // room in a sorted record where a real takes eight bytes.
        || !w.exec(QStringLiteral("CREATE TEMP TABLE StkKind (DocId INTEGER PRIMARY KEY, Bal INTEGER, Rct INTEGER, "
                                  "Isu INTEGER, Prdn INTEGER, Sal INTEGER, Exc INTEGER, Shrt INTEGER)")))
        return false;
    // With no roles the table stays empty, so the join in writeFigures matches no line and only
    // the opening stock counts.
    if (roles.isEmpty())
        return true;
    // A hash key is unique, so each DocId is inserted once and the primary key cannot clash; the
    // key order does not matter.
    const QList<int> kinds = roles.keys();
    // The binder uses `i` as an index into `kinds`, one statement per kind.
    return w.execEach("INSERT INTO temp.StkKind VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8)", kinds.size(),
                      [&kinds, &roles](db::Statement& st, qint64 i) {
                          const KindRole& r = roles[kinds[i]];
                          st.bind(1, kinds[i]);
                          // The sign makes Qty * K.Bal add receipts and subtract issues: a receipt
                          // of 10 and an issue of 4 raise Cl by 6.
                          st.bind(2, r.balance);
                          // The flags are bound as 0 or 1, so Qty * K.Rct counts a line's full
                          // quantity only when its kind is flagged.
                          st.bind(3, int(r.receipt));
                          st.bind(4, int(r.issue));
                          st.bind(5, int(r.production));
                          st.bind(6, int(r.sales));
                          st.bind(7, int(r.excess));
                          st.bind(8, int(r.shortage));
                      });
}

// The store balance only.
QHash<int, KindRole> balanceRoles()
{
    // A kind that is in both lists ends at -1, because the issues loop runs second.
    QHash<int, KindRole> roles;
    for (int k : stockkinds::receipts())
        roles[k].balance = 1;
    for (int k : stockkinds::issues())
        roles[k].balance = -1;
    return roles;
}

// The store balance with the fixed receipt and issue classes of the movement.
QHash<int, KindRole> movementRoles()
{
    // The REC and ISS flags only pick the period's columns; a kind keeps whatever balance sign
    // balanceRoles gave it.
    QHash<int, KindRole> roles = balanceRoles();
    for (int k : stockkinds::movementKinds(QStringLiteral("REC")))
        roles[k].receipt = true;
    for (int k : stockkinds::movementKinds(QStringLiteral("ISS")))
        roles[k].issue = true;
    return roles;
}

bool createProductSet(reportrun::RunWriter& w)
{
    // PrdId is the key, so each product is held once; Seq carries the order that the selection
    // variant prints in.
    return w.exec(QStringLiteral("DROP TABLE IF EXISTS temp.StkSet"))
        && w.exec(QStringLiteral("CREATE TEMP TABLE StkSet (PrdId INTEGER PRIMARY KEY, Seq INTEGER)"));
}

// temp.StkSet: the run's products, in order (Seq).
bool writeProductSet(reportrun::RunWriter& w, const ProductSet& set)
{
    // The table is recreated even for an empty set, so createFigures finds an empty table and not
    // the products of an earlier run.
    if (!createProductSet(w))
        return false;
    if (set.isEmpty())
        return true;
    // The parameter order follows the placeholders: the company, then each sub group, then the
    // source last.
    db::Params p{w.books().newId};
    for (qint64 g : set.subGroups)
        p << g;
    // Seq is set to PrdId, so ordering by Seq gives product id order. OR IGNORE keeps a product
    // once.
    QString sql = QStringLiteral("INSERT OR IGNORE INTO temp.StkSet (PrdId, Seq) SELECT PrdId, PrdId FROM m.PrdMst "
                                 "WHERE NewID = ? AND PrdGrpId IN (%1)")
                      .arg(stockdetail::placeholders(int(set.subGroups.size())));
    // A source id of 0 or below adds no restriction.
    if (set.sourceId > 0) {
        sql += QStringLiteral(" AND PrdId IN (SELECT PrdId FROM m.PrdSource WHERE ActId = ?)");
        p << set.sourceId;
    }
    return w.exec(sql, p);
}

// The picked products: in the order picked, each once, only the company's candidates.
bool writePicked(reportrun::RunWriter& w, const QList<qint64>& picked, qint64 sourceId)
{
    if (!createProductSet(w))
        return false;
    // Repeats keep their first place: picked [5, 3, 5, 9] gives [5, 3, 9] with Seq 1, 2, 3.
    QSet<qint64> seen;
    QList<qint64> once;
    for (qint64 id : picked)
        if (!seen.contains(id)) {
            seen.insert(id);
            once << id;
        }
    if (once.isEmpty())
        return true;
    // A keyless staging table holds the picked order, so the copy can drop products that are not
    // the company's and still keep the Seq of the rest. The Seq can then have gaps (1, 3), which
    // ORDER BY F.Seq does not mind.
    if (!w.exec(QStringLiteral("DROP TABLE IF EXISTS temp.StkPick"))
        || !w.exec(QStringLiteral("CREATE TEMP TABLE StkPick (PrdId INTEGER, Seq INTEGER)"))
        || !w.execEach("INSERT INTO temp.StkPick VALUES (?1, ?2)", once.size(), [&once](db::Statement& st, qint64 i) {
               st.bind(1, once[i]);
               st.bind(2, int(i + 1));
           }))
        return false;
    db::Params q{w.books().newId};
    QString sql = QStringLiteral("INSERT INTO temp.StkSet (PrdId, Seq) SELECT K.PrdId, K.Seq FROM temp.StkPick K "
                                 "WHERE K.PrdId IN (SELECT PrdId FROM m.PrdMst WHERE NewID = ?)");
    if (sourceId > 0) {
        sql += QStringLiteral(" AND K.PrdId IN (SELECT PrdId FROM m.PrdSource WHERE ActId = ?)");
        q << sourceId;
    }
    // StkPick is dropped here because dropTemps does not name it.
    return w.exec(sql, q) && w.exec(QStringLiteral("DROP TABLE temp.StkPick"));
}

// Needs temp.StkSet to exist, or the INSERT fails. Every figure starts at 0, and each product's
// Seq is copied across.
bool createFigures(reportrun::RunWriter& w)
{
    return w.exec(QStringLiteral("DROP TABLE IF EXISTS temp.StkFig"))
        && w.exec(QStringLiteral("CREATE TEMP TABLE StkFig (PrdId INTEGER PRIMARY KEY, Op REAL DEFAULT 0, Cl REAL DEFAULT 0, "
                                 "Rct REAL DEFAULT 0, Isu REAL DEFAULT 0, Prdn REAL DEFAULT 0, Sal REAL DEFAULT 0, "
                                 "Exc REAL DEFAULT 0, Shrt REAL DEFAULT 0, Phy REAL DEFAULT 0, Rate REAL DEFAULT 0, "
                                 "SalRate REAL DEFAULT 0, Seq INTEGER)"))
        && w.exec(QStringLiteral("INSERT INTO temp.StkFig (PrdId, Seq) SELECT PrdId, Seq FROM temp.StkSet"));
}

// temp.StkFig: the figures of every product of the set, from the opening stock and one grouped
// pass over the stock lines from the year's first day to the end date.
bool writeFigures(reportrun::RunWriter& w, const QDate& from, const QDate& to, bool physical)
{
    const Books& b = w.books();
    if (!createFigures(w))
        return false;
    // The opening stock counts in both balances, whatever its kind or party.
    if (!w.exec(QStringLiteral("UPDATE temp.StkFig SET Op = O.Q, Cl = O.Q FROM (SELECT PrdId, SUM(Qty) AS Q FROM y.OpStk "
                               "WHERE NewId = ? AND OldId = ? GROUP BY PrdId) AS O WHERE O.PrdId = StkFig.PrdId"),
                {b.newId, b.oldId}))
        return false;
    // The balance counts from the year's first day; the period's columns from the start date.
    const QDate low = std::min(from, b.yearFrom);
    // Example with year start 1 Apr, from 1 Jun and to 30 Jun: a receipt of 5 on 10 May adds 5 to
    // Op and Cl but not to Rct, and an issue of 2 on 5 Jun takes 2 off Cl and adds 2 to Isu when
    // its kind carries the issue flag.
    const QString yf = iso(b.yearFrom), f = iso(from);
    // One grouped pass over the lines alone: each carries its header's company, year, date and kind,
    // and SF2_Stock holds those with the product and quantity in product order, so no header is
    // read and the grouping needs no sort (a line whose header is gone has none and stays out).
    if (!w.exec(QStringLiteral(
                    "UPDATE temp.StkFig SET Op = StkFig.Op + L.Op, Cl = StkFig.Cl + L.Cl, Rct = L.Rct, Isu = L.Isu, "
                    "Prdn = L.Prdn, Sal = L.Sal, Exc = L.Exc, Shrt = L.Shrt FROM ("
                    "SELECT SF2.PrdId AS PrdId, "
                    "TOTAL(CASE WHEN SF2.HdDate >= ? AND SF2.HdDate < ? THEN SF2.Qty * K.Bal END) AS Op, "
                    "TOTAL(CASE WHEN SF2.HdDate >= ? THEN SF2.Qty * K.Bal END) AS Cl, "
                    "TOTAL(CASE WHEN SF2.HdDate >= ? THEN SF2.Qty * K.Rct END) AS Rct, "
                    "TOTAL(CASE WHEN SF2.HdDate >= ? THEN SF2.Qty * K.Isu END) AS Isu, "
                    "TOTAL(CASE WHEN SF2.HdDate >= ? THEN SF2.Qty * K.Prdn END) AS Prdn, "
                    "TOTAL(CASE WHEN SF2.HdDate >= ? THEN SF2.Qty * K.Sal END) AS Sal, "
                    "TOTAL(CASE WHEN SF2.HdDate >= ? THEN SF2.Qty * K.Exc END) AS Exc, "
                    "TOTAL(CASE WHEN SF2.HdDate >= ? THEN SF2.Qty * K.Shrt END) AS Shrt "
                    "FROM y.SF2 SF2 CROSS JOIN temp.StkKind K ON K.DocId = SF2.HdDocId "
                    "WHERE SF2.HdNewID = ? AND SF2.HdOldId = ? AND SF2.HdDate >= ? AND SF2.HdDate <= ? "
                    "GROUP BY SF2.PrdId) AS L WHERE L.PrdId = StkFig.PrdId"),
                {yf, f, yf, f, f, f, f, f, f, b.newId, b.oldId, iso(low), iso(to)}))
        return false;
    // Phy adds up only the rows of DocId 198 dated exactly on the end date.
    if (physical
        && !w.exec(QStringLiteral("UPDATE temp.StkFig SET Phy = P.Q FROM (SELECT PrdId, SUM(Qty) AS Q FROM y.PhysStk "
                                  "WHERE DocDate = ? AND DocId IN (198) AND NewID = ? AND OldID = ? GROUP BY PrdId) AS P "
                                  "WHERE P.PrdId = StkFig.PrdId"),
                   {iso(to), b.newId, b.oldId}))
        return false;
    return true;
}

// The rate of the newest document line (SP/SPDet) of the kinds up to the date, per product of the
// set: the order GetValuationRate ("TNS") reads them in.
QString lastLines(const QString& columns, const QList<int>& kinds)
{
    // The callers bind the company, the year and the end date for the query that comes back.
    return NewestLinesQuery(columns, kinds, QStringLiteral("y."), kSetProducts);
}

// Sets StkFig.Rate (or SalRate) from the newest line's rate of the kinds; products without one keep 0.
bool lastRate(reportrun::RunWriter& w, const QString& column, const QList<int>& kinds, const QDate& to)
{
    const Books& b = w.books();
    // A newest line with a NULL rate gives 0. A product with no line is not in L and keeps its
    // earlier value, which is 0 straight after createFigures.
    return w.exec(QStringLiteral("UPDATE temp.StkFig SET %1 = COALESCE(L.Rate, 0) FROM (").arg(column)
                      + lastLines(QStringLiteral("D.Rate AS Rate"), kinds) + QStringLiteral(") AS L WHERE L.PrdId = StkFig.PrdId"),
                  {b.newId, b.oldId, iso(to)});
}

// Products still without a rate take the next one in turn (a fallback).
bool fallBack(reportrun::RunWriter& w, const QString& source, const db::Params& params)
{
    // Only rows still at 0 are touched, and a NULL source rate keeps 0 so that a later fallback
    // can still try. The order of the calls therefore sets the priority.
    return w.exec(QStringLiteral("UPDATE temp.StkFig SET Rate = COALESCE(F.Rate, 0) FROM (") + source
                      + QStringLiteral(") AS F WHERE F.PrdId = StkFig.PrdId AND StkFig.Rate = 0"),
                  params);
}

bool lastRateFallback(reportrun::RunWriter& w, const QList<int>& kinds, const QDate& to)
{
    const Books& b = w.books();
    // Only the lines of the products still without a rate: the fallback's kinds can hold most of
    // the year's lines, sorted for nothing when nearly every product has its rate already.
    return fallBack(w,
                    NewestLinesQuery(QStringLiteral("D.Rate AS Rate"), kinds, QStringLiteral("y."),
                                     QStringLiteral("SELECT PrdId FROM temp.StkFig WHERE Rate = 0")),
                    {b.newId, b.oldId, iso(to)});
}

// The rate of the product's first opening-stock row of the opening kinds.
bool openingRateFallback(reportrun::RunWriter& w)
{
    // Takes the earliest-entered row (lowest OpStkId) per product among the opening kinds; later
    // rows are ignored.
    const Books& b = w.books();
    return fallBack(w,
                    QStringLiteral("SELECT PrdId, Rate FROM (SELECT PrdId, Rate, row_number() OVER (PARTITION BY PrdId "
                                   "ORDER BY OpStkId) AS N FROM y.OpStk WHERE DocId IN (%1) AND NewId = ? AND OldId = ?) "
                                   "WHERE N = 1")
                        .arg(kOpeningRateKinds),
                    {b.newId, b.oldId});
}

// The master's general rate row in force at the date: its purchase or sales rate.
bool masterRate(reportrun::RunWriter& w, bool purchase, const QDate& to)
{
    const Books& b = w.books();
    // This overwrites the rate of every product found, whatever it held before, so it must run
    // before any fallback. It binds the date first, then the company.
    return w.exec(QStringLiteral("UPDATE temp.StkFig SET Rate = COALESCE(R.Rate, 0) FROM (SELECT PrdId, %1 AS Rate FROM (%2)) "
                                 "AS R WHERE R.PrdId = StkFig.PrdId")
                      .arg(purchase ? QStringLiteral("PurRate") : QStringLiteral("SalRate"),
                           MasterRatesQuery(QStringLiteral("m."), kSetProducts)),
                  {iso(to), b.newId});
}

// The net unit rate of the newest purchase line. The movement report's is GetRevisedRate's (each
// percentage of the running value); the selection variant's takes every percentage of the line's
// own value less its first two discounts. A line of quantity 0 gives 0.
bool revisedRate(reportrun::RunWriter& w, const QList<int>& kinds, const QDate& to, bool ofBase)
{
    const Books& b = w.books();
    // Each column is wrapped in COALESCE to 0, so a missing discount or tax leaves the arithmetic
    // a number and not NULL.
    const QString columns = QStringLiteral(
        "COALESCE(D.Qty, 0) AS Qty, COALESCE(D.Rate, 0) AS Rate, COALESCE(D.Disc1Val, 0) AS Disc1Val, "
        "COALESCE(D.Disc2Val, 0) AS Disc2Val, COALESCE(D.Disc3Val, 0) AS Disc3Val, COALESCE(D.InsVal, 0) AS InsVal, "
        "COALESCE(D.ExVal, 0) AS ExVal, COALESCE(D.EduVal, 0) AS EduVal, COALESCE(SP.DiscRate, 0) AS DiscRate, "
        "COALESCE(SP.STaxRate, 0) AS STaxRate, COALESCE(SP.AddOthRate, 0) AS AddOthRate, "
        "COALESCE(SP.LessOthRate, 0) AS LessOthRate");
    // Written in the routine's order of operations, so the figure is the routine's to the last bit.
    const QString net = ofBase
        ? QStringLiteral("SELECT PrdId, Qty, (V - V * DiscRate / 100 + V * STaxRate / 100 + V * AddOthRate / 100 "
                         "- V * LessOthRate / 100) AS V4 FROM (SELECT *, Qty * Rate - Disc1Val - Disc2Val AS V FROM (%1))")
        : QStringLiteral("SELECT PrdId, Qty, V3 - V3 * LessOthRate / 100 AS V4 FROM ("
                         "SELECT *, V2 + V2 * AddOthRate / 100 AS V3 FROM ("
                         "SELECT *, V1 + V1 * STaxRate / 100 AS V2 FROM ("
                         "SELECT *, V - V * DiscRate / 100 AS V1 FROM ("
                         "SELECT *, Qty * Rate - Disc1Val - Disc2Val - Disc3Val + InsVal + ExVal + EduVal AS V FROM (%1)))))");
    // A line of quantity 0 gives 0 and avoids a division. A product with no line is not in R and
    // keeps its rate.
    return w.exec(QStringLiteral("UPDATE temp.StkFig SET Rate = CASE WHEN R.Qty = 0 THEN 0 ELSE R.V4 / R.Qty END FROM (")
                      + net.arg(lastLines(columns, kinds)) + QStringLiteral(") AS R WHERE R.PrdId = StkFig.PrdId"),
                  {b.newId, b.oldId, iso(to)});
}

bool writeRates(reportrun::RunWriter& w, RateBasis basis, const QDate& to, const RatePlan& plan)
{
    // The opening stock rate first, then the newest line of the plan's purchaseFallback kinds when
    // that list is not empty.
    const auto purchaseFallbacks = [&] {
        return openingRateFallback(w) && (plan.purchaseFallback.isEmpty() || lastRateFallback(w, plan.purchaseFallback, to));
    };
    switch (basis) {
    // For FillStkMnt's plan the order is: the newest purchase, then the newest goods receipt, then
    // the opening stock rate. Each step fills only rates that are still 0.
    case RateBasis::LastPurchase:
        if (!lastRate(w, QStringLiteral("Rate"), plan.purchases, to))
            return false;
        if (!plan.lastPurchaseFallback.isEmpty() && !lastRateFallback(w, plan.lastPurchaseFallback, to))
            return false;
        return purchaseFallbacks();
    // The sales bases take no fallback; a product with no sales line stays at 0.
    case RateBasis::LastSales:
        return lastRate(w, QStringLiteral("Rate"), kSalesKinds, to);
    case RateBasis::MasterPurchase:
        return masterRate(w, true, to) && purchaseFallbacks();
    case RateBasis::MasterSales:
        return masterRate(w, false, to);
    case RateBasis::LastRevisedPurchase:
        return plan.revised(w, plan.purchases, to) && purchaseFallbacks();
    }
    // Reached only for a value outside the enumerators; Rate stays 0.
    return true;
}

RatePlan revisedPlan(const QList<int>& purchases, bool ofBase)
{
    RatePlan plan;
    plan.purchases = purchases;
    // `ofBase` is captured by value, so the plan stays usable after this call returns.
    plan.revised = [ofBase](reportrun::RunWriter& w, const QList<int>& kinds, const QDate& to) {
        return revisedRate(w, kinds, to, ofBase);
    };
    return plan;
}

// The condition of the closing-stock filter on a rounded closing stock `cl`; `params` gets its value.
QString closingCondition(ClosingFilter f, Compare c, double quantity, db::Params& params)
{
    // The text names `cl`, which the caller's SELECT has to provide. Only Quantity adds a
    // parameter, so it must come after every placeholder that appears earlier in the statement.
    switch (f) {
    case ClosingFilter::Zero:
        return QStringLiteral("cl <= 0");
    case ClosingFilter::NonZero:
        return QStringLiteral("cl > 0");
    case ClosingFilter::All:
        return QStringLiteral("1");
    case ClosingFilter::Quantity:
        // The quantity goes through StockQty just as it does in PassesClosingFilter, so the SQL
        // and the in-memory filter agree.
        params << StockQty(quantity);
        return c == Compare::LessThan ? QStringLiteral("cl < ?") : c == Compare::GreaterThan ? QStringLiteral("cl > ?")
                                                                                             : QStringLiteral("cl = ?");
    }
    // A value outside the enumerators lets no row pass.
    return QStringLiteral("0");
}

QString masterColumns(const QString& field)
{
    // The CASE WHEN ? is the bound flag: when it is false, Location is ''. Otherwise it is the
    // value of the product's row with the lowest PrdDetFldId for that field. Names and groups are
    // trimmed and uppercased, and a missing value gives ''.
    return QStringLiteral(
               "trim(COALESCE(P.PrdCode, '')) AS PrdCode, upper(trim(COALESCE(P.PrdName, ''))) AS PrdName, "
               "upper(trim(COALESCE(G.PrdGrpName, ''))) AS PrdSubGrp, upper(trim(COALESCE(MG.PrdGrpMnName, ''))) AS PrdMnGrp, "
               "CASE WHEN ? THEN COALESCE((SELECT CAST(X.PrdFldVal AS TEXT) FROM m.PrdDetFld X WHERE X.PrdId = P.PrdId "
               "AND X.PrdFldId = %1 ORDER BY X.PrdDetFldId LIMIT 1), '') "
               "ELSE '' END AS Location, COALESCE(U.UnitSName, '') AS Unit")
        .arg(field);
}
// The movement report's location: the company's first extra field.
const QString kMasterColumns =
    masterColumns(QStringLiteral("(SELECT PrdFldId FROM m.PrdFld WHERE NewID = P.NewID ORDER BY PrdFldId LIMIT 1)"));
// The product join is inner, so a figure whose product is missing from PrdMst is dropped. The
// group, main group and unit joins are left joins, and a missing one prints as ''.
const QString kMasterJoins = QStringLiteral(
    "JOIN m.PrdMst P ON P.PrdId = F.PrdId LEFT JOIN m.PrdGrpMst G ON G.PrdGrpId = P.PrdGrpId "
    "LEFT JOIN m.PrdGrpMn MG ON MG.PrdGrpMnId = G.PrdGrpMnId LEFT JOIN m.UnitMst U ON U.UnitId = P.PrdUnit1Id ");

ReportRequest companyRequest(const Books& books, const QString& templateName, const QString& selection,
                             const std::optional<ProductSource>& source)
{
    ReportRequest r;
    // The template names shown begin with a backslash and are appended directly to appPath.
    r.reportFile = books.appPath + templateName;
    r.selectionFormula = selection;
    // The source's condition is ANDed onto the run's selection formula.
    if (source)
        r.selectionFormula += QStringLiteral(" And {PrdSource.ActId} = ") + QString::number(source->actId);
    AddCompanyHeading(books, CompanyHeading::B, r);
    // The PIN is placed between single quotes in formula slot 5.
    r.formulas[5] = QStringLiteral("CompPin= '") + books.company.pin + u'\'';
    return r;
}

QString sourceFormula(const std::optional<ProductSource>& source)
{
    // Prints "All" when no source is picked.
    return QStringLiteral("PrdSource= 'Source of the Product/Supplier : ") + (source ? source->name : QStringLiteral("All"))
        + u'\'';
}

void dropTemps(reportrun::RunWriter& w)
{
    // The results are not checked, so a table that cannot be dropped does not fail a fill that has
    // already written its rows.
    for (const char* t : {"StkKind", "StkSet", "StkFig"})
        w.work().exec(QStringLiteral("DROP TABLE IF EXISTS temp.") + QLatin1String(t));
}

} // namespace fill

using namespace fill;

// ---- Stock movement --------------------------------------------------------------------------

QList<reportrun::WorkTable> StkMntTables()
{
    // StkMnt rows are keyed to their run by the StkId column.
    return {{QStringLiteral("StkMnt"), QStringLiteral("StkId")}};
}

// The in-memory twin of closingCondition. Both sides pass through StockQty, and a negative closing
// counts as Zero: closing -3 passes Zero and fails NonZero.
bool PassesClosingFilter(double closing, ClosingFilter filter, Compare compare, double quantity)
{
    const double cl = StockQty(closing), q = StockQty(quantity);
    switch (filter) {
    case ClosingFilter::Zero:
        return cl <= 0;
    case ClosingFilter::NonZero:
        return cl > 0;
    case ClosingFilter::All:
        return true;
    case ClosingFilter::Quantity:
        return compare == Compare::LessThan ? cl < q : compare == Compare::GreaterThan ? cl > q : cl == q;
    }
    return false;
}

void DefaultDocTypes(QString& inDocTypes, QString& outDocTypes)
{
    // Defaults fill in only when both lists are empty. If one is given, the other stays empty, and
    // FillStkMnt then flags no kind for that column.
    if (!inDocTypes.isEmpty() || !outDocTypes.isEmpty())
        return;
    inDocTypes = QStringLiteral("'MRNS','PURC','SLRT','EXST','RPRD'");
    outDocTypes = QStringLiteral("'DLCH','SALE','PRRT','SHST','IPRD','ISSU'");
}

bool FillStkMnt(reportrun::RunWriter& w, const StkMntChoice& c)
{
    const Books& b = w.books();
    // The step count depends on whether values are wanted. An empty product set succeeds and
    // writes nothing.
    w.setSteps(c.withValue ? 16 : 10);
    if (c.products.isEmpty())
        return true;

    // Which kinds count where: the store balance by the fixed lists, the period's columns by the
    // chosen types and the fixed fallbacks of production, sales, excess and shortage.
    db::Error e;
    // After the first error, later calls return empty lists without querying, so `e` keeps that
    // first error.
    auto kinds = [&](const QString& cls, const QString& types) {
        const QList<int> k = e ? QList<int>{} : QtyByDocTypesKinds(b, cls, types, &e);
        return k;
    };
    // No types given means no receipt kinds, so Rct stays 0 for every product.
    const QList<int> rct = c.inDocTypes.isEmpty() ? QList<int>{} : kinds(QStringLiteral("Rec"), c.inDocTypes);
    const QList<int> isu = c.outDocTypes.isEmpty() ? QList<int>{} : kinds(QStringLiteral("Iss"), c.outDocTypes);
    // Production kinds are always read, with no type list.
    const QList<int> prdn = kinds(QStringLiteral("PDN"), {});
    const QList<int> sal = c.salesQty ? kinds(QStringLiteral("ISS"), QStringLiteral("'SALE'")) : QList<int>{};
    const QList<int> exc = c.excessShortage ? kinds(QStringLiteral("EXC"), {}) : QList<int>{};
    const QList<int> shrt = c.excessShortage ? kinds(QStringLiteral("SHT"), {}) : QList<int>{};
    if (e)
        return w.fail(e);
    // A kind can gather several flags and still keep its balance sign; each flag feeds only its
    // own column.
    QHash<int, KindRole> roles = balanceRoles();
    for (int k : rct)
        roles[k].receipt = true;
    for (int k : isu)
        roles[k].issue = true;
    for (int k : prdn)
        roles[k].production = true;
    for (int k : sal)
        roles[k].sales = true;
    for (int k : exc)
        roles[k].excess = true;
    for (int k : shrt)
        roles[k].shortage = true;

    // The order matters: the kinds and the product set must exist before writeFigures reads them.
    if (!writeKinds(w, roles) || !writeProductSet(w, c.products) || !writeFigures(w, c.from, c.to, false))
        return false;
    // The movement's purchases without 147, a last purchase rate falling back to the goods receipts.
    RatePlan plan = revisedPlan(kPurchaseKinds, false);
    plan.lastPurchaseFallback = kGrnKinds;
    // Without values, Rate stays 0 in every row.
    if (c.withValue && !writeRates(w, c.rate, c.to, plan))
        return false;
    // SalRate is always the newest sales line's rate, whatever the chosen basis.
    if (c.salesQty && !lastRate(w, QStringLiteral("SalRate"), kSalesKinds, c.to))
        return false;

    // runId binds StkId and `simple` binds the location flag in kMasterColumns; closingCondition
    // may then add the quantity, which matches the placeholder order in the statement.
    db::Params p{w.runId(), c.simple};
    QString where = closingCondition(c.closing, c.compare, c.quantity, p);
    // mv is receipts plus issues rounded to 9 places, so Moved needs some movement in the period
    // and NonMoving needs none.
    if (c.movement == MovementFilter::Moved)
        where += QStringLiteral(" AND mv > 0");
    else if (c.movement == MovementFilter::NonMoving)
        where += QStringLiteral(" AND mv <= 0");
    // Quantities are stored rounded to 9 places. PhyStk, DocId and MdlId are written as 0, and
    // rows go in in product id order.
    if (!w.exec(QStringLiteral("INSERT INTO StkMnt (StkId, PrdId, PrdCode, PrdName, PrdSubGrp, PrdMnGrp, Location, Unit, "
                               "OpQty, RctQty, IsuQty, PrdnQty, ClStk, Rate, SalQty, SalRate, ExcQty, ShrtQty, PhyStk, DocId, "
                               "MdlId) SELECT ?, F.PrdId, ")
                    + kMasterColumns
                    + QStringLiteral(", round(F.Op, 9), round(F.Rct, 9), round(F.Isu, 9), round(F.Prdn, 9), cl, F.Rate, "
                                     "round(F.Sal, 9), F.SalRate, round(F.Exc, 9), round(F.Shrt, 9), 0, 0, 0 "
                                     "FROM (SELECT *, round(Cl, 9) AS cl, round(Rct + Isu, 9) AS mv FROM temp.StkFig) F ")
                    + kMasterJoins + QStringLiteral("WHERE ") + where + QStringLiteral(" ORDER BY F.PrdId"),
                p))
        return false;
    // Only the success path drops the temps. On a failing return they stay behind, and each create
    // step drops its own table before building it again.
    dropTemps(w);
    return w.step();
}

QString StkMntTemplate(bool simple, bool withValue, bool salesQty, bool excessShortage)
{
    // `simple` decides first. After that, excessShortage overrides salesQty, which overrides the
    // value choice: not simple, valued, with sales quantity and no excess gives
    // rptStkMntSalQty.rpt.
    if (simple)
        return withValue ? QStringLiteral("\\rptStkMntSmplVal.rpt") : QStringLiteral("\\rptStkMntSmpl.rpt");
    QString t = withValue ? QStringLiteral("\\rptStkMntValue.rpt") : QStringLiteral("\\rptStkMnt.rpt");
    if (salesQty)
        t = QStringLiteral("\\rptStkMntSalQty.rpt");
    if (excessShortage)
        t = QStringLiteral("\\rptStkMntWide.rpt");
    return t;
}

ReportRequest StkMntReport(const Books& books, const reportrun::ReportRun& run, const QString& templateName,
                           const QDate& from, const QDate& to, const std::optional<ProductSource>& source)
{
    ReportRequest r = companyRequest(books, templateName, run.selection(), source);
    // Slots 0, 1, 2 and 4 read the master file and slot 3 the work file.
    for (int file : {0, 1, 2, 4})
        r.dataFiles[file] = books.masterFile;
    r.dataFiles[3] = books.workFile;
    const QString fmt = QStringLiteral("dd/MM/yyyy");
    r.formulas[0] = QStringLiteral("DateValues = 'From date : ") + from.toString(fmt) + QStringLiteral("    To Date : ")
        + to.toString(fmt) + u'\'';
    r.formulas[6] = sourceFormula(source);
    return r;
}

bool FillStkMntSel(reportrun::RunWriter& w, const StkMntSelChoice& c)
{
    w.setSteps(c.withValue ? 16 : 10);
    // The emptiness check follows the mode: the picked list, or else the sub-group set.
    if (c.byPicked ? c.picked.isEmpty() : c.products.isEmpty())
        return true;
    // The fixed movement classes, and the store balance.
    const bool products = c.byPicked ? writePicked(w, c.picked, c.products.sourceId) : writeProductSet(w, c.products);
    if (!products || !writeKinds(w, movementRoles()) || !writeFigures(w, c.from, c.to, true))
        return false;
    // Purchases here include 147, use the base-value revised rate, and fall back to the opening
    // stock rate only.
    if (c.withValue && !writeRates(w, c.rate, c.to, revisedPlan(kPurchaseKinds147, true)))
        return false;
    db::Params p{w.runId(), c.simple};
    const QString where = closingCondition(c.closing, c.compare, c.quantity, p);
    // The opening is derived as Cl - Rct + Isu, so each row adds up across the movement columns:
    // Cl 50, Rct 30 and Isu 10 give an opening of 30. F.Seq keeps the picked order or product id
    // order.
    if (!w.exec(QStringLiteral("INSERT INTO StkMnt (StkId, PrdId, PrdCode, PrdName, PrdSubGrp, PrdMnGrp, Location, Unit, "
                               "OpQty, RctQty, IsuQty, ClStk, Rate, PhyStk, DocId, MdlId) SELECT ?, F.PrdId, ")
                    + masterColumns(QStringLiteral("1")) // the selection's location: field 1
                    + QStringLiteral(", round(F.Cl - F.Rct + F.Isu, 9), round(F.Rct, 9), round(F.Isu, 9), cl, F.Rate, "
                                     "round(F.Phy, 9), 0, 0 FROM (SELECT *, round(Cl, 9) AS cl FROM temp.StkFig) F ")
                    + kMasterJoins + QStringLiteral("WHERE ") + where + QStringLiteral(" ORDER BY F.Seq"),
                p))
        return false;
    dropTemps(w);
    return w.step();
}

QString StkMntSelTemplate(bool simple, bool withValue, bool physical)
{
    // A physical-stock report overrides every other choice.
    if (physical)
        return QStringLiteral("\\rptPhysStkNew.rpt");
    return StkMntTemplate(simple, withValue, false, false);
}

// Pieces that are not numbers, and ids of 0 or below, are dropped while repeats are kept: "3, x,
// -2, 7, 3" gives [3, 7, 3].
QList<qint64> ParseIdList(const QString& list)
{
    QList<qint64> ids;
    for (const QString& piece : list.split(u',')) {
        bool ok = false;
        const qint64 id = piece.trimmed().toLongLong(&ok);
        if (ok && id > 0)
            ids << id;
    }
    return ids;
}

// ---- The movement lists ----------------------------------------------------------------------

QList<MovementLine> MovementLines(const db::Connection& work, qint64 runId, db::Error* error)
{
    // A value is counted only for a positive closing: closing -5 at rate 10 gives 0, not -50. The
    // sales value is SalRate times SalQty, and every numeric field is added into the totals.
    return groupedRunLines<MovementRow>(
        work, QStringLiteral("StkMnt"), QStringLiteral("StkId"), runId, error,
        [](const db::Row& r, MovementRow& m) {
            auto num = [&r](const char* c) { return r.value(QLatin1String(c)).toDouble(); };
            m.code = r.text(QStringLiteral("PrdCode")).trimmed();
            m.location = r.text(QStringLiteral("Location")).trimmed();
            m.opening = num("OpQty");
            m.production = num("PrdnQty");
            m.receipts = num("RctQty");
            m.issues = num("IsuQty");
            m.closing = num("ClStk");
            m.value = m.closing > 0 ? m.closing * num("Rate") : 0;
            m.salesQty = num("SalQty");
            m.salesValue = num("SalRate") * m.salesQty;
            m.excess = num("ExcQty");
            m.shortage = num("ShrtQty");
        },
        [](MovementRow& t, const MovementRow& m) {
            t.opening += m.opening;
            t.production += m.production;
            t.receipts += m.receipts;
            t.issues += m.issues;
            t.closing += m.closing;
            t.value += m.value;
            t.salesQty += m.salesQty;
            t.salesValue += m.salesValue;
            t.excess += m.excess;
            t.shortage += m.shortage;
        });
}

} // namespace stockreport
