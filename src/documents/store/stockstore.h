#pragma once
// The rules over a stock document: the checks before a save, the save, reading a stored document
// back and deleting it. Widget-free; messages go through the message sink.

#include "core/books.h"
#include "documents/store/stockdocument.h"
#include "platform/db/connection.h"

#include <QDate>
#include <QString>
#include <functional>
#include <initializer_list>

// Where a check that refused points: the control's name, and for a grid the row (and column).
struct CheckFault {
    QString control; // "TxtParty", "TxtDocNo", "TxtOrderNo" ..., "Fg", "fgExtra"
    int row = 0;     // grid row, counted as the grid counts (1 the first line)
    int col = -1;    // grid column to make current; -1 leaves it
};

// The checks before a save, in their fixed order: the date brought into the year (it may move,
// with ClampToYear's message), the party, the number, the header boxes when `strict`, lines
// present, each line, the extra fields. The first that fails shows its message and fills `fault`.
// A line's figures, and the amounts the save works out of them, must be numbers (the message names
// the quantity, rate or amount that is not); then the kind's rule holds: the quantity that moves
// stock, or the amount for a kind ruled by amount, above 0. Reads no file. `lineCheck`, where
// given, runs after each line's own rules (index from 0); its false stops the checks at that line,
// having said why.
using LineCheck = std::function<bool(const StockDocument& doc, int index)>;
bool ValidateStockDocument(StockDocument& doc, const Books& ctx, bool strict, CheckFault* fault = nullptr,
                           const LineCheck& lineCheck = {});

// The largest rate, amount and rate times any quantity of a line that comes from outside the
// windows. Twelve digits before the point are far beyond any stock line, keep an amount's two
// decimals exact in a double (fifteen significant digits), and leave every sum a report makes of a
// year's lines a finite number far from the double's range: a rate of 1e308 would make the amounts
// and totals infinite.
constexpr double kLargestLineAmount = 1e12;

// The largest number of a document's series, and of a key or kind a document names: the program
// keeps them as 32-bit numbers, so a larger one, or one that is no whole number, is no number of a
// series (a damaged file) and a merge's source never brings one.
constexpr qint64 kLargestDocNo = 2147483647;

// The condition, in SQL over a table's DocNo, under which a stored number is a number of its
// series: a whole number from 1 to kLargestDocNo as SQLite stores it, an integer (a column of
// whole numbers keeps a whole real, or a text that reads as one, as that integer). A stored real
// such as 900.5, a text, a blob or a number past the range is none, as a merge finds it too.
// Every next number of a series counts through it.
QString DocNoInSeriesSql();

// A typed document number as a save stores it: its leading number, a half to the even neighbour;
// kLargestDocNo + 1 stands for any beyond the range, 0 for none below 1.
qint64 TypedDocNo(const QString& typed);

// Inside a save, the number a new document is to be stored with: none (0) refuses with "Please
// enter the document number.", one past kLargestDocNo with "Document number can not be more than
// 2147483647.", either at the number box (TxtDocNo).
SaveResult CheckNewDocNo(qint64 number);

// The rate rule over figures that come in from outside (a merge's source, a rate update): the rate
// is a number not below 0, and neither it nor it times any of the line's `quantities` is above
// kLargestLineAmount (a quantity that is no number fails it too). A window's lines are not held to
// it: their kind's own rule decides, and the save writes no figure that is not a number.
bool LineRateAllowed(double rate, std::initializer_list<double> quantities);

// The extra fields' checks, the last of ValidateStockDocument's: a family with checks of its own
// runs them after those.
bool ValidateExtraFields(const StockDocument& doc, CheckFault* fault = nullptr);

// Tells a database failure of the kind's save: the kind's own words (`rules.reportSaveError`), else
// "(Saving document) " and the error. Returns Failed.
SaveResult ReportStockSaveError(const StockDocument& doc, const db::Error& e);

// Writes the document inside the caller's transaction on ctx.year (BEGIN IMMEDIATE): header,
// stock header, link offers, consumption rows, lines, extra fields, engine tie, in that order. A
// new document takes its keys and, when its number was taken meanwhile, the next number of its
// series; a number outside 1 to kLargestDocNo refuses (CheckNewDocNo). An edit of a document
// changed or deleted elsewhere since it was read is refused, and so is one of a document another
// has drawn on where a link forbids its edit (or that moves its date or party). A party, product
// or unit that is not in the masters refuses. A linked line taking more than its source still
// offers (read again here; the document's own earlier draw counts as offered), or a draw dated
// before its source, refuses the save; so does a dispatch line the stock no longer covers where
// the kind refuses a short quantity (the dispatch kinds' writer step "issued stock",
// CheckIssuedStock). The kind's writer steps (stockwriter.h) do the writing. On Saved, `doc` holds
// the stored ids and number; on anything else the caller rolls back and keeps its own copy of
// what was typed.
SaveResult SaveStockDocument(StockDocument& doc, const Books& ctx);

// Reads a stored document (header, ids, lines with their product and unit, extra fields of the
// kind with this document's values) and its SP row as read. False when it is not there or could
// not be read (`error` tells which).
bool LoadStockDocument(qint64 spId, StockDocument& doc, const Books& ctx, db::Error* error = nullptr);

// Inside the caller's transaction: Saved when the document's header, lines and extra fields are
// as LoadStockDocument read them (or nothing was read); RowChanged, with its message, when another
// workstation changed or deleted them since.
SaveResult CheckDocumentAsRead(const StockDocument& doc, const Books& ctx, const QString& errorPrefix);

// Deletes every row of the document inside the caller's transaction: lines, header, extra fields,
// stock header and lines, engine tie, its offers with their lines and, for a document drawn from
// a link, its consumption rows. Refused when it changed or went since it was read.
SaveResult DeleteStockDocument(const StockDocument& doc, const Books& ctx);
