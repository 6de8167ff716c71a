#pragma once
// The sales challan's checks before its save, the stock test inside the save, its delete and the
// automatic production documents a stored challan owns.
//
// A short quantity meets the company's stock control twice: before the save's transaction opens,
// where mode 2 asks the clerk (a question inside BEGIN IMMEDIATE would hold every other
// workstation's save until answered), and inside it, where the stock is read again: mode 1 refuses
// any shortfall, mode 2 only one larger than the clerk agreed to (another workstation issued the
// product meanwhile). Where the sale makes its own receipt from production (mode "3") nothing is
// tested.

#include "core/books.h"
#include "core/saves.h"
#include "documents/store/stockstore.h"

#include <memory>

class WriterSteps;

// ValidateDocument: the store's checks with, after each line's own rules, its stock: the
// product's stock on the challan's date (an edit's own stored issue added back) less what the
// challan's earlier lines issue of it, two decimals; short, mode 1 refuses, mode 2 asks. Then
// CheckStockBeforeSave's questions and the linked lines' balances. A Yes keeps the shortfall
// answered on the line (dispatch.shortAccepted). The first refusal fills `fault`.
bool ValidateSalesChallan(StockDocument& doc, const Books& ctx, bool strict, CheckFault* fault = nullptr);

// The stock test inside the save's transaction (the challan's writer step "issued stock", in place
// of the dispatch notes' own): each line against the stock read again, refused in mode 1
// when short, in mode 2 when shorter than answered. A stock that cannot be read refuses.
SaveResult CheckStockBeforeSave(const StockDocument& doc, const Books& ctx);

// The dispatch family's writer steps with the challan's own stock test, and after its own rows its
// automatic production documents (saleproduction.h).
std::shared_ptr<const WriterSteps> salesChallanWriterSteps();

// The automatic issue to (179) or receipt from (180) production a challan's save wrote, found
// through its System row; every id 0 when there is none.
struct SaleAutoDocument {
    qint64 systemId = 0;
    qint64 spId = 0;
    qint64 storeTieId = 0;   // MdlsDefM, EngnId 2
    qint64 storeHeaderId = 0; // its SF1Id
    qint64 wipTieId = 0;     // MdlsDefM, EngnId 3
    qint64 wipHeaderId = 0;  // its PSF1Id
    bool operator==(const SaleAutoDocument&) const = default;
};
struct SaleAutoDocuments {
    SaleAutoDocument issue;   // 179
    SaleAutoDocument receipt; // 180
    bool operator==(const SaleAutoDocuments&) const = default;
};
SaleAutoDocuments LoadSaleAutoDocuments(const Books& ctx, qint64 spId, int docId, db::Error* error = nullptr);

// Deletes the challan inside the caller's transaction: the store's delete with the links' check
// run again (its lines, header, extra fields, stock rows, tie, offers and consumption rows), then
// its automatic documents in every table and their System rows, found again here.
SaveResult DeleteSalesChallan(const StockDocument& doc, const Books& ctx);
