/*
 * Works out money figures of saved documents and orders from their header (SP, SpOrd) and line
 * (SPDet, SpOrdDet) rows on the books' year file, and product tax rows on the masters file. The
 * helpers num and sumOf read amounts from a row: num lets a Null count as 0, while sumOf adds
 * signed columns into the caller's running total and stops at the first Null so the caller can
 * report it with kNull. Some routines show failures in a message box, others only hand them back
 * through `error`, and they give 0 where they stop early.
 */
#include "suite-library/docvalues.h"

#include "core/messages.h"
#include "core/queries.h"
#include "core/rates.h"
#include "core/stockcommon.h"
#include "masters/prdrate.h"
#include "platform/text/values.h"

namespace {

double num(const db::Row& r, const char* column)
{
    return r.toDouble(QLatin1String(column)); // Null reads 0
}

// The sum of the columns, added or taken off by sign; false when one of them is Null.
bool sumOf(const db::Row& r, std::initializer_list<std::pair<const char*, int>> columns, double* sum)
{
    // Columns are added in the order given, so a Null part way leaves the earlier ones already
    // added to *sum; the callers then fail and drop that total.
    for (const auto& [column, sign] : columns) {
        if (r.isNull(QLatin1String(column)))
            return false;
        *sum += sign * num(r, column);
    }
    return true;
}

// The error set when a required amount is Null, used by GetInvoiceAmount and GetLandedRate.
const db::Error kNull{94, QStringLiteral("Invalid use of Null")};

} // namespace

double GetNetLineRate(const Books& books, qint64 spId, qint64 prdId)
{
    db::Error e;
    // Only the product's first line by SPDetId is read, joined to its header so the header's
    // percentages come with it; the header must also belong to the books' company and year.
    const auto r = books.year.one(QStringLiteral("SELECT SPDet.Qty, SPDet.Rate, SPDet.Disc1Val, SPDet.Disc2Val, SP.DiscRate, "
                                                 "SP.STaxRate, SP.AddOthRate, SP.LessOthRate FROM SP JOIN SPDet ON "
                                                 "SP.SPId = SPDet.SPId WHERE SP.NewID = ? AND SP.OldId = ? AND SP.SPId = ? "
                                                 "AND SPDet.PrdId = ? ORDER BY SPDet.SPDetId LIMIT 1"),
                                  {books.newId, books.oldId, spId, prdId}, &e);
    if (e) {
        ShowMessage(stockdetail::errorText(QStringLiteral("(01/16) "), e), MsgInformation, QStringLiteral("Information message"));
        return 0;
    }
    if (!r)
        return 0;
    const double qty = num(*r, "Qty");
    // a is the line's net amount and each header percentage is taken of a, not compounded: Qty 10,
    // Rate 50, Disc1Val 20 and Disc2Val 30 give a = 450; DiscRate 10 and STaxRate 5 then give n =
    // 450 - 45 + 22.5 = 427.5, so 42.75 per unit.
    const double a = qty * num(*r, "Rate") - num(*r, "Disc1Val") - num(*r, "Disc2Val");
    const double n = a - a * num(*r, "DiscRate") / 100 + a * num(*r, "STaxRate") / 100 + a * num(*r, "AddOthRate") / 100
                   - a * num(*r, "LessOthRate") / 100;
    // A Qty of 0 or less keeps the division finite by dividing by 1, so such a line returns its
    // whole net amount.
    return n / (qty > 0 ? qty : 1);
}

double GetInvoiceAmount(const Books& books, qint64 spId)
{
    db::Error e;
    // Every failure goes through fail so the box shows e's number and text; for failures that are
    // not read errors the callers set e first, as the comma expressions below do.
    auto fail = [&] {
        ShowMessage(QStringLiteral("Invoice Amount ") + QString::number(e.number) + u' ' + e.description, MsgInformation,
                    QStringLiteral("Information Message"));
        return 0.0;
    };
    const QList<db::Row> lines = books.year.all(QStringLiteral("SELECT * FROM SPDet WHERE SPId = ? ORDER BY SPDetId"), {spId}, &e);
    if (e)
        return fail();
    // total runs through the lines and then the header, because sumOf adds into it rather than
    // replacing it.
    double total = 0;
    for (const db::Row& l : lines) {
        // Qty and Rate are checked for Null on their own since num alone would read them as 0 and
        // hide the gap.
        if (l.isNull(QStringLiteral("Qty")) || l.isNull(QStringLiteral("Rate")))
            return e = kNull, fail();
        total += num(l, "Qty") * num(l, "Rate");
        if (!sumOf(l, {{"Disc1Val", -1}, {"Add1Val", 1}, {"EDVal", 1}, {"EcessVal", 1}, {"HECessVal", 1}, {"STax1Val", 1},
                       {"PackChrgVal", 1}},
                   &total))
            return e = kNull, fail();
    }
    const auto h = books.year.one(QStringLiteral("SELECT * FROM SP WHERE SPId = ?"), {spId}, &e);
    if (e)
        return fail();
    if (!h)
        return e = {3021, QStringLiteral("Either BOF or EOF is True, or the current record has been deleted.")}, fail();
    if (!sumOf(*h, {{"DiscVal", -1}, {"STaxVal", 1}, {"AddOthVal", 1}, {"LessOthVal", -1}, {"SurVal", 1}, {"TOTVal", 1},
                    {"PackChrgVal", 1}, {"TransIns", 1}, {"RoundUp", 1}},
               &total))
        return e = kNull, fail();
    return total;
}

