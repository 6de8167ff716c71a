/*
 * Stock and ledger figures read with SQL: opening stock from Trn4, stock movements from Trn1
 * joined to Trn1Det, bill series from TblNo, and account balances from the opening-balance tables
 * and Trn1. Each stock query sums gross weight, net weight and pieces together, and a measure of
 * 1, 2 or 3 picks one of the three. Status selectors and product scopes become SQL text plus bound
 * parameters, and the parameters must be appended in the same order as their placeholders.
 * Failures reach the caller through an optional db::Error, with 0 as the returned figure.
 */
#include "suite-library/tradingbook.h"

#include "core/messages.h"
#include "core/queries.h"
#include "documents/store/stockstore.h"
#include "platform/text/values.h"

#include <QStringList>

namespace {

// TrnCode lists spliced into the SQL as literal IN lists; GetClosingWeight adds the inward sum and
// subtracts the outward sum.
const QString kInward = QStringLiteral("(7,8,9,10,12,14,24,25)");
const QString kOutward = QStringLiteral("(1,2,3,4,5,6,11,13)");

// A null error pointer is allowed, and the error is then dropped.
void setError(db::Error* error, const db::Error& e)
{
    if (error)
        *error = e;
}

// The condition of a status selector on `column` followed by " AND ", "" for every status; false for
// a selector outside 1..5.
bool statusCondition(int selector, const QString& column, QString* condition)
{
    switch (selector) {
    case 1:
    case 2:
    // The number is written into the SQL text rather than bound, so the condition adds no
    // parameter: selector 2 on "SttsId" gives "SttsId = 2 AND ".
    case 3: *condition = column + QStringLiteral(" = %1 AND ").arg(selector); return true;
    case 4: *condition = column + QStringLiteral(" IN (1,3) AND "); return true;
    // Selector 5 applies no status filter. The trailing " AND " of the other cases means the
    // caller always writes a further condition after it.
    case 5: condition->clear(); return true;
    default: return false;
    }
}

bool refuse(db::Error* error, const QString& what)
{
    // Number -1 marks errors raised here rather than by the database.
    setError(error, {-1, what});
    return false;
}

// The ids of a comma list as bound placeholders; product 0 for an empty list.
QString placeholders(const QString& list, db::Params* params, bool* ok)
{
    QStringList marks;
    *ok = true;
    // Empty pieces are skipped, so "3,,7" binds two ids.
    for (const QString& piece : list.split(u',', Qt::SkipEmptyParts)) {
        bool isNumber = false;
        // A piece that is not a number still binds 0 and clears ok: "3,x" gives "?,?" with 3 and 0
        // bound and ok false.
        const qint64 id = piece.trimmed().toLongLong(&isNumber);
        if (!isNumber)
            *ok = false;
        marks << QStringLiteral("?");
        params->append(id);
    }
    // An empty list still yields "IN (?)" with 0 bound, so the SQL keeps a valid form.
    if (marks.isEmpty()) {
        marks << QStringLiteral("?");
        params->append(0);
    }
    return marks.join(u',');
}

// The measure's sum of a row read with the sums as columns 0, 1 and 2.
double measured(const std::optional<db::Row>& row, int measure)
{
    // No row, or a measure outside 1..3, gives 0.
    if (!row || measure < 1 || measure > 3)
        return 0;
    return row->value(measure - 1).toDouble();
}

// The opening stock of the products the condition names, of the company.
double opening(const QString& productCondition, db::Params params, const QString& company,
               const db::Connection& transactions, int selector, int measure, db::Error* error)
{
    setError(error, {});
    QString status;
    if (!statusCondition(selector, QStringLiteral("SttsId"), &status))
        return refuse(error, QStringLiteral("Status selector %1 is not known").arg(selector)), 0;
    // params is a copy, so the company appended here stays out of the caller's list. It is bound
    // last, after the product ids, which matches the placeholders' order because the status
    // condition binds nothing.
    params.append(company.trimmed());
    db::Error e;
    const auto row = transactions.one(QStringLiteral("SELECT sum(PrdGWt), sum(PrdNWt), sum(PrdPcs) FROM Trn4 WHERE ") + status
                                          + productCondition + QStringLiteral(" AND trim(NewId) = ?"),
                                      params, &e);
    setError(error, e);
    return e ? 0 : measured(row, measure);
}

double openingOfList(int newId, const QString& list, const db::Connection& transactions, int selector, int measure,
                     db::Error* error)
{
    db::Params params;
    bool ok = false;
    const QString in = placeholders(list, &params, &ok);
    // A list with a non-numeric piece is refused before any query runs.
    if (!ok)
        return refuse(error, QStringLiteral("Product list '%1' is not a list of ids").arg(list)), 0;
    // The company is the books' company number written as text, compared against the trimmed
    // NewId.
    return opening(QStringLiteral("PrdId IN (") + in + u')', params, QString::number(newId), transactions, selector, measure,
                   error);
}

// The product condition of a scope on Trn1Det.PrdId, with its parameters.
bool productCondition(int scope, qint64 id, const db::Connection& products, QString* condition, db::Params* params,
                      db::Error* error)
{
    // Scope 3 is a single product; scopes 1 and 2 expand a category or group into its product ids
    // through GetProductIdList.
    if (scope == 3) {
        *condition = QStringLiteral("Trn1Det.PrdId = ?");
        params->append(id);
        return true;
    }
    db::Error e;
    const QString list = GetProductIdList(scope, id, products, &e);
    if (e)
        return refuse(error, e.description);
    // ok is not consulted here; the list comes from GetProductIdList, which writes each id with
    // QString::number.
    bool ok = false;
    *condition = QStringLiteral("Trn1Det.PrdId IN (") + placeholders(list, params, &ok) + u')';
    return true;
}

// The sums of the company's transactions of the codes on the products, dated from..to (a null from:
// from the start).
double movement(const QString& codes, int scope, qint64 id, const QDate& from, const QDate& to,
                const db::Connection& transactions, const db::Connection& products, int selector, int measure,
                const QString& company, db::Error* error)
{
    setError(error, {});
    QString status;
    if (!statusCondition(selector, QStringLiteral("Trn1.SttsId"), &status))
        return refuse(error, QStringLiteral("Status selector %1 is not known").arg(selector)), 0;
    // This check gives its own message for an unknown scope before any product lookup runs.
    if (scope < 1 || scope > 3)
        return refuse(error, QStringLiteral("Scope %1 is not known").arg(scope)), 0;
    QString products_;
    db::Params params;
    if (!productCondition(scope, id, products, &products_, &params, error))
        return 0;
    // Placeholders in this text come in the order product ids, company, optional from date, to
    // date. The appends below follow that order, and the status condition binds nothing.
    QString sql = QStringLiteral("SELECT sum(Trn1Det.PrdWt), sum(Trn1Det.PrdNWt), sum(Trn1Det.PrdPcs) FROM Trn1, Trn1Det "
                                 "WHERE Trn1.Trn1Id = Trn1Det.Trn1Id AND ")
                + products_ + QStringLiteral(" AND ") + status + QStringLiteral("trim(Trn1.NewId) = ? AND Trn1.TrnCode IN ") + codes;
    params.append(company.trimmed());
    // A null from date drops the lower bound, so the sums run from the earliest document up to the
    // to date.
    if (from.isValid()) {
        sql += QStringLiteral(" AND Trn1.DocDate >= ?");
        params.append(text::toIso(from));
    }
    sql += QStringLiteral(" AND Trn1.DocDate <= ?");
    params.append(text::toIso(to));
    db::Error e;
    const auto row = transactions.one(sql, params, &e);
    setError(error, e);
    return e ? 0 : measured(row, measure);
}

void billSeriesMissing()
{
    // Shown by GetBillNoId when the series row it finds has no BillNoId.
    ShowMessage(QStringLiteral("From where to start bill number is not defined.") + u'\n'
                    + QStringLiteral("Please define, from where bill number should start."),
                MsgInformation, QStringLiteral("Validation message"));
}

} // namespace

