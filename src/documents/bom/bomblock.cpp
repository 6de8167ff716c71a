/*
 * Builds the bill-of-materials block shared by stock documents: it reads a picked bill with its
 * input lines, rescales those lines, reads the block's fields from a stored SP header, and writes
 * a document's single output offer line. ReadPickedBom and the scaling functions work on StockLine
 * lists. LoadWithBomBlock wraps LoadStockDocument so that the block read by a kind-specific reader
 * lands in the document's sections.
 */
#include "documents/bom/bomblock.h"

#include "documents/store/gridrules.h"
#include "documents/store/stockrows.h"
#include "documents/store/stockwriter.h"
#include "platform/text/values.h"

QString UnitShortName(const db::Connection& masters, qint64 unitId, db::Error* error)
{
    return masters.scalar(QStringLiteral("SELECT UnitSName FROM UnitMst WHERE UnitId = ?"), {unitId}, error).toString();
}

PickedBom ReadPickedBom(const Books& ctx, qint64 bom1Id, db::Error* error)
{
    PickedBom p;
    db::Error e;
    p.bom = BomById(ctx.masters, bom1Id, &e);
    // A read failure or a missing bill both give an empty PickedBom.
    if (e || !p.bom.found()) {
        db::keepFirst(error, e);
        return {};
    }
    const ProductForLine output = LineProductById(ctx.masters, p.bom.outputId);
    p.outputName = output.name;
    p.outputDecimals = output.decimals;
    p.outputUnitName = UnitShortName(ctx.masters, p.bom.opUnitId, &e);
    for (const BomLine& in : p.bom.lines) {
        const ProductForLine prd = LineProductById(ctx.masters, in.prdId);
        StockLine l;
        l.srNo = in.srNo;
        l.prdId = in.prdId;
        l.prdCode = prd.code;
        l.prdName = prd.name;
        l.qty = in.qty;
        l.unitId = in.unitId;
        // Lines keep being built after a unit read fails, but the whole result is discarded below.
        if (!e) // each read clears the error on success: the first failure must stay
            l.unitName = UnitShortName(ctx.masters, in.unitId, &e);
        // A stored rate of 0 becomes 1. For example, qty 3 at rate 0 gives an amount of 3.00.
        l.rate = in.rate == 0 ? 1 : text::roundHalfAway(in.rate, 2);
        l.amount = text::roundHalfAway(in.qty * l.rate, 2);
        l.decimals = prd.decimals;
        p.lines << l;
    }
    if (e) {
        db::keepFirst(error, e);
        return {};
    }
    return p;
}

void ScaleLinesToBatch(QList<StockLine>& lines, const QList<double>& bomQtys, double batchSize)
{
    for (int i = 0; i < lines.size(); ++i) {
        StockLine& l = lines[i];
        // QList::value yields 0 past the end, so lines without a bill quantity get qty 0. A bill
        // quantity of 2.5 with batch 4 gives 10.
        l.qty = text::decimalValue(bomQtys.value(i) * batchSize);
        l.amount = text::decimalValue(l.qty * l.rate);
    }
}

void ScaleLinesToQuantity(QList<StockLine>& lines, const QList<double>& bomQtys, double qty, double opQty)
{
    // Skipping this guards the division below.
    if (opQty == 0)
        return;
    for (int i = 0; i < lines.size(); ++i) {
        StockLine& l = lines[i];
        // For example, 50 of a bill making 100 with bill quantity 2 gives 50 × 2 / 100 = 1.00.
        l.qty = text::roundHalfAway(qty * bomQtys.value(i) / opQty, 2);
        l.amount = text::roundHalfAway(l.qty * l.rate, 2);
    }
}

std::optional<db::Row> ReadBomHeader(const Books& ctx, qint64 spId, const QString& extraColumns, BomBlock* block,
                                     db::Error* error)
{
    db::Error e;
    std::optional<db::Row> sp = ctx.year.one(
        QStringLiteral("SELECT File1Id, Act2Id, AmtRct%1 FROM SP WHERE SPId = ?")
            .arg(extraColumns.isEmpty() ? QString() : QStringLiteral(", ") + extraColumns),
        {spId}, &e);
    if (e || !sp) {
        db::keepFirst(error, e);
        return std::nullopt;
    }
    block->bom1Id = sp->toInt(QStringLiteral("File1Id"));
    block->outputId = sp->toInt(QStringLiteral("Act2Id"));
    block->qty = sp->toDouble(QStringLiteral("AmtRct"));
    return sp;
}

BomBlock BomBlockOf(const StockDocument& doc)
{
    const BomBlock* b = doc.sections.get<BomBlock>();
    return b ? *b : BomBlock{};
}

void OfferBomOutput(StockSave& s, qint64 outputId, double qty, double rate)
{
    for (qint64 offer : s.offers) {
        // Removing the offer's old LnkNew2 rows first stops a re-save from adding a second line.
        s.w.exec(QStringLiteral("DELETE FROM LnkNew2 WHERE LnkNew1Id = ?"), {offer});
        // The amount as the bill gives it, not rounded.
        s.w.insert(QStringLiteral("LnkNew2"), stockrows::LnkNew2(s.w, {offer, 0, outputId, qty, rate, QString(), qty * rate}));
    }
}

std::function<bool(const Books&, qint64, StockDocument&, db::Error*)> LoadWithBomBlock(BomBlockReader readBlock)
{
    return [readBlock](const Books& c, qint64 id, StockDocument& doc, db::Error* e) {
        if (!LoadStockDocument(id, doc, c, e))
            return false;
        db::Error read;
        const BomBlock block = readBlock(c, doc, &read);
        // On a block read error the load fails, keeping the first error, and the block is not
        // stored.
        if (read) {
            db::keepFirst(e, read);
            return false;
        }
        doc.sections.set(block);
        return true;
    };
}
