/*
 * Works out a product's rate from stored document lines, orders, opening stock and the rate
 * master. It does this either one product at a time through single-row queries, or for every
 * product at once through the window-function queries of NewestLinesQuery and MasterRatesQuery,
 * collected by ratesByProduct. The single and all-product forms pick the line the same way (newest
 * date, then document id, then line id) and share the percentage chain of rateThroughPercentages.
 * Read errors are either shown in a box or handed back through a db::Error. The statements asked
 * for on every posting are kept prepared on the connection.
 */
#include "core/rates.h"

#include "core/messages.h"
#include "core/queries.h"
#include "core/stock.h"
#include "core/stockcommon.h"
#include "platform/db/statement.h"
#include "platform/text/values.h"

using stockdetail::errorText;
using stockdetail::kindList;
using stockdetail::parseKinds;

namespace {

// The date as ISO text, which every query here binds for its DocDate or RateDate comparison.
QString iso(const QDate& d)
{
    return text::toIso(d);
}

double num(const db::Row& r, const char* column)
{
    return r.value(QLatin1String(column)).toDouble(); // Null reads 0
}

// The line the revised rates work on: the product's line in the newest document of the kinds up to
// the date, or its last line in one document.
std::optional<db::Row> revisedLine(const Books& books, const QDate& date, qint64 prdId, const QString& kinds,
                                   qint64 docId, db::Error* e)
{
    // Line amounts from SPDet and header percentages from SP are read together, so GetRevisedRate
    // and GetRevisedRateByRates both work from one row.
    const QString columns = QStringLiteral(
        "SELECT SPDet.Qty, SPDet.Rate, SPDet.Disc1Rate, SPDet.Disc1Val, SPDet.Disc2Rate, SPDet.Disc2Val, "
        "SPDet.Disc3Val, SPDet.ExRate, SPDet.ExVal, SPDet.InsVal, SPDet.EduVal, SP.DiscRate, SP.STaxRate, "
        "SP.AddOthRate, SP.LessOthRate, SP.TOTRate FROM SP JOIN SPDet ON SP.SPId = SPDet.SPId ");
    const db::Connection& cn = books.year;
    // Without a document id, the newest line of the kinds for the books' company and year wins.
    // With one, only that document is searched and company, year and date are not checked.
    if (docId < 1)
        return cn.one(columns
                          + QStringLiteral("WHERE SPDet.PrdId = ? AND SP.NewID = ? AND SP.OldId = ? AND SP.DocDate <= ? "
                                           "AND SP.DocId IN (%1) ORDER BY SP.DocDate DESC, SP.SPId DESC, "
                                           "SPDet.SPDetId DESC LIMIT 1")
                                .arg(kindList(parseKinds(kinds))),
                      {prdId, books.newId, books.oldId, iso(date)}, e);
    // When the product has several lines in the document, the highest SPDetId is taken.
    return cn.one(columns + QStringLiteral("WHERE SP.SPId = ? AND SPDet.PrdId = ? ORDER BY SPDet.SPDetId DESC LIMIT 1"),
                  {docId, prdId}, e);
}

// GetRevisedRateByRates' figure of a line: its rate through each percentage of the running rate.
double rateThroughPercentages(double rate, double disc1Rate, double exRate, double disc2Rate, double discRate,
                              double sTaxRate, double addOthRate, double lessOthRate, double totRate)
{
    // Each step applies to the result of the one before, so the percentages compound. Example:
    // rate 100 with Disc1Rate 10 gives 90, ExRate 5 gives 94.5, and STaxRate 10 gives 103.95 when
    // the rest are 0.
    const double r1 = rate - rate * disc1Rate / 100;
    const double r2 = r1 + r1 * exRate / 100;
    const double r3 = r2 + r2 * disc2Rate / 100; // the second line percentage is added
    const double r4 = r3 - r3 * discRate / 100;
    const double r5 = r4 + r4 * sTaxRate / 100 + r4 * addOthRate / 100; // both of r4
    const double r6 = r5 - r5 * lessOthRate / 100;
    return r6 + r6 * totRate / 100;
}

// The newest line of each product among the kinds up to the date (1 company, 2 year, 3 date).
QByteArray newestLines(const QString& columns, const QString& kinds)
{
    // kinds is text such as "1,6,8"; parseKinds turns it into the numbers NewestLinesQuery puts
    // after IN. The query is returned as UTF-8 for db::Statement.
    return NewestLinesQuery(columns, parseKinds(kinds)).toUtf8();
}

// Where a query keeps to some products.
QString ofProducts(const QString& column, const QString& products)
{
    // products is a subquery or id list placed inside IN; when it is empty, no filter is added.
    return products.isEmpty() ? QString() : QStringLiteral(" AND %1 IN (%2)").arg(column, products);
}

// Runs a statement of (PrdId, columns...) rows; `rate` makes each product's rate of a row.
template <class Rate>
QHash<qint64, double> ratesByProduct(db::Statement& st, Rate rate, db::Error* error)
{
    QHash<qint64, double> rates;
    // Column 0 is PrdId. A repeated PrdId would overwrite the earlier entry, but the N = 1 filter
    // of both grouped queries gives one row per product.
    while (st.step())
        rates.insert(st.int64(0), rate(st));
    if (error)
        *error = st.ok() ? db::Error{} : st.error();
    // On a failed step the rows already read are dropped, so the caller never gets a partial
    // table.
    return st.ok() ? rates : QHash<qint64, double>{};
}

} // namespace

