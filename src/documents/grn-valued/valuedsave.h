#pragma once
// What the valued receipts' save, delete and rate-only edit write besides the store's rows.
// Widget-free; each runs inside the caller's transaction on the year file.
//
// The weighted-average ledger follows the document: after the lines are written (or removed),
// the ledger of every product the document held before or holds now is rebuilt from the year's
// stock lines, so a changed date, product or quantity, a removed line and a deleted document
// leave the rates a full recalculation gives.

#include "core/books.h"
#include "documents/store/stockdocument.h"
#include "documents/store/stockwriter.h"

#include <QList>
#include <memory>

// The store's steps with the DC number checked once per party (`dcOncePerParty`) and the ledger
// rebuilt for the products of the lines.
std::shared_ptr<const WriterSteps> ValuedReceiptWriterSteps(bool dcOncePerParty);

// Rebuilds the ledger rows of the products inside the caller's transaction; a product without
// stock lines left loses its rows. Failures are reported once; Failed then.
SaveResult RepostWeightedRates(const Books& ctx, const QList<qint64>& prdIds);

// Deletes the stored document as DeleteDocumentChecked does (the links asked again) and takes its
// postings back.
SaveResult DeleteValuedReceipt(const StockDocument& doc, const Books& ctx);

// The rate-only edit of a document drawn from a link: each line's own SPDet and SF2 row (by
// document and serial number) gets the line's rate; nothing else changes.
SaveResult SaveValuedRatesOnly(const StockDocument& doc, const Books& ctx);
