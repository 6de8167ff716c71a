#pragma once
// A sales challan's automatic production documents. Where the company books what it sells as made
// (automatic-production mode "2" or "3"), the challan's save writes an issue to production (179)
// of the inputs its products' bills take, each held against the stock, and in mode "3" a receipt
// from production (180) of the challan's own lines; both in the one format of automatic documents
// (production/automatic.h), found again through their System rows and rewritten by later saves.
// Neither posts to the weighted-average ledger.

#include "core/books.h"
#include "core/saves.h"
#include "documents/store/stockstore.h"
#include "documents/store/stockwriter.h"

#include <QList>

// What the challan's automatic issue takes: each line's product exploded one level by its latest
// bill with lines dated on or before the challan (company and location), qty x IPQty / OpQty.
struct SaleInputs {
    QList<StockLine> lines;
    QList<int> from; // each input's challan line (index into doc.lines)
};
// A bill that makes 0 units refuses, saying so; a failed read is left in `error`.
SaveResult SaleInputsOf(const StockDocument& doc, const Books& ctx, SaleInputs* out, db::Error* error);

// Before the save's transaction, in stock-control mode "2": each input short of the stock the save
// will find is asked about ("No" refuses, pointing at the challan's line in `fault`); a "Yes" is kept
// on the challan's line (dispatch.inputsShortAccepted). True where the save may go on.
bool AskShortInputs(StockDocument& doc, const Books& ctx, CheckFault* fault = nullptr);

// The challan's writer step after its own rows: the automatic issue (made, rewritten or, for an
// edit whose products no longer have bills, deleted) and in mode "3" the receipt. Each input is
// held against the stock read here: mode 1 refuses a shortfall, mode 2 one larger than was
// agreed. An edit whose automatic document has gone is refused. Any other mode leaves them as
// they are.
SaveResult SaveSaleAutoProduction(StockSave& s);
