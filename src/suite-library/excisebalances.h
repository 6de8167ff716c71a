#pragma once
// The excise register (EX1) and current account (PLA) balances of the books' company and year
// before a date, for the three duties: 1 excise, 2 ECess, 3 HECess. Entries of the date itself
// are not counted. Nothing is written.

#include "core/books.h"

#include <QDate>

// EX1: kind 225 less kind 226; another duty number gives 0 without a read.
double GetExciseOpeningBal(const Books& books, int duty, const QDate& date);
double GetExOpBalExcise(const Books& books, const QDate& date);
double GetExOpBalECess(const Books& books, const QDate& date);
double GetExOpBalHECess(const Books& books, const QDate& date);

// PLA: debits less credits; another duty number gives 0 without a read.
double GetPLAOpeningBal(const Books& books, int duty, const QDate& date);
double GetPLAOpBalExcise(const Books& books, const QDate& date);
double GetPLAOpBalECess(const Books& books, const QDate& date);
double GetPLAOpBalHECess(const Books& books, const QDate& date);