double GetLandedRate(const Books& books, qint64 id, qint64 prdId, int source, db::Error* error)
{
    db::Error e;
    auto failed = [&](const db::Error& err) {
        if (error)
            *error = err;
        return 0.0;
    };
    // error is cleared first so a caller sees only this call's failure; a missing header, no lines
    // or no matching line then return 0 with error left clear.
    if (error)
        *error = {};
    if (source != 1 && source != 2)
        return failed({5, QStringLiteral("Invalid procedure call or argument")});
    const bool doc = source == 1;
    const db::Connection& cn = books.year;
    const auto h = cn.one(doc ? QStringLiteral("SELECT * FROM SP WHERE SPId = ?") : QStringLiteral("SELECT * FROM SpOrd WHERE SpOrdId = ?"),
                          {id}, &e);
    if (e)
        return failed(e);
    if (!h)
        return 0;
    double charges = 0;
    if (doc) {
        if (!sumOf(*h, {{"STaxVal", 1}, {"SurVal", 1}, {"TOTVal", 1}, {"AddOthVal", 1}, {"DiscVal", -1}, {"LessOthVal", -1}}, &charges))
            return failed(kNull);
    } else {
        // An order's later charges may be Null in rows of older programs: they count 0.
        if (!sumOf(*h, {{"STaxVal", 1}, {"AddOthVal", 1}, {"ETVal", 1}, {"DiscVal", -1}, {"LessOthVal", -1}}, &charges))
            return failed(kNull);
        charges += num(*h, "PackChrgVal") + num(*h, "ExcVal") + num(*h, "OctrVal") + num(*h, "AOVal2") - num(*h, "LOVal2");
    }
    const QString lines = doc ? QStringLiteral("SELECT * FROM SPDet WHERE SPId = ? ORDER BY SPDetId")
                              : QStringLiteral("SELECT * FROM SpOrdDet WHERE SpOrdId = ? ORDER BY SPOrdDetId");
    const QList<db::Row> rows = cn.all(lines, {id}, &e);
    if (e)
        return failed(e);
    if (rows.isEmpty())
        return 0;
    double total = 0;
    if (doc) {
        // A document's total for spreading charges counts Qty and Qty3 together, read as two sums
        // and added; an order's counts Qty alone, and there a Null sum is an error.
        total = NumValue(GetValue(cn, QStringLiteral("SELECT SUM(Qty) FROM SPDet WHERE SPId = ?"), {id}))
              + NumValue(GetValue(cn, QStringLiteral("SELECT SUM(Qty3) FROM SPDet WHERE SPId = ?"), {id}));
    } else {
        const QVariant sum = cn.scalar(QStringLiteral("SELECT SUM(Qty) FROM SpOrdDet WHERE SpOrdId = ?"), {id}, &e);
        if (e)
            return failed(e);
        if (sum.isNull())
            return failed(kNull);
        total = sum.toDouble();
    }
    // Only the first line with the product is used; later lines of the same product are not added.
    for (const db::Row& l : rows) {
        if (l.toInt(QStringLiteral("PrdId")) != prdId)
            continue;
        const double value = num(l, "Qty") * num(l, "Rate") - num(l, "Disc1Val") - num(l, "Disc2Val") - num(l, "LessVal1")
                           + num(l, "STVal") + num(l, "AddVal1");
        // The value uses Qty alone while the unit count adds Qty3, so Qty3 units lower the rate
        // without adding value.
        const double qty = num(l, "Qty") + num(l, "Qty3");
        if (qty == 0 || total == 0)
            return failed({11, QStringLiteral("Division by zero")});
        // The share charges x qty / total divided by qty again comes to charges / total per unit:
        // value 1000 and qty 10, with charges 200 over a total of 40, give 100 + 5 = 105.
        return value / qty + (charges * qty / total) / qty;
    }
    return 0;
}

