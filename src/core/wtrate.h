#pragma once
// The moving weighted-average rate, kept two ways: the ledger WTRate of the year file (one row per
// company, product and day, posted after each valued document line and rebuilt by the
// recalculation), and CalcWeightedRate, which replays one product's documents and orders on demand
// through the work table WTRateTmp. Posting and reading the ledger are in wtratepost.cpp, the
// rate at a date replayed on demand in wtrateasof.cpp, the rebuild in wtraterebuild.cpp.

#include "core/books.h"
#include "platform/db/connection.h"

#include <QDate>
#include <QList>
#include <QString>
#include <functional>
#include <memory>

// Whether an order of the kind prices the ledger's receipts (purchase orders 2 and buying
// requisitions 5, the kinds the ledger's order queries read): adding or changing one moves the
// rates of its products from its date on.
bool OrderRatesLedger(int docId);

// Posting kinds of UpdateWTRate.
enum WTPostKind { WTReceipt = 1, WTIssue = 2, WTLessBalance = 3, WTAddBalance = 4 };

// Posts one quantity to the product's ledger row of `date` (the books' company) in a transaction of
// its own on their year file: a receipt recomputes the day's rate from the store stock before the day, the
// day's receipts and the newest order rate; an issue sets it to the previous day's rate. Kinds 3
// and 4 only change the balance of an existing row. The caller's own save must be committed first.
// Rolls back and reports the first failure; false then.
bool UpdateWTRate(const Books& books, const QDate& date, qint64 prdId, int kind, double qty, qint64 sf1Id = 0);

// The ledger's rate of the product as on the date: the newest row up to it. `found` is false when
// the product has no such row (the rate is then 0).
double ReadWTRate(const Books& books, qint64 prdId, const QDate& date, bool* found = nullptr,
                  db::Error* error = nullptr);

// Rate of the product as on the date (absolute value, two decimals), replaying its opening stock
// and the lines of the kinds chosen in WTRateDocSet. exclusionKind 1 leaves out the document
// `excludedId` (SPId), 2 the order `excludedId` (SpOrdId). Works in transactions of its own on the
// books' work file; on failure returns 0 with `error` set and leaves the work table as it was. The
// replay's rows stay there under its run id, kept in the books' state, until their next replay.
double CalcWeightedRate(const Books& books, qint64 prdId, const QDate& date, qint64 excludedId, int exclusionKind,
                        db::Error* error = nullptr);

// The rates CalcWeightedRate(books, prdId, day, spId, 1) would give for each day and document
// asked (in the order asked), from one reading of the product's lines (a product whose lines need it
// is replayed per question, through the work table as CalcWeightedRate does). On failure returns
// false with `error` set.
struct DayOfDocument {
    QDate day;
    qint64 spId = 0;
};
bool WeightedRatesLeavingOut(const Books& books, qint64 prdId, const QList<DayOfDocument>& asked, QList<double>* rates,
                             db::Error* error = nullptr);

// WeightedRatesLeavingOut for one product after another: the settings' kinds, their stock
// directions and the statements are read and prepared once for all of them. `books` must outlive it.
class WeightedRateReplay {
public:
    explicit WeightedRateReplay(const Books& books);
    ~WeightedRateReplay();
    WeightedRateReplay(const WeightedRateReplay&) = delete;
    WeightedRateReplay& operator=(const WeightedRateReplay&) = delete;
    bool ratesLeavingOut(qint64 prdId, const QList<DayOfDocument>& asked, QList<double>* rates, db::Error* error = nullptr);

private:
    struct Data;
    std::unique_ptr<Data> d;
};

// Adds one replay row of the run `runId` to WTRateTmp on the work connection.
bool WriteWTRateTmp(qint64 runId, const QDate& docDate, int docId, const QString& erpDocType, qint64 prdId, double rate,
                    const QString& inOut, double inQty, double outQty, const db::Connection& cnW,
                    db::Error* error = nullptr);

enum class RecalcResult { NoLines, Done, Failed };
using RecalcProgress = std::function<void(qint64 value, qint64 maximum)>;

// Rebuilds the company's ledger from every stock line of the year in date order (document, then
// line order within a day), posting "IN" kinds as receipts and "OUT" kinds as issues (DocIdDef
// DocStkType): the ledger that posting each line by UpdateWTRate would give. One transaction;
// the first failure is reported and rolls everything back. Without stock lines nothing changes.
// `prdId` other than 0 rebuilds that product's rows only.
RecalcResult RecalcWTRates(const Books& books, const RecalcProgress& progress = {}, qint64 prdId = 0, db::Error* error = nullptr);

// The ledger rows of the products from `from` on (all of them when `from` is null) made again as
// RecalcWTRates makes them, one product at a time: its year's lines are replayed in memory and
// only the rows from `from` on that differ are written, the rows before it kept. A
// product without lines loses its rows from `from` on. Runs in the caller's transaction (a
// savepoint of its own, or a transaction when there is none). Reports the first failure; false then.
bool RecalcWTRatesFrom(const Books& books, const QList<qint64>& prdIds, const QDate& from, db::Error* error = nullptr);
