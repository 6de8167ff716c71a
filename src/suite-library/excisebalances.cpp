#include "suite-library/excisebalances.h"

#include "core/queries.h"
#include "platform/text/values.h"

namespace {

double ex1Sum(const Books& books, const char* column, int kind, const QDate& date)
{
    return NumValue(GetValue(books.year,
                             QStringLiteral("SELECT SUM(%1) FROM EX1 WHERE NewID = ? AND OldId = ? AND ExDocId = ? AND ExDocDate < ?")
                                 .arg(QLatin1String(column)),
                             {books.newId, books.oldId, kind, text::toIso(date)}));
}

double ex1Balance(const Books& books, const char* column, const QDate& date)
{
    return ex1Sum(books, column, 225, date) - ex1Sum(books, column, 226, date);
}

double plaSum(const Books& books, const char* column, const QDate& date)
{
    return NumValue(GetValue(books.year,
                             QStringLiteral("SELECT SUM(%1) FROM PLA WHERE NewID = ? AND OldId = ? AND PLADate < ?")
                                 .arg(QLatin1String(column)),
                             {books.newId, books.oldId, text::toIso(date)}));
}

} // namespace

double GetExOpBalExcise(const Books& books, const QDate& date) { return ex1Balance(books, "ExAmt", date); }
double GetExOpBalECess(const Books& books, const QDate& date) { return ex1Balance(books, "ETAmt", date); }
double GetExOpBalHECess(const Books& books, const QDate& date) { return ex1Balance(books, "HEAmt", date); }

double GetPLAOpBalExcise(const Books& books, const QDate& date)
{
    return plaSum(books, "DrAmtEX", date) - plaSum(books, "CrAmtEX", date);
}
double GetPLAOpBalECess(const Books& books, const QDate& date)
{
    return plaSum(books, "DrAmtET", date) - plaSum(books, "CrAmtET", date);
}
double GetPLAOpBalHECess(const Books& books, const QDate& date)
{
    return plaSum(books, "DrAmtHE", date) - plaSum(books, "CrAmtHE", date);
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