bool Trn1DocNoExists(int trnCode, int status, qint64 docNo, const db::Connection& cn, db::Error* error)
{
    db::Error e;
    const QVariant v = cn.scalar(QStringLiteral("SELECT DocNo FROM Trn1 WHERE TrnCode = ? AND SttsId = ? AND DocNo = ? LIMIT 1"),
                                 {trnCode, status, docNo}, &e);
    setError(error, e);
    // An error gives false and is passed on; otherwise a valid result value is taken as a matching
    // row.
    return !e && v.isValid();
}

qint64 GetBillNoId(const Books& books, int trnCode, const QDate& date)
{
    bool failed = false;
    // The series used is the one starting latest on or before the date; among series with the same
    // start date, the last inserted row (by rowid) wins.
    const QVariant id = GetValue(books.masters,
                                 QStringLiteral("SELECT BillNoId FROM TblNo WHERE TrnCode = ? AND StDate <= ? "
                                                "ORDER BY StDate DESC, rowid DESC LIMIT 1"),
                                 {trnCode, text::toIso(date)}, &failed);
    // A failed read returns 0 without the series message; callers get 0 for any missing series.
    if (failed)
        return 0;
    if (id.toString().isEmpty()) {
        billSeriesMissing();
        return 0;
    }
    return id.toLongLong();
}

