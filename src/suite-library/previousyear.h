#pragma once
// The company's previous financial year, the sales value of a party over days of the year, and a
// document renumbered in the bill-wise ledger.

#include "core/books.h"
#include "core/saves.h"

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

// In the caller's transaction on the books' year file: the bill-wise ledger's items (AgA1) and
// adjustments (AgA2) of the books' company and year that belong to document oldPref/oldNo of the
// kind take newPref/newNo. The prefix is matched exactly as stored, case included.
SaveResult UpdateAdjustmentDocRef(const Books& books, const QString& oldPref, qint64 oldNo, const QString& newPref,
                                  qint64 newNo, int docId);
