#include "production/bomsave.h"

#include "core/messages.h"
#include "documents/store/ledgerpost.h"
#include "production/automatic.h"
#include "production/pdnkinds.h"
#include "production/pdnsave.h"
#include "production/wip.h"
#include "platform/text/values.h"

#include <QHash>
#include <algorithm>
#include <cmath>

namespace {

constexpr int kIssue = 181;
constexpr int kReceipt = 182;

SaveResult dbFailed(StockSave& s, const db::Error& e)
{
    s.w.fail(e);
    return {};
}

SaveResult refuseZeroOutput(const Bom& bom)
{
    SayBomUnusable(bom);
    return SaveResult::refused(QStringLiteral("TxtBomNo"));
}

// The receipt's batch number as its lines keep it: cut to 20 characters, the document line with a
// blank after it first.
QString batch20(const QString& batchNo) { return batchNo.left(20); }
QString lineBatch20(const QString& batchNo) { return (batchNo + u' ').left(20); }

// Writes `columns(i)` into the i-th SPDet row of the document, in the order the lines were written.
void updateLines(StockSave& s, qint64 spId, const std::function<db::Columns(int)>& columns)
{
    db::Error e;
    const QList<db::Row> ids = s.ctx.year.all(QStringLiteral("SELECT SPDetId FROM SPDet WHERE SPId = ? ORDER BY SPDetId"),
                                              {spId}, &e);
    if (e) {
        s.w.fail(e);
        return;
    }
    for (int i = 0; i < ids.size() && s.w.ok(); ++i)
        s.w.update(QStringLiteral("SPDet"), columns(i), QStringLiteral("SPDetId"), ids.at(i).value(0).toLongLong());
}

// The block in the header; the stock header names no party.
void writeBlockHeader(StockSave& s, const BomBlock& b)
{
    const StockDocument& d = s.doc;
    s.w.exec(QStringLiteral("UPDATE SP SET Act2Id = ?, TOTRate = ?, TOTVal = ?, AmtRct = ?, File1Id = ? WHERE SPId = ?"),
             {d.docId == kIssue ? b.outputId : 2, b.rate, b.batchSize, b.qty, b.bom1Id, d.spId});
    s.w.exec(QStringLiteral("UPDATE SF1 SET PartyId = 0 WHERE SF1Id = ?"), {d.sf1Id});
}

void writeBlockLines(StockSave& s, const BomBlock& b)
{
    const StockDocument& d = s.doc;
    if (d.docId == kIssue) {
        updateLines(s, d.spId, [&](int i) {
            return db::Columns{{QStringLiteral("Qty4"), b.lineBomQtys.value(i)}, {QStringLiteral("SPDetExt"), b.batchNo}};
        });
        return;
    }
    s.w.exec(QStringLiteral("UPDATE SPDet SET SPDetExt = ? WHERE SPId = ?"), {lineBatch20(b.batchNo), d.spId});
    s.w.exec(QStringLiteral("UPDATE SF2 SET SF2Ext = ?, BatchSize = ? WHERE SF1Id = ?"),
             {batch20(b.batchNo), b.batchSize, d.sf1Id});
}

// The work-in-process rows, their header naming no party: an issue's lines as they are; a
// receipt's from the output's newest bill, for the output quantity, none when it has no lines.
SaveResult workInProcessStep(StockSave& s, const BomBlock& b)
{
    StockDocument wipDoc = s.doc;
    wipDoc.partyId = 0;
    StockSave ws{wipDoc, s.ctx, s.w, {}, s.grpId, {}, s.number, {}};
    if (wipDoc.docId == kIssue)
        return WriteWorkInProcess(ws, wipDoc.lines, true);
    db::Error e;
    const Bom bom = NewestBom(s.ctx.masters, s.ctx.newId, b.outputId, &e);
    if (e)
        return dbFailed(s, e);
    QList<StockLine> inputs;
    if (!bom.lines.isEmpty() && !BomQuantitiesUsable(bom))
        return refuseZeroOutput(bom);
    for (const BomLine& input : bom.lines) {
        const std::optional<double> qty = ScaledInputQty(b.qty, input, bom);
        if (!qty)
            return refuseZeroOutput(bom);
        StockLine l;
        l.srNo = 1;
        l.prdId = input.prdId;
        l.qty = *qty;
        l.unitId = input.unitId;
        l.rate = input.rate;
        inputs << l;
    }
    return WriteWorkInProcess(ws, inputs, false, batch20(b.batchNo));
}

SaveResult automaticIssueStep(StockSave& s, const BomBlock& b)
{
    const Books& ctx = s.ctx;
    const StockDocument& r = s.doc;
    db::Error e;
    const bool wanted = ReceiptWritesAutomaticIssue(ctx, &e);
    if (e)
        return dbFailed(s, e);
    if (!wanted)
        return {};
    // A snapshot of the masters: every level reads the bills as they stood when the save began.
    Explosion x;
    if (b.bom1Id > 0) {
        const Bom top = BomById(ctx.masters, b.bom1Id, &e);
        // The issue takes the bill's materials for the batches made: without a batch size above 0
        // a receipt of output would take none (or give them back), and the inputs' stock would
        // stay high.
        if (!e && top.found() && !top.lines.isEmpty() && b.qty > 0 && !(b.batchSize > 0 && std::isfinite(b.batchSize))) {
            ShowMessage(QStringLiteral("Please enter the Batch Size: the automatic issue takes the materials of the "
                                       "bill for that many batches."),
                        MsgOkOnly | MsgInformation, QStringLiteral("Validation Message"));
            return SaveResult::refused(QStringLiteral("txtBatchSize"));
        }
        if (!e)
            x = ExplodeBom(ctx, top, b.batchSize, &e);
    }
    if (e)
        return dbFailed(s, e);
    if (x.refused)
        return SaveResult::refused(QStringLiteral("TxtBomNo"));
    QHash<qint64, QString> remarks;
    for (const Bom& bom : x.boms) {
        if (remarks.contains(bom.bom1Id))
            continue;
        const QVariant name = ctx.masters.scalar(QStringLiteral("SELECT PrdName FROM PrdMst WHERE PrdId = ?"),
                                                 {bom.outputId}, &e);
        if (e)
            return dbFailed(s, e);
        remarks.insert(bom.bom1Id, ExplodedLineRemark(bom, name.toString()));
    }

    AutomaticDocument a;
    a.kind = kIssue;
    a.sourceKind = kReceipt;
    a.sourceId = r.spId;
    a.sourceIsNew = r.isNew;
    a.date = r.docDate;
    a.docRmk = QStringLiteral("This is automatic generated entry by 'Receipt from production-BOM' No. ")
               + (r.docPref + QString::number(s.number)).trimmed();
    for (const ExplodedLine& x1 : x.lines) {
        StockLine l;
        l.srNo = 1;
        l.prdId = x1.prdId;
        l.qty = x1.qty;
        l.unitId = x1.unitId;
        l.rate = x1.rate;
        l.dispatch.remark = QStringLiteral("1");
        a.lines << l;
    }
    if (const SaveResult w = WriteAutomaticDocument(s, a); !w.saved() || !s.w.ok())
        return w;

    const qint64 issue = AutomaticIssueOf(ctx.year, r.spId, kReceipt, &e);
    const ProductionTies ties = e ? ProductionTies{} : TiesOfDocument(ctx.year, issue, &e);
    if (e)
        return dbFailed(s, e);
    s.w.exec(QStringLiteral("UPDATE SP SET Grp1Id = ?, Act1Id = ?, Act2Id = ?, TOTRate = ?, TOTVal = ?, AmtRct = ?, "
                            "File1Id = ? WHERE SPId = ?"),
             {s.grpId, r.partyId, b.outputId, b.rate, b.batchSize, b.qty, b.bom1Id, issue});
    // The lines' batch number and the remark naming their bill: one statement per run of lines
    // from one bill (the lines were written in their order, each with a larger key).
    const QList<db::Row> ids = ctx.year.all(QStringLiteral("SELECT SPDetId FROM SPDet WHERE SPId = ? ORDER BY SPDetId"),
                                            {issue}, &e);
    if (e)
        return dbFailed(s, e);
    const int n = int(std::min(ids.size(), x.lines.size()));
    for (int i = 0, j = 0; i < n && s.w.ok(); i = j + 1) {
        for (j = i; j + 1 < n && x.lines.at(j + 1).bom1Id == x.lines.at(i).bom1Id; ++j) {
        }
        s.w.exec(QStringLiteral("UPDATE SPDet SET DRemark = ?, SPDetExt = ? WHERE SPId = ? AND SPDetId BETWEEN ? AND ?"),
                 {remarks.value(x.lines.at(i).bom1Id), lineBatch20(b.batchNo), issue, ids.at(i).value(0), ids.at(j).value(0)});
    }
    s.w.exec(QStringLiteral("UPDATE SF2 SET SF2Ext = ? WHERE SF1Id = ?"), {batch20(b.batchNo), ties.storeHeaderId});
    s.w.exec(QStringLiteral("UPDATE PSF2 SET PSF2Ext = ? WHERE PSF1Id = ?"), {batch20(b.batchNo), ties.wipHeaderId});
    return {};
}

WriterSteps bomSteps(int kind, const BomBlock& b)
{
    WriterSteps steps = StockWriterSteps();
    // These kinds are no link's base or target.
    for (const QLatin1StringView name : {stepname::Offers, stepname::Consumption, stepname::LinkLines})
        steps.replace(name, [](StockSave&) { return SaveResult{}; });
    steps.replace(stepname::Header, [header = steps.step(stepname::Header), b](StockSave& s) {
        const SaveResult r = header(s);
        if (r.saved()) {
            WriteProductionHeaderColumns(s.w, s.doc.spId);
            writeBlockHeader(s, b);
        }
        return r;
    });
    steps.replace(stepname::Lines, [lines = steps.step(stepname::Lines), b](StockSave& s) {
        const SaveResult r = lines(s);
        if (r.saved() && s.w.ok())
            writeBlockLines(s, b);
        return r;
    });
    // Their stock lines count in the ledger's replay like any other.
    FollowLinesWithLedger(steps);
    steps.insertAfter(stepname::Ties, stepname::WorkInProcess, [b](StockSave& s) { return workInProcessStep(s, b); });
    if (kind == kReceipt)
        steps.insertAfter(stepname::WorkInProcess, stepname::AutomaticIssue,
                          [b](StockSave& s) { return automaticIssueStep(s, b); });
    return steps;
}

} // namespace

