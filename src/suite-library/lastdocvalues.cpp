/*
 * Reads one value from a product's SP/SPDet lines, OpStk rows or SpOrd lines of the books' company
 * and year, chosen by a mode and a column code. Both public functions first check the mode/code
 * pair and return 0 without reading when it is not served. The read itself goes through lineValue
 * with a fixed order clause that picks the newest, oldest or one day's line. The value is then
 * turned into a number by number, wholeNumber or leading, which can set the Null or type-mismatch
 * error. Any error is shown in a message box with a fixed label and gives 0.
 */
#include "suite-library/lastdocvalues.h"

#include "core/messages.h"
#include "core/stockcommon.h"
#include "platform/text/values.h"
#include "suite-library/previousyear.h"

namespace {

// Ids break ties between lines of the same date, so the choice is deterministic.
const QString kNewest = QStringLiteral(" ORDER BY SP.DocDate DESC, SP.SPId DESC, SPDet.SPDetId DESC LIMIT 1");
const QString kOldest = QStringLiteral(" ORDER BY SP.DocDate ASC, SP.SPId ASC, SPDet.SPDetId ASC LIMIT 1");

// Set by the converters below when a read value cannot be used as a number.
const db::Error kNull{94, QStringLiteral("Invalid use of Null")};
const db::Error kMismatch{13, QStringLiteral("Type mismatch")};

// The first value of the product's lines of the company and year; `where` follows the kind
// condition (a filter and the order). Invalid when there is no line.
QVariant lineValue(const db::Connection& cn, int newId, int oldId, qint64 prdId, const QString& column,
                   const QString& kinds, const db::Params& kindParams, const QString& where, const db::Params& whereParams,
                   db::Error* e)
{
    // The parameter order matches the placeholders: NewID, PrdId, OldId, then the kind
    // condition's, then those of `where`.
    db::Params params{newId, prdId, oldId};
    params << kindParams << whereParams;
    // The column is spliced into the SQL; callers pass only names from the fixed tables in this
    // file.
    const QVariant v = cn.scalar(QStringLiteral("SELECT SPDet.%1 FROM SP JOIN SPDet ON SP.SPId = SPDet.SPId WHERE SP.NewID = ? "
                                                "AND SPDet.PrdId = ? AND SP.OldId = ? AND ")
                                     .arg(column)
                                     + kinds + where,
                                 params, e);
    // On error the value is dropped, so callers see invalid rather than a partial value.
    return *e ? QVariant() : v;
}

QVariant lineValue(const Books& books, qint64 prdId, int docId, const QString& column, const QString& where,
                   const db::Params& whereParams, db::Error* e)
{
    return lineValue(books.year, books.newId, books.oldId, prdId, column, QStringLiteral("SP.DocId = ?"), {docId}, where,
                     whereParams, e);
}

// A read value as a number: no row 0, Null an error.
double number(const QVariant& v, db::Error* e)
{
    // Invalid means no row, which gives 0 without an error; a Null field sets the Null error
    // instead.
    if (!v.isValid())
        return 0;
    if (v.isNull()) {
        *e = kNull;
        return 0;
    }
    return v.toDouble();
}

// PrdExt5 as the whole text's number; a text that is no number is an error.
double wholeNumber(const QVariant& v, db::Error* e)
{
    if (!v.isValid())
        return 0;
    if (v.isNull()) {
        *e = kNull;
        return 0;
    }
    bool ok = false;
    // The whole trimmed text must parse: "12" gives 12, while "12a" sets the mismatch error and
    // gives 0.
    const double d = v.toString().trimmed().toDouble(&ok);
    if (!ok)
        *e = kMismatch;
    return ok ? d : 0;
}

// Takes the number at the start of the first `characters` characters (0 for the whole text). Only
// a Null field is an error; a missing row goes on to text::val as an empty text.
double leading(const QVariant& v, int characters, db::Error* e)
{
    if (v.isValid() && v.isNull()) {
        *e = kNull;
        return 0;
    }
    return text::val(characters > 0 ? v.toString().left(characters) : v.toString());
}

// Maps codes 1–11 through the table and 18 and 19 to their own columns. Every other code gives
// nullptr.
const char* docColumn(int code)
{
    static const char* const columns[] = {"Qty",       "Rate",      "UnitId", "Disc1Rate", "Disc1Val", "Disc2Rate",
                                          "Disc2Val",  "MRPRate",   "Qty3",   "ExumRate",  "PrdExt5"};
    if (code >= 1 && code <= 11)
        return columns[code - 1];
    if (code == 18)
        return "ExRate";
    if (code == 19)
        return "ExPUnit";
    return nullptr;
}

} // namespace

