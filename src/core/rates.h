#pragma once
// Rates of a product from earlier documents, orders, the opening stock and the master. Percentages
// are hundredths of the value they apply to; nothing is rounded here.

#include "core/books.h"
#include "platform/db/connection.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QString>
#include <QVariant>

// Net unit rate of the product's line from its amounts and the document's percentages: the line of
// document `docId`, or (docId < 1) the product's line in the newest document of the kinds in
// `kindList` ("1,6,8") dated up to `date`. 0 when there is no line. A failing step is reported in
// a box and counts 0. The books' year file.
double GetRevisedRate(const Books& books, const QDate& date, qint64 prdId, const QString& kindList, qint64 docId);

// The same line, its net unit rate from the line's and the document's percentages alone.
double GetRevisedRateByRates(const Books& books, const QDate& date, qint64 prdId, const QString& kindList,
                             qint64 docId);

// A rate by source (trimmed, any case): "TNS" the rate of the newest document line of the kinds,
// "MST" the general purchase ("Pur") or sales ("Sal") rate of the product master up to the date,
// "PO" the rate of the earliest order line of the kinds. 0 when nothing is found. The master's
// rates come from the books' masters, the others from their year file.
double GetValuationRate(const Books& books, const QDate& date, qint64 prdId, const QString& kindList,
                        const QString& source, const QString& purOrSal, db::Error* error = nullptr);

// GetValuationRate of every product at once, by one grouped query: "TNS" and "MST" as above.
// Products without a rate are absent (their rate is 0). Any other source is an error.
QHash<qint64, double> GetValuationRateAll(const Books& books, const QDate& date, const QString& kindList,
                                          const QString& source, const QString& purOrSal, db::Error* error = nullptr);

// GetRevisedRateByRates (no document id) of every product at once, by one grouped query; products
// without a line are absent.
QHash<qint64, double> GetRevisedRateByRatesAll(const Books& books, const QDate& date, const QString& kindList,
                                               db::Error* error = nullptr);

// The query of the newest line of each product among the kinds up to a date, the line
// GetValuationRate ("TNS") reads: PrdId, then `columns` of SP and D (the SPDet line). Its
// parameters: the company, the year, the date. `yearSchema` names the year file where it is
// attached ("y."); `products`, a query of product ids, keeps to those products.
QString NewestLinesQuery(const QString& columns, const QList<int>& kinds, const QString& yearSchema = {},
                         const QString& products = {});
// The query of each product's general master rate row in force at a date (GetValuationRate's
// "MST"): PrdId, PurRate, SalRate. Its parameters: the date, the company. `mastersSchema` and
// `products` as above.
QString MasterRatesQuery(const QString& mastersSchema = {}, const QString& products = {});

// Net landed unit rate of the product in a document (source 1, SP) or an order (source 2, SpOrd):
// mode 1 from the percentages, any other mode from the line's values with the header charges spread
// over every unit. 0 when the header, the lines or the product's line are missing.
double GetNetRate(qint64 id, qint64 prdId, const db::Connection& cn, int newId, int oldId, int source, int mode,
                  db::Error* error = nullptr);

// GetNetRate (mode 1) of the product in the newest purchase order or buying requisition of the
// books' company and year dated up to `date`; 0 when there is none.
double GetLastOrderNetRateAsOf(const Books& books, qint64 prdId, const QDate& date, db::Error* error = nullptr);

// Rate of the product's first opening-stock row of the books' company and year; 0 when none.
double GetOpeningRate(const Books& books, qint64 prdId, const QVariant& unused = {}, db::Error* error = nullptr);
// That row's quantity and rate (the weighted-average replay starts from them); both 0 when there is
// none. False with `error` set when it could not be read.
bool GetOpeningRow(const Books& books, qint64 prdId, double* qty, double* rate, db::Error* error);

// Whether the account's group has one of the types of `groupTypes` ("'CASH', 'BANK'"). False after
// an error, which is not reported here: `failed` tells the two apart and the caller, whose write
// it decides, stops with its own one message.
bool IsAccountInGroupTypes(const db::Connection& cn, qint64 actId, const QString& groupTypes, bool* failed = nullptr);

// The unit rate of an order line from the order's percentages (GetNetRate's mode 1), shared with
// the ledger rebuild that rates many orders at once.
double OrderNetRateByRates(double rate, double edRate, double etRate, double packChrgRate, double lessOthRate,
                           double sTaxRate);
