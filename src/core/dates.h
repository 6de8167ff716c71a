#pragma once
// The financial-year date rules. Only the calendar day counts.

#include "core/books.h"

#include <QDate>

// The date moved into start..end, with a message naming the day assigned when it was outside.
QDate ClampToYear(const QDate& start, const QDate& end, const QDate& date);
// Whether the books' first day <= date <= their last day.
bool InFinYear(const Books& books, const QDate& date);
// The date when it lies in the year, else the year's last day.
QDate DefaultEndDate(const Books& books, const QDate& date);
// Whether the date lies in the year; otherwise "Date is out of financial year" and false.
bool CheckFinYearDate(const Books& books, const QDate& date);