SaveResult SaveIssueWithBOM(StockDocument& doc, const BomBlock& block, const Books& ctx)
{
    doc.docId = kIssue;
    doc.rules = productionKind(kIssue)->rules;
    for (StockLine& l : doc.lines) {
        l.qty1 = block.produced;
        l.qty2 = block.rejected;
        l.qty3 = 0;
    }
    return SaveStockDocumentWith(doc, ctx, bomSteps(kIssue, block));
}

SaveResult SaveReceiptWithBOM(StockDocument& doc, const BomBlock& block, const Books& ctx)
{
    doc.docId = kReceipt;
    doc.rules = productionKind(kReceipt)->rules;
    StockLine l;
    l.srNo = 1;
    l.prdId = block.outputId;
    l.qty = block.qty;
    l.unitId = block.outputUnitId;
    l.rate = block.rate;
    l.amount = block.qty * block.rate;
    l.qty1 = block.produced;
    l.qty2 = block.rejected;
    l.dispatch.remark = QStringLiteral("1");
    doc.lines = {l};
    return SaveStockDocumentWith(doc, ctx, bomSteps(kReceipt, block));
}

Explosion ExplodeBom(const Books& ctx, const Bom& top, double batchSize, db::Error* error)
{
    Explosion x;
    struct Entry {
        qint64 prdId;
        double qty;
        int parent; // index of the entry whose bill it came from; -1 the first level
    };
    QList<Entry> entries;
    QHash<qint64, int> decimals;
    db::Error e;
    // The quantity decimals of a bill's inputs, read at once for the bill.
    auto readDecimals = [&](const Bom& bom) {
        QList<qint64> missing;
        for (const BomLine& in : bom.lines)
            if (!decimals.contains(in.prdId))
                missing << in.prdId;
        if (missing.isEmpty())
            return;
        for (const db::Row& r : ctx.masters.all(QStringLiteral("SELECT PrdId, PrdExt1 FROM PrdMst WHERE PrdId IN (")
                                                    + db::idList(missing) + u')',
                                                {}, &e)) {
            const int d = int(text::val(r.text(QStringLiteral("PrdExt1")).mid(2, 1)));
            decimals.insert(r.toInt(QStringLiteral("PrdId")), d > 0 ? d : 2); // as quantities are shown: 0 gives two
        }
        for (qint64 id : missing)
            if (!decimals.contains(id))
                decimals.insert(id, 2);
    };
    auto refuse = [&](const QString& message) {
        ShowMessage(message, MsgExclamation, QStringLiteral("Validation message"));
        x.lines.clear();
        x.refused = true;
    };
    // Adds the bill's inputs for the entry `parent` (-1: the first level, `batchSize` batches).
    auto expand = [&](const Bom& bom, int parent) {
        x.boms << bom;
        if (!BomQuantitiesUsable(bom)) {
            SayBomUnusable(bom);
            x.lines.clear();
            x.refused = true;
            return;
        }
        if (parent >= 0)
            readDecimals(bom);
        if (e) // a later read would clear it
            return;
        for (const BomLine& in : bom.lines) {
            // An input that is the product of this bill or of one it came from would grow the list
            // without end.
            bool cycle = in.prdId == top.outputId;
            for (int a = parent; a >= 0 && !cycle; a = entries.at(a).parent)
                cycle = entries.at(a).prdId == in.prdId;
            if (cycle) {
                const QVariant name =
                    ctx.masters.scalar(QStringLiteral("SELECT PrdName FROM PrdMst WHERE PrdId = ?"), {in.prdId}, &e);
                refuse(QStringLiteral("The bill of materials of %1 needs %1 again through its inputs: its materials "
                                      "can not be worked out.")
                           .arg(name.toString().trimmed()));
                return;
            }
            double qty;
            if (parent < 0) {
                qty = batchSize * in.qty;
            } else {
                const std::optional<double> scaled = ScaledInputQty(entries.at(parent).qty, in, bom);
                if (!scaled) {
                    refuseZeroOutput(bom);
                    x.lines.clear();
                    x.refused = true;
                    return;
                }
                qty = text::roundHalfAway(*scaled, decimals.value(in.prdId, 2));
            }
            if (!std::isfinite(qty)) { // usable quantities whose product is too large for a number
                refuseZeroOutput(bom);
                x.lines.clear();
                x.refused = true;
                return;
            }
            entries << Entry{in.prdId, qty, parent};
            x.lines << ExplodedLine{in.prdId, qty, in.unitId, in.rate, bom.bom1Id};
        }
    };
    if (!top.found() || top.lines.isEmpty())
        return x;
    expand(top, -1);
    QHash<qint64, Bom> billOf;
    for (int p = 0; p < entries.size() && !x.refused && !e; ++p) {
        const qint64 prd = entries.at(p).prdId;
        if (!billOf.contains(prd))
            billOf.insert(prd, AnyBomWithLines(ctx.masters, ctx.newId, ctx.locId, prd, &e));
        const Bom& bom = billOf.value(prd);
        if (bom.found() && !e)
            expand(bom, p);
    }
    if (e) {
        x.lines.clear();
        if (error)
            *error = e;
    }
    return x;
}

QString ExplodedLineRemark(const Bom& bom, const QString& outputName)
{
    QString op = QString::number(bom.opQty, 'g', 15);
    if (op.startsWith(QStringLiteral("0.")))
        op.remove(0, 1);
    return (QStringLiteral("BOM: ") + bom.number().trimmed() + u',' + outputName + u'(' + op + u')').left(50);
}
