/*
 * Works out opening balances of the EX1 register and the PLA account for the books' company and
 * year, each from SUM reads of one column over entries before the date. ex1Balance takes the kind
 * 225 total less the kind 226 total; plaBalance takes the debit column less the credit column. The
 * six public routines only choose the column and the tag that names the balance in an error box,
 * and the two switches pick among them by duty.
 */
#include "suite-library/excisebalances.h"

#include "core/messages.h"
#include "core/queries.h"
#include "core/stockcommon.h"
#include "platform/text/values.h"

namespace {

// A sum read by a member itself: a failure shows the member's box (its tag, the error's description,
// number and source) and counts 0.
double sum(const Books& books, const QString& sql, const db::Params& params, const QString& tag)
{
    db::Error e;
    const QVariant v = books.year.scalar(sql, params, &e);
    if (e) {
        ShowMessage(stockdetail::errorText(tag, e), MsgInformation, QStringLiteral("Information message"));
        return 0;
    }
    // A Null sum, as when no entry falls before the date, is handed to NumValue as an empty string
    // rather than as a Null.
    return NumValue(v.isNull() ? QVariant(QString()) : v);
}

double ex1Sum(const Books& books, const char* column, int kind, const QDate& date, const QString& tag)
{
    return sum(books,
               QStringLiteral("SELECT SUM(%1) FROM EX1 WHERE NewID = ? AND OldId = ? AND ExDocId = ? AND ExDocDate < ?")
                   .arg(QLatin1String(column)),
               {books.newId, books.oldId, kind, text::toIso(date)}, tag);
}

double ex1Balance(const Books& books, const char* column, const QDate& date, const QString& tag)
{
    // Each side is a separate read, so failures on both show two boxes with the same tag; kind 225
    // totalling 5000 and kind 226 totalling 1200 give 3800.
    return ex1Sum(books, column, 225, date, tag) - ex1Sum(books, column, 226, date, tag);
}

double plaSum(const Books& books, const char* column, const QDate& date, const QString& tag)
{
    return sum(books,
               QStringLiteral("SELECT SUM(%1) FROM PLA WHERE NewID = ? AND OldId = ? AND PLADate < ?").arg(QLatin1String(column)),
               {books.newId, books.oldId, text::toIso(date)}, tag);
}

double plaBalance(const Books& books, const char* debit, const char* credit, const QDate& date, const QString& tag)
{
    // Two separate reads, debits less credits: debits of 900 and credits of 250 give 650.
    return plaSum(books, debit, date, tag) - plaSum(books, credit, date, tag);
}

} // namespace

double GetExOpBalExcise(const Books& books, const QDate& date)
{
    return ex1Balance(books, "ExAmt", date, QStringLiteral("(Op Bal Excise) "));
}
double GetExOpBalECess(const Books& books, const QDate& date)
{
    return ex1Balance(books, "ETAmt", date, QStringLiteral("(Op Bal ECess) "));
}
double GetExOpBalHECess(const Books& books, const QDate& date)
{
    return ex1Balance(books, "HEAmt", date, QStringLiteral("(Op Bal HECess) "));
}

double GetPLAOpBalExcise(const Books& books, const QDate& date)
{
    return plaBalance(books, "DrAmtEX", "CrAmtEX", date, QStringLiteral("(Op Bal PLA Ex) "));
}
double GetPLAOpBalECess(const Books& books, const QDate& date)
{
    return plaBalance(books, "DrAmtET", "CrAmtET", date, QStringLiteral("(Op Bal PLA ECess) "));
}
double GetPLAOpBalHECess(const Books& books, const QDate& date)
{
    return plaBalance(books, "DrAmtHE", "CrAmtHE", date, QStringLiteral("(Op Bal PLA HECess) "));
}

double GetExciseOpeningBal(const Books& books, int duty, const QDate& date)
{
    switch (duty) {
    case 1: return GetExOpBalExcise(books, date);
    case 2: return GetExOpBalECess(books, date);
    case 3: return GetExOpBalHECess(books, date);
    default: return 0;
    }
}

double GetPLAOpeningBal(const Books& books, int duty, const QDate& date)
{
    switch (duty) {
    case 1: return GetPLAOpBalExcise(books, date);
    case 2: return GetPLAOpBalECess(books, date);
    case 3: return GetPLAOpBalHECess(books, date);
    default: return 0;
    }
}
