#pragma once
// Production with a bill of materials as its window types it: the block's part of the kind
// record, the bill picked for a document, its lines scaled to a batch, the block of a stored
// document read back, the checks before a save (the batch number used before is asked about),
// and where these documents are kept (the SP header's store, saving and reading the block with
// them). The block travels on the document as its section BomBlock (bomsave.h). Widget-free.

#include "core/books.h"
#include "documents/store/documentstore.h"
#include "documents/store/stockstore.h"
#include "production/bomsave.h"

#include <QList>
#include <QString>
#include <functional>
#include <optional>

struct StockSave; // documents/store/stockwriter.h

// The kind record's word on the block: an issue (181) types its lines below it, a receipt (182)
// has no lines on the screen.
struct BomBlockSettings {
    bool linesShown = true;
    // The kind's DocSet hides the block when its seventh character is "0".
    bool hiddenByDocSet = false;
};

// A bill as the block shows it: its number, its output with the output's quantity decimals and
// unit, and, for an issue, its inputs as lines for one bill (quantity IPQty, a rate of 0 shown as
// 1, amount quantity x rate), in SrNo order.
struct PickedBom {
    Bom bom; // not found: no bill
    QString outputName;
    int outputDecimals = 0; // the third character of the output's PrdExt1; 0 shows two
    QString outputUnitName;
    QList<StockLine> lines;
};
PickedBom ReadPickedBom(const Books& ctx, qint64 bom1Id, db::Error* error = nullptr);
// The unit's short name (UnitSName); "" for none.
QString UnitShortName(const db::Connection& masters, qint64 unitId, db::Error* error = nullptr);

// The quantities of the lines for `batchSize` bills: each line's quantity for one bill times the
// batch size, its amount quantity x rate.
void ScaleLinesToBatch(QList<StockLine>& lines, const QList<double>& bomQtys, double batchSize);
// The quantities of the lines for `qty` units of output of a bill that makes `opQty`: each line's
// quantity for one bill x qty / opQty, quantity and amount to two decimals. A bill making 0 units
// leaves the lines as they are.
void ScaleLinesToQuantity(QList<StockLine>& lines, const QList<double>& bomQtys, double qty, double opQty);

// The block of a stored issue or receipt with a bill: the bill, output, quantity, batch size and
// rate of its header, the batch number and produced and rejected quantities of its first line,
// each issue line's quantity for one bill (its Qty4), a receipt's output and unit from its line.
BomBlock LoadBomBlock(const Books& ctx, const StockDocument& doc, db::Error* error = nullptr);

// The bill, output and quantity of a stored document's header into `block`; the header's row
// with `extraColumns` too, or nothing (and `error`) when it cannot be read.
std::optional<db::Row> ReadBomHeader(const Books& ctx, qint64 spId, const QString& extraColumns, BomBlock* block,
                                     db::Error* error);

// The document's bill block; an empty one where it has none.
BomBlock BomBlockOf(const StockDocument& doc);

// A writer step's part for a document made from a bill: each of its offers (`StockSave::offers`)
// holds one line, the output, `qty` at `rate`, in place of the document's lines.
void OfferBomOutput(StockSave& s, qint64 outputId, double qty, double rate);

// A store's load for a kind with a bill block: the document, then its block by `readBlock`.
using BomBlockReader = BomBlock (*)(const Books& ctx, const StockDocument& doc, db::Error* error);
std::function<bool(const Books& ctx, qint64 id, StockDocument& doc, db::Error* error)> LoadWithBomBlock(BomBlockReader readBlock);

// The checks before the save of an issue or receipt with a bill, in their order: the date into
// the year, the number, the narration when strict, an issue's lines (the unit when strict, an
// amount above 0), the batch number, on a new document the batch number used before by a document
// of the kind (asked; No refuses), the extra fields. The block is the document's BomBlock section.
bool ValidateBomDocument(StockDocument& doc, const Books& ctx, bool strict, CheckFault* fault);

// Where issues and receipts with a bill are kept: the SP header's store, whose save is
// SaveIssueWithBOM or SaveReceiptWithBOM with the document's block and whose read adds the block.
const DocumentStore& BomDocumentStore();