qint64 GetNextBillNo(const Books& books, int trnCode, int status, const QDate& date)
{
    const qint64 series = GetBillNoId(books, trnCode, date);
    if (series == 0)
        return 0;
    bool failed = false;
    // The series comes from books.masters and the numbers from books.year. A top of 57 gives 58,
    // and when toLongLong finds no number the next bill is 1.
    const QVariant top = GetValue(books.year,
                                  QStringLiteral("SELECT Max(DocNo) FROM Trn1 WHERE TrnCode = ? AND SttsId = ? AND BillNoId = ? AND ")
                                      + DocNoInSeriesSql(),
                                  {trnCode, status, series}, &failed);
    if (failed)
        return 0;
    return top.toLongLong() + 1;
}

double GetAccountBalance(const Books& books, const db::Connection& cn, qint64 actId, const QDate& date, int company,
                         int year, int status, db::Error* error)
{
    setError(error, {});
    // The balance is taken as of the day before the date, and never earlier than the year's first
    // day.
    QDate d = date.addDays(-1);
    if (d < books.yearFrom)
        d = books.yearFrom;
    bool failed = false;
    // The opening balance uses the books' own company and year ids, while the movements below use
    // the company and year arguments.
    const double opening =
        NumValue(GetValue(cn,
                          QStringLiteral("SELECT Sum(OpAmt) FROM ActOBDet, ActOpBal WHERE ActOpBal.OpBalId = ActOBDet.OpBalId "
                                         "AND ActOBDet.ActId = ? AND CAST(trim(NewId) AS INTEGER) = ? "
                                         "AND CAST(trim(OldId) AS INTEGER) = ? AND SttsId = ?"),
                          {actId, books.newId, books.oldId, status}, &failed));
    // When the clamped day is the year's first day, only the opening counts: with yearFrom 1
    // April, dates of 1 April and 2 April both return the opening alone.
    if (d == books.yearFrom)
        return opening;
    // One filter serves both sums; only the account column (ActDrId or ActCrId) differs, so params
    // is reused unchanged.
    const QString filter = QStringLiteral(" = ? AND CAST(trim(NewId) AS INTEGER) = ? AND CAST(trim(OldId) AS INTEGER) = ? "
                                          "AND SttsId = ? AND DocDate <= ?");
    const db::Params params{actId, company, year, status, text::toIso(d)};
    db::Error e;
    const double debits = cn.scalar(QStringLiteral("SELECT Sum(DocAmt) FROM Trn1 WHERE ActDrId") + filter, params, &e).toDouble();
    // The credit query is skipped once the debit query has failed.
    const double credits =
        e ? 0 : cn.scalar(QStringLiteral("SELECT Sum(DocAmt) FROM Trn1 WHERE ActCrId") + filter, params, &e).toDouble();
    setError(error, e);
    // Debits raise the balance and credits lower it: an opening of 1000, debits of 300 and credits
    // of 450 give 850.
    return e ? 0 : opening + debits - credits;
}

QString GetMetalKindName(int code)
{
    static const char* const names[] = {"Pure Gold", "23 Carat", "22 Carat", "18 Carat", "20 Carat", "21 Carat", "Biscuit",
                                        "Rava", "Pure Silver", "Sil Payal", "Sil Payazab", "Sil Kolahpuri", "Sil Banglori",
                                        "Fancy Payal"};
    // Codes 1..14 index the table from 1; any other code gives "Not".
    return code >= 1 && code <= 14 ? QString::fromLatin1(names[code - 1]) : QStringLiteral("Not");
}