double GetRevisedRate(const Books& books, const QDate& date, qint64 prdId, const QString& kindList, qint64 docId)
{
    auto report = [](const db::Error& e, const QString& source) {
        ShowMessage(errorText(QStringLiteral("Geting revised rate "), e, source), MsgExclamation,
                    QStringLiteral("Informative message"));
    };
    db::Error e;
    const auto line = revisedLine(books, date, prdId, kindList, docId, &e);
    if (e) {
        report(e, QStringLiteral("SQLite"));
        return 0;
    }
    if (!line)
        return 0;
    const db::Row& r = *line;
    const double qty = num(r, "Qty");
    // The line value is quantity times rate, less the three discount amounts, plus InsVal, ExVal
    // and EduVal.
    const double v = qty * num(r, "Rate") - num(r, "Disc1Val") - num(r, "Disc2Val") - num(r, "Disc3Val")
                   + num(r, "InsVal") + num(r, "ExVal") + num(r, "EduVal");
    // The header percentages compound on the whole line value before it is divided by quantity.
    // Example: Qty 10, Rate 50 and Disc1Val 20 give 480; DiscRate 10 gives 432; STaxRate 5 gives
    // 453.6; the unit rate is 45.36.
    const double v1 = v - v * num(r, "DiscRate") / 100;
    const double v2 = v1 + v1 * num(r, "STaxRate") / 100;
    const double v3 = v2 + v2 * num(r, "AddOthRate") / 100;
    const double v4 = v3 - v3 * num(r, "LessOthRate") / 100;
    // A zero quantity is caught only after the value is built, because the report tells the two
    // cases apart by that value.
    if (qty == 0) {
        // 0/0 is an overflow, a value over 0 a division by zero: the two are reported apart
        report(v4 == 0 ? db::Error{6, QStringLiteral("Overflow")} : db::Error{11, QStringLiteral("Division by zero")},
               stockdetail::kOwnSource);
        return 0;
    }
    return v4 / qty;
}

double GetRevisedRateByRates(const Books& books, const QDate& date, qint64 prdId, const QString& kindList,
                             qint64 docId)
{
    db::Error e;
    const auto line = revisedLine(books, date, prdId, kindList, docId, &e);
    if (e) {
        ShowMessage(errorText(QStringLiteral("Get revised rate "), e), MsgExclamation,
                    QStringLiteral("Informative message"));
        return 0;
    }
    if (!line)
        return 0;
    const db::Row& r = *line;
    // Only the rate and the percentages are used, so the quantity and the amount columns play no
    // part and a zero quantity needs no check.
    return rateThroughPercentages(num(r, "Rate"), num(r, "Disc1Rate"), num(r, "ExRate"), num(r, "Disc2Rate"),
                                  num(r, "DiscRate"), num(r, "STaxRate"), num(r, "AddOthRate"), num(r, "LessOthRate"),
                                  num(r, "TOTRate"));
}

