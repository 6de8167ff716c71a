#pragma once
// The bill-of-materials block every family with a bill shares (production's issue and receipt with
// a bill, the GRN for process, the processing challan): the block as it travels on the document
// (its section BomBlock), the kind record's part of it, the bill picked with its lines, the lines
// scaled to a batch or a quantity, the block read back from a stored header, and the one offer
// line of a document made from a bill. The bills themselves are read by masters/bom.h.
// Widget-free.

#include "core/books.h"
#include "documents/store/stockdocument.h"
#include "documents/store/stockstore.h"
#include "masters/bom.h"
#include "platform/db/connection.h"

#include <QList>
#include <QString>
#include <functional>
#include <optional>

struct StockSave; // documents/store/stockwriter.h

// The bill-of-materials block of the document's header, as typed.
struct BomBlock {
    qint64 bom1Id = 0;       // the bill picked; 0 none
    qint64 outputId = 0;     // its output product
    double qty = 0;          // the output quantity
    qint64 outputUnitId = 0; // the output's unit
    double rate = 0;         // the output's rate
    double qty2 = 0;         // the output quantity in its second unit, as the block shows it; 0 none
    double batchSize = 0;    // how many times the bill is made
    QString batchNo;
    double produced = 0;
    double rejected = 0;
    // Issue (181) only: each line's input quantity for one bill (the base of the scaling), in the
    // order of the document's lines.
    QList<double> lineBomQtys;
    bool operator==(const BomBlock&) const = default;
};

// The kind record's word on the block: its lines typed below it (production's issue 181), or none
// on the screen (its receipt 182).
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
