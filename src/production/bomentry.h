#pragma once
// Production with a bill of materials as its window types it: the block of a stored issue or
// receipt read back, the checks before a save (the batch number used before is asked about), and
// where these documents are kept (the SP header's store, saving and reading the block with them).
// The block, the bill picked and its scaled lines are the shared bill block's
// (documents/bom/bomblock.h). Widget-free.

#include "core/books.h"
#include "documents/bom/bomblock.h"
#include "documents/store/documentstore.h"
#include "documents/store/stockstore.h"
#include "production/bomsave.h"

// The block of a stored issue or receipt with a bill: the bill, output, quantity, batch size and
// rate of its header, the batch number and produced and rejected quantities of its first line,
// each issue line's quantity for one bill (its Qty4), a receipt's output and unit from its line.
BomBlock LoadBomBlock(const Books& ctx, const StockDocument& doc, db::Error* error = nullptr);

// The checks before the save of an issue or receipt with a bill, in their order: the date into
// the year, the number, the narration when strict, an issue's lines (the unit when strict, an
// amount above 0), the batch number, on a new document the batch number used before by a document
// of the kind (asked; No refuses), the extra fields. The block is the document's BomBlock section.
bool ValidateBomDocument(StockDocument& doc, const Books& ctx, bool strict, CheckFault* fault);

// Where issues and receipts with a bill are kept: the SP header's store, whose save is
// SaveIssueWithBOM or SaveReceiptWithBOM with the document's block and whose read adds the block.
const DocumentStore& BomDocumentStore();