double GetValuationRate(const Books& books, const QDate& date, qint64 prdId, const QString& kindList,
                        const QString& source, const QString& purOrSal, db::Error* error)
{
    db::Error e;
    std::optional<db::Row> row;
    // The source is trimmed and upper-cased, but purOrSal is later compared exactly as given.
    const QString src = text::upTrim(source);
    if (src == u"TNS") {
        row = books.year.one(QStringLiteral("SELECT SPDet.Rate FROM SP JOIN SPDet ON SP.SPId = SPDet.SPId WHERE SPDet.PrdId = ? "
                                    "AND SP.NewID = ? AND SP.OldId = ? AND SP.DocDate <= ? AND SP.DocId IN (%1) "
                                    "ORDER BY SP.DocDate DESC, SP.SPId DESC, SPDet.SPDetId DESC LIMIT 1")
                         .arg(stockdetail::kindList(parseKinds(kindList))),
                     {prdId, books.newId, books.oldId, iso(date)}, &e);
    } else if (src == u"MST") {
        // MST reads the masters connection, not the year file. It takes only RateType '1' rows,
        // newest RateDate first, and on a tie the highest PrtyWRateId.
        row = books.masters.one(QStringLiteral("SELECT PurRate, SalRate FROM PrtyWRate WHERE RateType = '1' AND PrdId = ? "
                                    "AND RateDate <= ? AND NewID = ? ORDER BY RateDate DESC, PrtyWRateId DESC LIMIT 1"),
                     {prdId, iso(date), books.newId}, &e);
    } else if (src == u"PO") {
        // The earliest order line up to the date, as the rate has always been read.
        row = books.year.one(QStringLiteral("SELECT SpOrdDet.Rate FROM SpOrd JOIN SpOrdDet ON SpOrd.SpOrdId = SpOrdDet.SpOrdId "
                                    "WHERE SpOrdDet.PrdId = ? AND SpOrd.NewId = ? AND SpOrd.OldId = ? "
                                    "AND SpOrd.DocDate <= ? AND SpOrd.DocId IN (%1) "
                                    "ORDER BY SpOrd.DocDate ASC, SpOrd.SpOrdId ASC, SpOrdDet.SPOrdDetId ASC LIMIT 1")
                         .arg(stockdetail::kindList(parseKinds(kindList))),
                     {prdId, books.newId, books.oldId, iso(date)}, &e);
    } else {
        // An unknown source is shown to the user and returns 0 with error cleared, so the caller
        // sees no database error.
        ShowMessage(QStringLiteral("Enter parameters properly."), MsgInformation, QStringLiteral("Validation Message"));
        if (error)
            *error = {};
        return 0;
    }
    if (error)
        *error = e;
    // No row and a failed read both give 0; the handed-back error tells them apart, and nothing is
    // shown here for a failed read.
    if (e || !row)
        return 0;
    if (src == u"MST") // exact case, as the callers pass it
        return purOrSal == u"Pur" ? num(*row, "PurRate") : purOrSal == u"Sal" ? num(*row, "SalRate") : 0.0;
    // The TNS and PO rows each carry a single Rate column.
    return num(*row, "Rate");
}

QString NewestLinesQuery(const QString& columns, const QList<int>& kinds, const QString& yearSchema,
                         const QString& products)
{
    // row_number() numbers each product's lines in the same order revisedLine uses, so N = 1 keeps
    // only the newest line per product. The arguments fill %1 columns, %2 kinds, %3 the schema
    // prefix of both tables, and %4 the product filter.
    return QStringLiteral("SELECT * FROM (SELECT D.PrdId AS PrdId, %1, row_number() OVER (PARTITION BY D.PrdId "
                          "ORDER BY SP.DocDate DESC, SP.SPId DESC, D.SPDetId DESC) AS N "
                          "FROM %3SP SP JOIN %3SPDet D ON D.SPId = SP.SPId WHERE SP.NewID = ? AND SP.OldId = ? "
                          "AND SP.DocDate <= ? AND SP.DocId IN (%2)%4) WHERE N = 1")
        .arg(columns, kindList(kinds), yearSchema, ofProducts(QStringLiteral("D.PrdId"), products));
}

QString MasterRatesQuery(const QString& mastersSchema, const QString& products)
{
    // The same pattern on the rate master gives one row per product: newest RateDate, then the
    // highest PrtyWRateId. It is bound with the date first, then the company.
    return QStringLiteral("SELECT PrdId, PurRate, SalRate FROM (SELECT PrdId, PurRate, SalRate, row_number() OVER ("
                          "PARTITION BY PrdId ORDER BY RateDate DESC, PrtyWRateId DESC) AS N FROM %1PrtyWRate "
                          "WHERE RateType = '1' AND RateDate <= ? AND NewID = ?%2) WHERE N = 1")
        .arg(mastersSchema, ofProducts(QStringLiteral("PrdId"), products));
}

