#pragma once
// A product's rows of one company and day form a set (rates by date, taxes by date); these are the
// reads and the delete that every such table shares, on the books' masters for their company.
// Days are ISO dates ("2024-04-01").

#include "core/books.h"
#include "platform/db/connection.h"

#include <QDate>
#include <QList>

struct DatedTable {
    const char* table;      // "PrtyWRate"
    const char* dateColumn; // "RateDate"
};
inline constexpr DatedTable kRateTable{"PrtyWRate", "RateDate"};
inline constexpr DatedTable kTaxTable{"PrdTax", "PrdTaxDate"};

// Whether the product has a row of the company on the day. False with error set when unread.
bool DayHasSet(const Books& books, DatedTable t, qint64 prdId, const QDate& day, db::Error* error = nullptr);

// The days on which the product has rows, ascending.
QList<QDate> SetDates(const Books& books, DatedTable t, qint64 prdId, db::Error* error = nullptr);

// Deletes the product's rows of the company on the day, inside the caller's transaction.
bool DeleteDaySet(const Books& books, DatedTable t, qint64 prdId, const QDate& day, db::Error* error = nullptr);