double GetDocNetValue(const Books& books, qint64 spId)
{
    // The header part is one SQL expression, so a Null in any of its columns makes the whole
    // header part Null rather than dropping one term.
    const double lines = NumValue(GetValue(books.year, QStringLiteral("SELECT SUM((Qty * Rate) - Disc1Val - Disc2Val) FROM SPDet WHERE SPId = ?"),
                                           {spId}));
    const double header = NumValue(GetValue(books.year,
                                            QStringLiteral("SELECT STaxVal - DiscVal + SurVal + TOTVal + PackChrgVal + ExcVal + ETVal "
                                                           "+ AddOthVal - LessOthVal + RoundUp FROM SP WHERE SPId = ?"),
                                            {spId}));
    return lines + header;
}

double GetDocsNetTotal(const Books& books, int docId, int flag, db::Error* error)
{
    // A Null TermsDelevary gives a Null SUBSTR, which is neither = '1' nor <> '1' in SQL, so such
    // a document falls in neither total; any flag other than 1 takes the <> branch.
    const QString terms = flag == 1 ? QStringLiteral("SUBSTR(TermsDelevary, 1, 1) = '1'") : QStringLiteral("SUBSTR(TermsDelevary, 1, 1) <> '1'");
    db::Error e;
    const QList<db::Row> docs = books.year.all(QStringLiteral("SELECT SPId FROM SP WHERE NewID = ? AND OldId = ? AND DocId = ? AND ")
                                                   + terms + QStringLiteral(" ORDER BY SPId"),
                                               {books.newId, books.oldId, docId}, &e);
    // error takes the read's result before the loop; each document's net value is then read on its
    // own through GetDocNetValue.
    if (error)
        *error = e;
    double total = 0;
    for (const db::Row& d : docs)
        total += GetDocNetValue(books, d.toInt(QStringLiteral("SPId")));
    return total;
}

double GetLastOrderNetRate(const Books& books, qint64 prdId, db::Error* error)
{
    // Every order of the year counts: no date stands past the last day text can hold.
    return GetLastOrderNetRateAsOf(books, prdId, QDate(9999, 12, 31), error);
}

double GetNetRateV1(const Books& books, qint64 id, qint64 prdId, int source, db::Error* error)
{
    return GetNetRate(id, prdId, books.year, books.newId, books.oldId, source, 2, error);
}

ProductRateV1 GetProductRateV1(const Books& books, const QDate& date, qint64 prdId, qint64 actId, int rateKind, db::Error* error)
{
    ProductRateV1 r;
    // r.actId's address is passed with the rate call, so the rate and the party it belongs to come
    // back together.
    r.rate = GetProductRate(books, date, prdId, actId, rateKind, error, &r.actId);
    return r;
}

double GetProductTaxRate(const Books& books, qint64 prdId, const QDate& date, double amount, int taxId, int mode,
                         db::Error* error)
{
    db::Error e;
    const auto r = books.masters.one(QStringLiteral("SELECT PrdTaxRate, PrdTaxVal FROM PrdTax WHERE NewID = ? AND PrdId = ? "
                                                    "AND TaxId = ? AND PrdTaxDate <= ? ORDER BY PrdTaxDate DESC, PrdTaxId DESC "
                                                    "LIMIT 1"),
                                     {books.newId, prdId, taxId, text::toIso(date)}, &e);
    // error is set before the row check, so a failed read reaches the caller as well as giving 0.
    if (error)
        *error = e;
    if (e || !r)
        return 0;
    const double rate = num(*r, "PrdTaxRate"), value = num(*r, "PrdTaxVal");
    if (mode == 1)
        return rate > 0 ? rate : amount > 0 ? value * 100 / amount : 0;
    if (mode == 2)
        return value > 0 ? value : amount * rate / 100;
    // The mode is not checked before the read, so this message comes only after a row was found.
    ShowMessage(QStringLiteral("Value for 'RateVal' option is incorrect."), MsgInformation, QStringLiteral("Validation Message"));
    return 0;
}

double CalcNetAmount(const Books& books, qint64 spId)
{
    db::Cursor rows = books.year.query(QStringLiteral("SELECT S.SPId AS SpId, * FROM SP AS S JOIN SPDet AS D ON S.SPId = D.SPId "
                                                      "WHERE S.SPId = ?"),
                                       {spId});
    while (rows.next()) {
    }
    if (!rows.ok())
        ShowMessage(QStringLiteral("Calculate Net Amount") + QString::number(rows.error().number) + u' ' + rows.error().description,
                    MsgInformation, QStringLiteral("Information Message"));
    return 0;
}
