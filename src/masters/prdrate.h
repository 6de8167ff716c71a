#pragma once
// A product's purchase and sales rates by date: on each day one general row and any number of
// party rows (PrtyWRate of the masters file), holding until a later day brings new rates.

#include "core/books.h"
#include "core/saves.h"
#include "platform/db/connection.h"

#include <QDate>
#include <QList>
#include <QString>

struct PartyRateLine {
    qint64 actId = 0;
    double purRate = 0;
    double salRate = 0;
    QString actCode; // as read: the account's code and name, empty when the account is gone
    QString actName;
};

struct RateSet {
    bool hasGeneral = false; // as read: whether the day has a general row
    double purRate = 0;      // the general rates
    double salRate = 0;
    QList<PartyRateLine> parties;
};

// The product's rates of the company on the day (party lines in the order they were added).
RateSet LoadRatesOfDate(const Books& books, qint64 prdId, const QDate& day, db::Error* error = nullptr);

// The last day on which the product has rates; invalid when it has none.
QDate LatestRateDate(const Books& books, qint64 prdId, db::Error* error = nullptr);

// Replaces the day's rates by the set, inside the caller's transaction: the general row (also with
// both rates 0) and one row per party line, each with the next free id.
SaveResult SaveRates(const Books& books, qint64 prdId, const QDate& day, const RateSet& set);

// The rate in force for the product on the date: kind 1 purchase, 2 sales, 3 MRP. A party (actId
// above 0) with a row up to the date gets its own newest row, however much newer the general rate
// is; otherwise the newest general row. On one day the row added last wins. 0 when there is no row,
// for another kind, or when the read fails (error set). Reads the books' masters. `usedActId`
// (may be null) receives the party whose row gave the rate, 0 when the general row did.
double GetProductRate(const Books& books, const QDate& rateDate, qint64 prdId, qint64 actId, int kind, db::Error* error = nullptr,
                      qint64* usedActId = nullptr);
