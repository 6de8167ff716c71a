#pragma once
// Stock balance and movement. Stock on hand is never stored: it is the opening stock plus the
// receipts minus the issues of the stock lines (SF1/SF2), with fixed lists of kinds saying which
// kind is a receipt and which an issue. Each routine keeps its own lists; they differ on purpose.
//
// Each routine reads the books' year file for their company and year; the year's first day is the
// books'. Dates are compared as ISO text. Routines whose callers must fail closed report a failure through
// `failed` / `error` and then return 0.

#include "core/books.h"
#include "platform/db/connection.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

namespace stockkinds {
// The store balance: every kind that brings stock in, every kind that takes it out.
const QList<int>& receipts();
const QList<int>& issues();
// The lists of GetMovementQty by class ("REC", "ISS", "PRT", "SRT", "SAL", "PUR", "DC", "GRN");
// empty for any other class.
QList<int> movementKinds(const QString& cls);
// The party routines' lists: `receipt` true for receipts.
QList<int> partyBalanceKinds(bool receipt);
QList<int> partyMovementKinds(bool receipt);
} // namespace stockkinds

// A stock figure as a decimal of the finest quantity decimals (nine): a sum of decimal quantities
// that is 0 may come out 8.9e-15, and is 0 here. Stock is compared with 0 or another figure
// through this, on both sides.
double StockQty(double qty);

// The product's store balance: "OP" (any case) at the start of `frDt`, "CL" at the end of `toDt`.
// "OP" on the year's first day is the opening stock alone. A failing step is reported in an
// information box and counts 0; `failed` tells the caller that the figure is not to be trusted.
double GetOpenCloseStock(const Books& books, const QDate& frDt, const QDate& toDt, qint64 prdId, const QString& cls,
                         bool* failed = nullptr);

// GetOpenCloseStock of every product at once, by one grouped query: the figures a report gets by
// calling it per product. Products without opening stock or lines are absent (their balance is 0).
QHash<qint64, double> GetOpenCloseStockAll(const Books& books, const QDate& frDt, const QDate& toDt,
                                           const QString& cls, bool* failed = nullptr);

// Sum of the stock-line quantities of the class's kinds dated frDt..toDt, both included. An
// unknown class is an error.
double GetMovementQty(const Books& books, const QDate& frDt, const QDate& toDt, qint64 prdId, const QString& cls,
                      db::Error* error = nullptr);

// The same sum over the kinds whose DocIdDef.DocType is in `docTypes` (quoted codes built by the
// program, "'MRNS','PURC'"); when the list names no kind, the class's fallback kinds ("PDN",
// "EXC", "SHT", exact case), else nothing.
// The codes are looked up in the books' document definitions.
double GetQtyByDocTypes(const Books& books, const QDate& frDt, const QDate& toDt, qint64 prdId, const QString& cls,
                        const QString& docTypes, db::Error* error = nullptr);

// The kinds GetQtyByDocTypes sums for a class and a type list (empty: none, the sum is 0).
QList<int> QtyByDocTypesKinds(const Books& books, const QString& cls, const QString& docTypes,
                              db::Error* error = nullptr);

// Physical count (kind 198) of the product on the to date.
double GetPhysicalStock(const Books& books, const QDate& frDt, const QDate& toDt, qint64 prdId, const QString& cls,
                        db::Error* error = nullptr);

// Stock of the product lying with a party, "OP" or "CL" as GetOpenCloseStock.
double GetPartyStockBalance(const Books& books, const QDate& frDt, const QDate& toDt, qint64 prdId, const QString& cls,
                            qint64 partyId, db::Error* error = nullptr);

// GetPartyStockBalance of every product at once, by one grouped query per figure: the figures a
// report gets by calling it per product. Products without any are absent (their balance is 0).
QHash<qint64, double> GetPartyStockBalanceAll(const Books& books, const QDate& frDt, const QDate& toDt,
                                              const QString& cls, qint64 partyId, db::Error* error = nullptr);

// The party's receipts ("REC") or issues ("ISS") of the product within frDt..toDt.
double GetPartyStockMovement(const Books& books, const QDate& frDt, const QDate& toDt, qint64 prdId, const QString& cls,
                             qint64 partyId, db::Error* error = nullptr);

// GetMovementQty and GetPartyStockMovement of every product at once, by one grouped query each:
// the figures a report gets by calling them per product. Products without lines are absent.
QHash<qint64, double> GetMovementQtyAll(const Books& books, const QDate& frDt, const QDate& toDt, const QString& cls,
                                        db::Error* error = nullptr);
QHash<qint64, double> GetPartyStockMovementAll(const Books& books, const QDate& frDt, const QDate& toDt,
                                               const QString& cls, qint64 partyId, db::Error* error = nullptr);

// The figures of the grouped routines above as SQL, for a report that joins them into statements
// of its own on a connection where the books' year file is attached as `yearSchema` ("y."; "" on
// the year connection itself). A figure is the sum per product of its parts, in order; each part
// is a grouped query of (PrdId, Q) rows. `error` is set for an unknown class (the parts then are
// those the routine reads before it reports that).
struct StockFigureQuery {
    struct Part {
        QString sql;
        db::Params params;
    };
    QList<Part> parts;
    db::Error error;

    // One query of (PrdId, Qty) rows, one per product that any part has, Qty the parts' sums added
    // in order: the routine's figure to the last bit. Its values are appended to `params`.
    QString sql(db::Params& params) const;
};
StockFigureQuery OpenCloseStockQuery(const Books& books, const QDate& frDt, const QDate& toDt, const QString& cls,
                                     const QString& yearSchema = {});
StockFigureQuery PartyStockBalanceQuery(const Books& books, const QDate& frDt, const QDate& toDt, const QString& cls,
                                        qint64 partyId, const QString& yearSchema = {});
StockFigureQuery MovementQtyQuery(const Books& books, const QDate& frDt, const QDate& toDt, const QString& cls,
                                  const QString& yearSchema = {});
StockFigureQuery PartyStockMovementQuery(const Books& books, const QDate& frDt, const QDate& toDt, const QString& cls,
                                         qint64 partyId, const QString& yearSchema = {});

// What a source document line still offers for linking: its offered quantity (from its own year's
// file) less what documents of every year file of the company have drawn from it. The books'
// system file lists the year files, plain names inside their program folder; the books' own year
// is read on their year connection, so it sees the rows the caller's transaction sees.
double GetPendingLinkQty(const Books& books, int agQDefId, int newId, int srcOldId, const QString& recordClass,
                         int docId, const QString& docPref, qint64 docNo, const QDate& docDate, qint64 partyId,
                         qint64 prdId, db::Error* error = nullptr);

// A document number's prefix as numbers, series, searches and links compare it: trimmed and in
// upper case in every script (SQLite's upper() folds ASCII only, so the folding is done here and
// SP keeps its result in DocPrefKey beside the prefix as typed).
QString DocPrefixKey(const QString& prefix);

// "'MRNS', 'PURC'" -> {"MRNS", "PURC"}: the codes of a quoted list, trimmed, in upper case.
QStringList ParseQuotedCodes(const QString& list);
