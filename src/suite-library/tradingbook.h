#pragma once
// The gold and silver trading book: its bill numbers, an account's balance, and the stock weights
// of its products. Transactions (Trn1, Trn1Det), opening stock (Trn4) and opening balances
// (ActOpBal, ActOBDet) lie in the year file; bill series (TblNo), products with their categories
// (PrdCat) and groups (PrdGrp) in the masters. Company and year ids are written in its rows as
// digits: `company` is compared trimmed, as text.

#include "core/books.h"
#include "platform/db/connection.h"

#include <QDate>
#include <QString>

// Whether a transaction of the code and status carries the number.
bool Trn1DocNoExists(int trnCode, int status, qint64 docNo, const db::Connection& cn, db::Error* error = nullptr);

// The bill series of the code in force on the date (the latest start on or before it; of equal
// starts, the last entered); 0 after "From where to start bill number is not defined." when none.
qint64 GetBillNoId(const Books& books, int trnCode, const QDate& date);
// The next number of the series in force: its highest number of the code and status plus 1 (only
// a stored number of the series counts, DocNoInSeriesSql), 1 for a new series; 0 after the message
// when no series is in force.
qint64 GetNextBillNo(const Books& books, int trnCode, int status, const QDate& date);

// The account's balance at the start of the date: the books' company's and year's opening amount,
// plus the debits and less the credits of the given company's and year's transactions dated up to
// the day before (the year's first day counts as its opening alone).
double GetAccountBalance(const Books& books, const db::Connection& cn, qint64 actId, const QDate& date, int company,
                         int year, int status, db::Error* error = nullptr);

// Scope: 1 all products of a category, 2 of a group, 3 one product. Status selector: 1, 2, 3 that
// status, 4 statuses 1 and 3, 5 every status. Measure: 1 gross weight, 2 net weight, 3 pieces (any
// other gives 0). A scope or selector outside these sets `error` and gives 0.

// A metal kind's name ("Pure Gold" ... "Fancy Payal"), "Not" for any other code.
QString GetMetalKindName(int code);
// The ids of the category's (scope 1) or group's (scope 2) products, joined by commas.
QString GetProductIdList(int scope, qint64 id, const db::Connection& products, db::Error* error = nullptr);
// The product's opening stock of the company.
double GetOpeningWeight(qint64 prdId, const db::Connection& transactions, int selector, int measure, const QString& company,
                        db::Error* error = nullptr);
// The opening stock of a product list ("3,7"; "" none) of the books' company, whatever company the
// caller works on. The category and group forms are one routine.
double GetCategoryOpeningWeight(const Books& books, const QString& productList, const db::Connection& transactions,
                                int selector, int measure, db::Error* error = nullptr);
double GetGroupOpeningWeight(const Books& books, const QString& productList, const db::Connection& transactions,
                             int selector, int measure, db::Error* error = nullptr);
// What the company's transactions brought in or sent out between the dates, both included.
double GetInwardWeight(int scope, qint64 id, const QDate& from, const QDate& to, const db::Connection& transactions,
                       const db::Connection& products, int selector, int measure, const QString& company,
                       db::Error* error = nullptr);
double GetOutwardWeight(int scope, qint64 id, const QDate& from, const QDate& to, const db::Connection& transactions,
                        const db::Connection& products, int selector, int measure, const QString& company,
                        db::Error* error = nullptr);
// The opening plus what came in less what went out up to the end of the date, each in the measure
// asked for. The opening of a category or group is the books' company's, of one product the given
// company's.
double GetClosingWeight(const Books& books, int scope, qint64 id, const QDate& date, const db::Connection& transactions,
                        const db::Connection& products, int selector, int measure, const QString& company,
                        db::Error* error = nullptr);

// Placeholders the book keeps for routines never written: 0, 0 and 100, whatever they are given.
double ReturnZeroA();
double ReturnZeroB();
int ReturnHundred();
