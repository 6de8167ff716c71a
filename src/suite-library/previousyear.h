#pragma once
// The company's previous financial year, and the sales value of a party over days of the year.

#include "core/books.h"

#include <QDate>

// Whether the books' company has a year that ends the day before the books' year begins (a gap
// between the years means none). A failed read is reported and answers false.
bool CheckLastYear(const Books& books);

// That year's file, opened through the checked open; `oldId` receives its year id. A closed
// connection when there is no previous year, or when its file fails the check (reported).
db::Connection OpenLastYearConnection(const Books& books, int* oldId = nullptr);

// Quantity times rate over the lines of the books' company's and year's sales invoices (kind 165)
// dated from `from` to `to`, both included: of the party when act1Id > 0, of all parties otherwise.
// 0 when there is none; a failed read is reported and counts 0.
double GetPartySalesValue(const Books& books, qint64 act1Id, const QDate& from, const QDate& to);
