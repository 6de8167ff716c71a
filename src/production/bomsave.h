#pragma once
// The saves of the production kinds that follow a bill of materials: the issue with a bill (181),
// whose lines are the bill's inputs scaled to a batch, and the receipt with a bill (182), one line
// of the bill's output, with the automatic issue that explodes the bill over all its levels. The
// store's save with these kinds' writer steps; neither kind posts to the weighted-average ledger.
// Widget-free; every save runs inside the caller's transaction.

#include "core/books.h"
#include "documents/bom/bomblock.h"
#include "documents/store/stockwriter.h"
#include "masters/bom.h"

#include <QList>
#include <QString>

// The issue with a bill (kind 181): a row per line, the block in the header and on every line.
SaveResult SaveIssueWithBOM(StockDocument& doc, const BomBlock& block, const Books& ctx);
// The receipt with a bill (kind 182): one line, the output, whatever lines `doc` held; its
// work-in-process lines from the output's newest bill; and its automatic issue when the company
// asks for one (ReceiptWritesAutomaticIssue, pdnsave.h). A receipt of output from a bill with
// lines whose batch size is not above 0 would issue nothing for it: refused then with a message,
// naming the batch size (`txtBatchSize`).
SaveResult SaveReceiptWithBOM(StockDocument& doc, const BomBlock& block, const Books& ctx);

// One line of a bill's explosion: an input, its quantity, and the bill it came from.
struct ExplodedLine {
    qint64 prdId = 0;
    double qty = 0;
    qint64 unitId = 0;
    double rate = 0;
    qint64 bom1Id = 0;
    bool operator==(const ExplodedLine&) const = default;
};

// The inputs of `top` for `batchSize` batches, then level by level the inputs of every input that
// has a bill of its own (of the company and location, with lines): an input is issued itself and
// its inputs as well. Below the first level an input needs parent quantity x IPQty / OpQty,
// rounded to the input's decimals. Refused with a message: a bill that makes 0 units, or a bill
// that reaches its own product through its inputs (nothing is returned then). `error` set: a read
// failed.
struct Explosion {
    QList<ExplodedLine> lines;
    QList<Bom> boms; // every bill used, by BOM1Id order of first use
    bool refused = false;
};
Explosion ExplodeBom(const Books& ctx, const Bom& top, double batchSize, db::Error* error = nullptr);

// The remark a line of the automatic issue carries: "BOM: " + the bill's number + "," + the
// output's name + "(" + the output quantity + ")", at most 50 characters.
QString ExplodedLineRemark(const Bom& bom, const QString& outputName);
