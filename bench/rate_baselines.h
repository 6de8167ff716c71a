#pragma once
// The two rate updates as plain SQL on a connection of their own, written from what the rates are
// rather than from the program's statements: the yardsticks the utilities are timed against and
// checked by, rate for rate.

#include "core/books.h"

#include <QString>

namespace benchdata {

// Every line of issue kind `docId`: its product's weighted-average rate on the document's day with
// the document left out, replayed once per product in date order (a recursive query), rounded to two
// decimals, and written into the line, its store line and its work-in-process line; one
// transaction, committed. Order kinds whose class leaves their direction to the line before them
// are not replayed here (the bench's settings price no order at all). False with `error` set.
bool IssueRatesBySql(const Books& books, int docId, QString* error);

// Every line of receipt kind `docId`: the net rate of the product in the party's newest purchase
// order or requisition dated on or before the document (of one day, the one entered last), written
// into the line and its store line; lines without such an order keep their rate. One transaction.
bool ReceiptRatesBySql(const Books& books, int docId, QString* error);

} // namespace benchdata