QHash<qint64, double> GetValuationRateAll(const Books& books, const QDate& date, const QString& kindList,
                                          const QString& source, const QString& purOrSal, db::Error* error)
{
    const QString src = text::upTrim(source);
    if (src == u"TNS") {
        // Bound as 1 company, 2 year, 3 date, matching the order of NewestLinesQuery's
        // placeholders.
        db::Statement st(books.year, newestLines(QStringLiteral("D.Rate"), kindList).constData());
        st.bind(1, books.newId);
        st.bind(2, books.oldId);
        st.bind(3, iso(date));
        return ratesByProduct(st, [](const db::Statement& s) { return s.real(1); }, error);
    }
    if (src == u"MST") {
        // The general row in force at the date; its purchase or sales rate (exact case), else 0.
        const int column = purOrSal == u"Pur" ? 1 : purOrSal == u"Sal" ? 2 : 0;
        // MasterRatesQuery takes the date before the company, the reverse of NewestLinesQuery.
        db::Statement st(books.masters, MasterRatesQuery().toUtf8().constData());
        st.bind(1, iso(date));
        st.bind(2, books.newId);
        // With a purOrSal other than "Pur" or "Sal", every product still gets an entry, of 0.
        return ratesByProduct(st, [column](const db::Statement& s) { return column ? s.real(column) : 0.0; }, error);
    }
    // Any other source, "PO" included, comes back as an error with an empty table, and no box is
    // shown.
    if (error)
        *error = {-1, QStringLiteral("Invalid rate source '%1'").arg(source)};
    return {};
}

QHash<qint64, double> GetRevisedRateByRatesAll(const Books& books, const QDate& date, const QString& kindList,
                                               db::Error* error)
{
    // The nine columns after PrdId are in rateThroughPercentages' parameter order, so s.real(1) to
    // s.real(9) pass straight through.
    db::Statement st(books.year,
                     newestLines(QStringLiteral("D.Rate, D.Disc1Rate, D.ExRate, D.Disc2Rate, SP.DiscRate, "
                                                "SP.STaxRate, SP.AddOthRate, SP.LessOthRate, SP.TOTRate"),
                                 kindList)
                         .constData());
    st.bind(1, books.newId);
    st.bind(2, books.oldId);
    st.bind(3, iso(date));
    return ratesByProduct(
        st,
        [](const db::Statement& s) {
            return rateThroughPercentages(s.real(1), s.real(2), s.real(3), s.real(4), s.real(5), s.real(6), s.real(7),
                                          s.real(8), s.real(9));
        },
        error);
}

double OrderNetRateByRates(double rate, double edRate, double etRate, double packChrgRate, double lessOthRate,
                           double sTaxRate)
{
    // ETRate applies to the EDRate part e, and the pack charge compounds on the sum. LessOthRate
    // is taken off the bare rate, not the running value, and sales tax comes last. Example: rate
    // 100, EDRate 10 and LessOthRate 5 give 110, then 105; STaxRate 10 gives 115.5.
    const double e = rate * edRate / 100;
    const double a = rate + e + e * etRate / 100;
    const double b = a + a * packChrgRate / 100;
    const double c = b - rate * lessOthRate / 100;
    return c + c * sTaxRate / 100;
}