double GetLastDocValue(const Books& books, qint64 prdId, int docId, int mode, int column, const QDate& date)
{
    // Mode 1 serves codes 1–11 and 18–20; modes 2 and 3 serve only 1–11.
    const bool served = (mode == 1 && ((column >= 1 && column <= 11) || (column >= 18 && column <= 20)))
                     || ((mode == 2 || mode == 3) && column >= 1 && column <= 11);
    if (!served)
        return 0;
    db::Error e;
    double result = 0;
    // For kind 99 in mode 1, codes 11 and 18 come from the opening stock, taking the first row by
    // OpStkId.
    if (mode == 1 && docId == 99 && (column == 11 || column == 18)) {
        const QVariant v = books.year.scalar(QStringLiteral("SELECT %1 FROM OpStk WHERE NewId = ? AND PrdId = ? AND OldId = ? "
                                                            "AND DocId = ? ORDER BY OpStkId")
                                                 .arg(column == 11 ? QStringLiteral("TaxType") : QStringLiteral("TaxRate")),
                                             {books.newId, prdId, books.oldId, docId}, &e);
        if (!e)
            result = column == 11 ? leading(v, 0, &e) : number(v, &e);
    } else if (column == 20) {
        const QVariant v = books.year.scalar(QStringLiteral("SELECT SpOrdDet.Rate FROM SpOrd JOIN SpOrdDet ON SpOrd.SpOrdId = "
                                                            "SpOrdDet.SpOrdId WHERE SpOrd.NewId = ? AND SpOrdDet.PrdId = ? "
                                                            "AND SpOrd.OldId = ? AND SpOrd.DocId = ? ORDER BY SpOrd.DocDate DESC, "
                                                            "SpOrd.SpOrdId DESC, SpOrdDet.SPOrdDetId DESC LIMIT 1"),
                                             {books.newId, prdId, books.oldId, docId}, &e);
        if (!e)
            result = number(v, &e);
    } else {
        // Served codes that reach this branch are 1–11, 18 and 19, so docColumn returns a name
        // here.
        const QString c = QLatin1String(docColumn(column));
        const QVariant v = mode == 1   ? lineValue(books, prdId, docId, c, kNewest, {}, &e)
                           : mode == 2 ? lineValue(books, prdId, docId, c, kOldest, {}, &e)
                                       : lineValue(books, prdId, docId, c, QStringLiteral(" AND SP.DocDate = ? ORDER BY SP.SPId, SPDet.SPDetId LIMIT 1"),
                                                   {text::toIso(date)}, &e);
        if (!e)
            result = column != 11 ? number(v, &e) : mode == 2 ? wholeNumber(v, &e) : leading(v, 1, &e);
    }
    if (e) {
        ShowMessage(stockdetail::errorText(QStringLiteral("(Fun 01/18) "), e), MsgInformation,
                    QStringLiteral("Information message"));
        return 0;
    }
    return result;
}

double GetLastPartyDocValue(const Books& books, qint64 prdId, int docId, int mode, int column, qint64 partyId,
                            const QString& docIdList, int salesRateFlag)
{
    // Indexed by the code itself. A nullptr entry is unserved, except 12, whose column is chosen
    // from salesRateFlag.
    const char* columns[] = {nullptr,   nullptr,   "Rate",     nullptr,   "Disc1Rate", nullptr,
                             "Disc2Rate", nullptr, "MRPRate",  nullptr,   nullptr,     "PrdExt5",
                             nullptr,   "SubRate", "ExRate",   "ExVal",   "EduRate",   "EduVal"};
    // Mode 2 serves only code 8; mode 1 serves codes 2–17 that have a column, plus 12.
    const bool served = (mode == 1 && column >= 2 && column <= 17 && (columns[column] || column == 12))
                     || (mode == 2 && column == 8);
    if (!served)
        return 0;
    db::Error e;
    double result = 0;
    const QString c = column == 12 ? (salesRateFlag != 0 ? QStringLiteral("SalesRate") : QStringLiteral("SalRate"))
                                   : QLatin1String(columns[column]);
    QString filter;
    db::Params filterParams;
    // Code 8 ignores the party. Code 13 filters by salesman, every other code by the account.
    if (partyId >= 1 && column != 8) {
        filter = column == 13 ? QStringLiteral(" AND SP.SManId = ?") : QStringLiteral(" AND SP.Act1Id = ?");
        filterParams << partyId;
    }
    QVariant v;
    if (mode == 2) {
        v = lineValue(books, prdId, docId, c, kOldest, {}, &e);
    } else if (column == 12 && partyId < 1 && docId < 1) {
        const QList<int> kinds = stockdetail::parseKinds(docIdList);
        if (kinds.isEmpty())
            e = {-1, QStringLiteral("No document kinds in \"%1\"").arg(docIdList)};
        else
            v = lineValue(books.year, books.newId, books.oldId, prdId, c,
                          QStringLiteral("SP.DocId IN (%1)").arg(stockdetail::kindList(kinds)), {}, kNewest, {}, &e);
    } else {
        v = lineValue(books, prdId, docId, c, filter + kNewest, filterParams, &e);
        // The previous year is tried only for SalRate of all parties when this year has no line at
        // all; a Null field does not fall back.
        if (!e && !v.isValid() && column == 12 && partyId < 1 && salesRateFlag == 0 && CheckLastYear(books)) {
            int lastOldId = 0;
            // The call fills lastOldId with the previous year's id, and the connection is closed
            // right after the single read.
            db::Connection last = OpenLastYearConnection(books, &lastOldId);
            if (last.isOpen()) {
                v = lineValue(last, books.newId, lastOldId, prdId, c, QStringLiteral("SP.DocId = ?"), {docId}, kNewest, {}, &e);
                last.close();
            }
        }
    }
    if (!e)
        result = column == 11 ? leading(v, 2, &e) : number(v, &e);
    if (e) {
        ShowMessage(stockdetail::errorText(QStringLiteral("(01/17) Getting product information "), e), MsgExclamation,
                    QStringLiteral("Informative message"));
        return 0;
    }
    return result;
}