QString GetProductIdList(int scope, qint64 id, const db::Connection& products, db::Error* error)
{
    setError(error, {});
    QString sql;
    // Scope 1 selects by category and scope 2 by group. The ids come back in ascending order,
    // joined by commas, or "" when none match.
    if (scope == 1)
        sql = QStringLiteral("SELECT PrdId FROM PrdMst, PrdCat WHERE PrdMst.PrdCatId = PrdCat.PrdCatId AND PrdCat.PrdCatId = ? "
                             "ORDER BY PrdId");
    else if (scope == 2)
        sql = QStringLiteral("SELECT PrdId FROM PrdMst, PrdGrp WHERE PrdMst.PrdGrpId = PrdGrp.PrdGrpId AND PrdGrp.PrdGrpId = ? "
                             "ORDER BY PrdId");
    else
        return refuse(error, QStringLiteral("Scope %1 has no product list").arg(scope)), QString();
    db::Error e;
    QStringList ids;
    for (const db::Row& row : products.all(sql, {id}, &e))
        ids << QString::number(row.toInt(QStringLiteral("PrdId")));
    // On a read error, the error is passed on together with the list built from the rows that were
    // returned.
    setError(error, e);
    return ids.join(u',');
}

double GetOpeningWeight(qint64 prdId, const db::Connection& transactions, int selector, int measure, const QString& company,
                        db::Error* error)
{
    // A single product; the company text is trimmed inside opening.
    return opening(QStringLiteral("PrdId = ?"), {prdId}, company, transactions, selector, measure, error);
}

double GetCategoryOpeningWeight(const Books& books, const QString& productList, const db::Connection& transactions,
                                int selector, int measure, db::Error* error)
{
    // Category and group totals take the same path, so only the product list decides what is
    // summed, and the company comes from books.newId.
    return openingOfList(books.newId, productList, transactions, selector, measure, error);
}

double GetGroupOpeningWeight(const Books& books, const QString& productList, const db::Connection& transactions,
                             int selector, int measure, db::Error* error)
{
    return openingOfList(books.newId, productList, transactions, selector, measure, error);
}

double GetInwardWeight(int scope, qint64 id, const QDate& from, const QDate& to, const db::Connection& transactions,
                       const db::Connection& products, int selector, int measure, const QString& company, db::Error* error)
{
    // The inward and outward sums differ only in their TrnCode list.
    return movement(kInward, scope, id, from, to, transactions, products, selector,
                    measure, company, error);
}

double GetOutwardWeight(int scope, qint64 id, const QDate& from, const QDate& to, const db::Connection& transactions,
                        const db::Connection& products, int selector, int measure, const QString& company, db::Error* error)
{
    return movement(kOutward, scope, id, from, to, transactions, products, selector,
                    measure, company, error);
}

double GetClosingWeight(const Books& books, int scope, qint64 id, const QDate& date, const db::Connection& transactions,
                        const db::Connection& products, int selector, int measure, const QString& company,
                        db::Error* error)
{
    setError(error, {});
    double opening = 0;
    db::Error e;
    // The opening follows the scope: a single product directly, a category or group through its id
    // list. An unknown scope sets the error and skips every query.
    if (scope == 3) {
        opening = GetOpeningWeight(id, transactions, selector, measure, company, &e);
    } else if (scope == 1 || scope == 2) {
        const QString list = GetProductIdList(scope, id, products, &e);
        if (!e)
            opening = openingOfList(books.newId, list, transactions, selector, measure, &e);
    } else {
        e = {-1, QStringLiteral("Scope %1 is not known").arg(scope)};
    }
    // Movements run from the start, with no lower date, up to and including the date. Each query
    // runs only while no earlier one has failed.
    const double in = e ? 0 : movement(kInward, scope, id, {}, date, transactions, products, selector, measure, company, &e);
    const double out = e ? 0 : movement(kOutward, scope, id, {}, date, transactions, products, selector, measure, company, &e);
    setError(error, e);
    // Closing equals opening plus inward minus outward: an opening of 50, 20 in and 5 out give 65.
    // Any error gives 0.
    return e ? 0 : opening + in - out;
}

// Fixed results: ReturnZeroA and ReturnZeroB give 0, and ReturnHundred gives 100.
double ReturnZeroA()
{
    return 0;
}

double ReturnZeroB()
{
    return 0;
}

int ReturnHundred()
{
    return 100;
}