double GetNetRate(qint64 id, qint64 prdId, const db::Connection& cn, int newId, int oldId, int source, int mode,
                  db::Error* error)
{
    auto fail = [&](const db::Error& e) {
        if (error)
            *error = e;
        return 0.0;
    };
    // The error is cleared first, so a plain 0 for a missing row can be told apart from a failure.
    if (error)
        *error = {};
    if (source != 1 && source != 2)
        return fail({-1, QStringLiteral("Invalid rate source %1").arg(source)});
    const bool doc = source == 1;
    // Kept prepared on the connection: every posting of a receipt asks for its newest order's rate.
    // The charges: the columns added, then those taken off, in this order.
    static const QByteArray docHeader = "SELECT STaxVal, SurVal, TOTVal, AddOthVal, PackChrgVal, ExcVal, ETVal, OctrVal, "
                                        "AOVal2, DiscVal, LessOthVal, LOVal2 FROM SP WHERE SPId = ?1";
    static const QByteArray orderHeader = "SELECT STaxVal, AddOthVal, PackChrgVal, ETVal, OctrVal, AOVal2, DiscVal, "
                                          "LessOthVal, LOVal2, ETRate, PackChrgRate, LessOthRate, STaxRate "
                                          "FROM SpOrd WHERE SpOrdId = ?1";
    // Document header: columns 0 to 8 are added and 9 to 11 taken off. Order header: 0 to 5 are
    // added, 6 to 8 taken off, and 9 to 12 are the rates that mode 1 uses.
    const int added = doc ? 9 : 6, taken = 3;
    double charges = 0, etRate = 0, packChrgRate = 0, lessOthRate = 0, sTaxRate = 0;
    {
        // Each statement lives in its own block and is destroyed there, before the next statement
        // on the connection is built.
        db::Statement h(cn, doc ? docHeader : orderHeader, db::Statement::keepPrepared);
        h.bind(1, id);
        const bool found = h.step();
        if (!h.ok())
            return fail(h.error());
        if (!found)
            return 0;
        for (int c = 0; c < added; ++c)
            charges += h.real(c);
        for (int c = added; c < added + taken; ++c)
            charges -= h.real(c);
        // For a document, mode 1 applies only the line's rates, so the header rates are read for
        // orders alone.
        if (!doc) {
            etRate = h.real(9);
            packChrgRate = h.real(10);
            lessOthRate = h.real(11);
            sTaxRate = h.real(12);
        }
    }
    double total = 0;
    {
        // The quantity of all the lines, over which the header charges are spread per unit.
        db::Statement t(cn,
                        doc ? QByteArrayLiteral("SELECT SUM(Qty) FROM SPDet WHERE SPId = ?1")
                            : QByteArrayLiteral("SELECT SUM(Qty) FROM SpOrdDet WHERE SpOrdId = ?1"),
                        db::Statement::keepPrepared);
        t.bind(1, id);
        const bool row = t.step();
        if (!t.ok())
            return fail(t.error());
        // SUM over no rows is Null, so a header without lines gives 0 without an error.
        if (!row || t.isNull(0))
            return 0; // no lines
        total = t.real(0);
    }
    // The product's first line in the document or order, by lowest line id.
    db::Statement l(cn,
                    doc ? QByteArrayLiteral("SELECT Rate, EDRate, Qty, Disc1Val, STax1Val, EDVal FROM SPDet "
                                            "WHERE SPId = ?1 AND PrdId = ?2 ORDER BY SPDetId LIMIT 1")
                        : QByteArrayLiteral("SELECT Rate, EDRate, Qty, Disc1Val, STax1Val, EDVal FROM SpOrdDet "
                                            "WHERE SpOrdId = ?1 AND PrdId = ?2 ORDER BY SPOrdDetId LIMIT 1"),
                    db::Statement::keepPrepared);
    l.bind(1, id);
    l.bind(2, prdId);
    const bool line = l.step();
    if (!l.ok())
        return fail(l.error());
    if (!line)
        return 0;
    const double rate = l.real(0), edRate = l.real(1);
    // Mode 1 ignores quantities and the header charges. For a document, only EDRate is applied on
    // top of Rate.
    if (mode == 1)
        return doc ? OrderNetRateByRates(rate, edRate, 0, 0, 0, 0)
                   : OrderNetRateByRates(rate, edRate, etRate, packChrgRate, lessOthRate, sTaxRate);
    const double qty = l.real(2);
    // Checked only on the value path, which divides by both numbers.
    if (qty == 0 || total == 0)
        return fail({11, QStringLiteral("Division by zero")});
    const double value = qty * rate - l.real(3) + l.real(4) + l.real(5);
    // Example: a line with Qty 4, Rate 25 and no line amounts gives 25; charges of 30 over 10
    // units add 3, for a net rate of 28.
    return value / qty + charges / total;
}

