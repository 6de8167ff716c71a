#pragma once
// The weighted-average ledger following a stock document that posts to it: after the lines are
// written (or removed), the ledger rows of every product the document held before or holds now are
// made again from the earliest of its old and new dates on, so a changed date, product or quantity,
// a removed line and a deleted document leave the rates a full recalculation gives. Widget-free;
// everything runs inside the caller's transaction on the year file.

#include "core/books.h"
#include "documents/store/stockdocument.h"
#include "documents/store/stockwriter.h"

#include <QDate>
#include <QList>

// Rebuilds the ledger rows of the products from `from` on (the whole year when `from` is null), in
// one pass for all of them. A product without stock lines left loses its rows. Failures are
// reported once; Failed then.
SaveResult RepostWeightedRates(const Books& ctx, const QList<qint64>& prdIds, const QDate& from = {});

// The save's own repost (StockSave::repost) when it has one, else RepostWeightedRates.
SaveResult RepostFor(StockSave& save, const QList<qint64>& prdIds, const QDate& from);

// What a stored stock header (SF1Id) posted: its lines' products and its date. Empty for 0.
struct StoredPostings {
    QList<qint64> products;
    QDate date;
};
StoredPostings ReadStoredPostings(const Books& ctx, qint64 sf1Id, db::Error* error);

// Makes the save's "lines" step rebuild the ledger of the products the document held (read before
// its header is rewritten) and holds, from the earlier of its old and new dates.
void FollowLinesWithLedger(WriterSteps& steps);

// DeleteDocumentChecked, then the ledger of the deleted lines' products from the document's date.
SaveResult DeleteDocumentWithLedger(const StockDocument& doc, const Books& ctx);
