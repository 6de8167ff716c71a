#pragma once
// The weighted-average ledger rows of a few products from a date, recomputed and written by plain
// statements: the baseline of a save's postings. Written from the ledger's definition, not from the
// program's code: one row per product and day with postings, its balance the day's postings
// (receipts in, issues out, in line order), its rate on a day whose last posting is a receipt the
// weighted average of the store stock before the day (opening stock included) at the previous
// day's rate and the day's receipts at the newest order's net rate, else the previous day's rate.
// Per product: the store stock before the date as one sum over SF2_Stock, the rate of the last
// stored row before it, the lines from the date replayed in memory, only the rows that differ
// written; every statement prepared once.

#include "core/books.h"

#include <QByteArray>
#include <QString>
#include <vector>

struct sqlite3;

namespace rawledger {

// Reads the kinds (posting direction from the document definitions, store direction and the day's
// receipts from the stock kinds) and prepares the statements on the year's connection, once.
bool prepare(const Books& books, QString* error);

// The rows of `products` from `from` on made again and written (rows that differ updated, new days
// inserted, days gone deleted), in the caller's transaction on books.year.
bool repost(const Books& books, const std::vector<qint64>& products, const QByteArray& from, QString* error);

// SHA-256 of the ledger rows of `products` (keys, dates, exact bits of balances and rates).
QByteArray fingerprint(const Books& books, const std::vector<qint64>& products);

} // namespace rawledger