double GetLastOrderNetRateAsOf(const Books& books, qint64 prdId, const QDate& date, db::Error* error)
{
    // From the product's order lines to their orders (CROSS JOIN keeps that order): the product has
    // a few order lines, the year has thousands of orders. Kept prepared: every posting asks.
    db::Statement st(books.year,
                     QByteArrayLiteral("SELECT SpOrd.SpOrdId, SpOrdDet.PrdId FROM SpOrdDet CROSS JOIN SpOrd "
                                       "ON SpOrd.SpOrdId = SpOrdDet.SpOrdId WHERE SpOrd.NewId = ?1 "
                                       "AND SpOrd.OldId = ?2 AND SpOrdDet.PrdId = ?3 AND SpOrd.DocId IN (2, 5) "
                                       "AND SpOrd.DocDate <= ?4 ORDER BY SpOrd.DocDate DESC, SpOrd.SpOrdId DESC "
                                       "LIMIT 1"),
                     db::Statement::keepPrepared);
    // Only DocId 2 and 5 are searched, whatever kinds the other rates use. The newest order date
    // wins, and on a tie the highest SpOrdId.
    st.bind(1, books.newId);
    st.bind(2, books.oldId);
    st.bind(3, prdId);
    st.bind(4, iso(date));
    const bool found = st.step();
    if (error)
        *error = st.error();
    if (!st.ok() || !found)
        return 0;
    const qint64 orderId = st.int64(0), orderPrdId = st.int64(1);
    // The order found is rated by GetNetRate as source 2 in mode 1, on the same year connection.
    return GetNetRate(orderId, orderPrdId, books.year, books.newId, books.oldId, 2, 1, error);
}

double GetOpeningRate(const Books& books, qint64 prdId, const QVariant&, db::Error* error)
{
    double qty = 0, rate = 0;
    db::Error e;
    // The bool result is not needed: qty and rate are 0 both when there is no row and after an
    // error, and e tells the two apart.
    GetOpeningRow(books, prdId, &qty, &rate, &e);
    if (error)
        *error = e;
    return rate;
}

bool GetOpeningRow(const Books& books, qint64 prdId, double* qty, double* rate, db::Error* error)
{
    // Every replay and posting asks: kept prepared.
    db::Statement st(books.year,
                     QByteArrayLiteral("SELECT Qty, Rate FROM OpStk WHERE NewId = ?1 AND OldId = ?2 AND PrdId = ?3 "
                                       "ORDER BY OpStkId LIMIT 1"),
                     db::Statement::keepPrepared);
    // qty, rate and error are written without null checks, so all three must be given.
    st.bind(1, books.newId);
    st.bind(2, books.oldId);
    st.bind(3, prdId);
    // With several opening rows, the lowest OpStkId wins. The outputs are zeroed before the error
    // check, so a failure leaves both at 0.
    const bool found = st.step();
    *qty = 0;
    *rate = 0;
    *error = st.ok() ? db::Error{} : st.error();
    if (*error)
        return false;
    // A number kept as text reads as a row of Connection reads it.
    auto number = [&st](int c) { return st.isText(c) ? QString::fromUtf8(st.text(c)).toDouble() : st.real(c); };
    if (found) {
        *qty = number(0);
        *rate = number(1);
    }
    return true;
}

bool IsAccountInGroupTypes(const db::Connection& cn, qint64 actId, const QString& groupTypes, bool* failed)
{
    if (failed)
        *failed = false;
    // groupTypes is quoted text such as "'CASH', 'BANK'". When it has no codes, the result is
    // false with failed left false and no query run.
    const QStringList types = ParseQuotedCodes(groupTypes);
    if (types.isEmpty())
        return false;
    // The account id is parameter 1, then each code gets its own bound placeholder, so no code
    // text is put into the SQL.
    db::Params params{actId};
    for (const QString& t : types)
        params << t;
    db::Error e;
    const QVariant v = cn.scalar(QStringLiteral("SELECT ActGrpMst.ActGrpId FROM ActMst JOIN ActGrpMst ON ActMst.ActGrpId = "
                                                "ActGrpMst.ActGrpId WHERE ActMst.ActId = ? AND UPPER(TRIM(ActGrpMst.ActGrpType)) IN (%1)")
                                     .arg(stockdetail::placeholders(int(types.size()))),
                                 params, &e);
    if (failed)
        *failed = e.isSet();
    // No matching row gives an invalid value, which NumValue reads as 0, so the result is false;
    // after an error it is also false, with failed set.
    return !e && NumValue(v) > 0;
}
