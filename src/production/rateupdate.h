#pragma once
// The two rate-update utilities: issues to production and dispatches for processing valued at the
// weighted-average rate after the fact, and receipts priced from the party's orders. Each runs in
// one transaction on the year file (a savepoint inside the caller's): a failure or a cancel leaves
// every rate as it was. Both take only the books' company and year.

#include "core/books.h"
#include "platform/db/connection.h"

#include <functional>

enum class RateUpdateOutcome {
    NoLines,   // nothing to update: said so (or, for the receipts, nothing said), nothing changed
    Done,      // committed and said so
    Cancelled, // rolled back at the progress's request, said so
    Failed     // rolled back, the error shown
};

// Lines done and lines in all, as the update goes; returning false cancels it.
using RateUpdateProgress = std::function<bool(qint64 value, qint64 maximum)>;

enum class ExistingRate {
    OverWrite, // every line
    Skip       // only lines whose rate is 0 or less
};

// Every line of kind `docId` (179 or 130), document by document: the product's weighted-average
// rate as on the document's date with the document itself left out, written into the line and
// into the lines of the product on the document's store header and work-in-process header (a
// product twice in a document: those end with the rate of its last line). Says "Rate Updated", or
// "There is no Records for Rate Update" when no line was re-rated. A line whose rate would be one no
// line may take from outside (LineRateAllowed) keeps its rate, and the update says which after it.
RateUpdateOutcome UpdateIssueRates(const Books& books, int docId, ExistingRate existing,
                                   const RateUpdateProgress& progress = {}, db::Error* error = nullptr);

// Every line of kind `docId` (125 or 180), documents in date order: the net rate of the product in
// the party's newest purchase order or requisition dated on or before the document (the one
// entered last among those of that day), written into the line and the lines of the product on
// the document's store header; a line the party has no such order for keeps its rate. Says so
// after the last document, whether or not a rate changed; nothing when the kind has no document. A
// line whose order gives a rate no line may take from outside (LineRateAllowed), or whose order line
// has no rate (NULL, or a text or blob that SQLite does not read whole as a number), or whose line's
// or order's percentages of the net rate are such a text or blob, keeps its rate, and the update
// says which after it.
// `progress` follows the documents, `lineProgress` the lines of the current one.
RateUpdateOutcome UpdateRatesFromPO(const Books& books, int docId, const RateUpdateProgress& progress = {},
                                    db::Error* error = nullptr, const RateUpdateProgress& lineProgress = {});
