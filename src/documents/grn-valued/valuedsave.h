#pragma once
// What the valued receipts' save, delete and rate-only edit write besides the store's rows.
// Widget-free; each runs inside the caller's transaction on the year file.
//
// The weighted-average ledger follows the document (FollowLinesWithLedger, DeleteDocumentWithLedger).

#include "core/books.h"
#include "documents/store/stockdocument.h"
#include "documents/store/ledgerpost.h"
#include "documents/store/stockwriter.h"

#include <QList>
#include <memory>

// The store's steps with the DC number checked once per party (`dcOncePerParty`) and the ledger
// rebuilt for the products of the lines.
std::shared_ptr<const WriterSteps> ValuedReceiptWriterSteps(bool dcOncePerParty);

// The rate-only edit of a document drawn from a link: each line's own SPDet and SF2 row (by
// document and serial number) gets the line's rate; nothing else changes.
SaveResult SaveValuedRatesOnly(const StockDocument& doc, const Books& ctx);
