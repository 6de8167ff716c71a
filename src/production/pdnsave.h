#pragma once
// The saves of the issue to production (179) and the receipt from production (180): the store's
// save with the kinds' writer steps. Besides the store's rows (no link rows: these kinds take part
// in no link) they write the document's work-in-process header, lines and tie, a receipt its
// automatic issue when the company asks for one, and they keep the weighted-average ledger of
// every product the document held or holds as a full recalculation would build it. Widget-free;
// every save runs inside the caller's transaction.

#include "core/books.h"
#include "documents/store/stockwriter.h"
#include "masters/bom.h"

#include <memory>

// The production kinds' own steps, after the standard ones.
namespace stepname {
inline constexpr QLatin1StringView WorkInProcess{"work in process"};
inline constexpr QLatin1StringView AutomaticIssue{"automatic issue"}; // a receipt's issue of what it used
} // namespace stepname

// The writer steps of the kind (179 or 180).
std::shared_ptr<const WriterSteps> ProductionWriterSteps(int kind);

// The store's save of the kind: the document takes the kind's rules (pdnkinds.h) and steps.
SaveResult SaveIssueToProduction(StockDocument& doc, const Books& ctx);
SaveResult SaveReceiptFromProduction(StockDocument& doc, const Books& ctx);

// Whether the company's receipts from production write their automatic issue (SysSet.Set1 starts
// with "2"). `error` set: the setting could not be read.
bool ReceiptWritesAutomaticIssue(const Books& ctx, db::Error* error = nullptr);

// The automatic issue of the receipt `receipt` is saving (its own rows written): the inputs of the
// latest bill of materials with lines, of the company and location, dated on or before the
// receipt, of each line's product, for the produced quantity (rejected units included). A bill
// that makes 0 units refuses the save. It posts nothing to the weighted-average ledger.
SaveResult SaveAutoIssueToProduction(StockSave& receipt);

// The inputs of `bom` for `line`'s quantity (qty x IPQty / OpQty), appended to `out`, each with
// the line's serial number and remark and the bill line's unit and rate. A bill that makes 0
// units refuses, saying so.
SaveResult BillInputLines(const Bom& bom, const StockLine& line, QList<StockLine>* out);

// What a production document's SP row holds besides the store's columns.
void WriteProductionHeaderColumns(db::RowWriter& w, qint64 spId);
