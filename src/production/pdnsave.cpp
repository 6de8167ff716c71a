/*
 * Builds the writer steps of the issue to production and the receipt from production once per
 * kind, and saves either through the store's save with the kind's rules. The steps turn the link
 * steps into no-ops, write the production header columns after the header, add an issue's stock
 * check after the checks, then the work-in-process step after the ties and, for a receipt only,
 * its automatic issue after that. Both the receipt's work in process and its automatic issue
 * explode its lines through BillInputLines, which stops the save on a bill that cannot be scaled.
 */
#include "production/pdnsave.h"

#include "core/messages.h"
#include "documents/store/dispatchrules.h"
#include "documents/store/ledgerpost.h"
#include "masters/bom.h"
#include "production/automatic.h"
#include "production/pdnkinds.h"

namespace {

constexpr int kIssue = 179;
constexpr int kReceipt = 180;

SaveResult dbFailed(StockSave& s, const db::Error& e)
{
    s.w.fail(e);
    return {};
}

// A bill that makes nothing, or with a quantity that is no number above 0, cannot be scaled: the
// save stops rather than write what it would give.
SaveResult refuseZeroOutput(const Bom& bom)
{
    SayBomUnusable(bom);
    return SaveResult::refused(QStringLiteral("Fg"));
}

// The work-in-process lines: an issue's lines as they are; for a receipt, per line the inputs of
// the product's newest bill, whatever its date.
SaveResult workInProcessStep(StockSave& s)
{
    const StockDocument& d = s.doc;
    if (d.docId != kReceipt)
        return WriteWorkInProcess(s, d.lines, true);
    QList<StockLine> inputs;
    for (const StockLine& line : d.lines) {
        db::Error e;
        // NewestBom takes no date, so a receipt saved again uses the product's newest bill; the
        // automatic issue instead takes the latest bill with lines dated on or before the receipt.
        const Bom bom = NewestBom(s.ctx.masters, s.ctx.newId, line.prdId, &e);
        if (e)
            return dbFailed(s, e);
        // Every line's inputs go into one list, and the first refusal ends the step before any
        // work-in-process row is written.
        if (const SaveResult r = BillInputLines(bom, line, &inputs); !r.saved())
            return r;
    }
    return WriteWorkInProcess(s, inputs, false);
}

SaveResult automaticIssueStep(StockSave& s)
{
    db::Error e;
    // Read inside the save, so a changed setting applies to the next receipt saved.
    const bool wanted = ReceiptWritesAutomaticIssue(s.ctx, &e);
    if (e)
        return dbFailed(s, e);
    return wanted ? SaveAutoIssueToProduction(s) : SaveResult{};
}

std::shared_ptr<const WriterSteps> makeSteps(int kind)
{
    WriterSteps steps = StockWriterSteps();
    // These kinds are no link's base or target.
    for (const QLatin1StringView name : {stepname::Offers, stepname::Consumption, stepname::LinkLines})
        steps.replace(name, [](StockSave&) { return SaveResult{}; });
    // The captured standard header step runs first, and the extra columns are written only onto a
    // header it saved.
    steps.replace(stepname::Header, [header = steps.step(stepname::Header)](StockSave& s) {
        const SaveResult r = header(s);
        if (r.saved())
            WriteProductionHeaderColumns(s.w, s.doc.spId);
        return r;
    });
    if (kind == kIssue)
        steps.insertAfter(stepname::Checks, stepname::IssuedStock,
                          [](StockSave& s) { return CheckIssuedStock(s.doc, s.ctx, s.decimals); });
    FollowLinesWithLedger(steps);
    steps.insertAfter(stepname::Ties, stepname::WorkInProcess, workInProcessStep);
    if (kind == kReceipt)
        steps.insertAfter(stepname::WorkInProcess, stepname::AutomaticIssue, automaticIssueStep);
    return std::make_shared<const WriterSteps>(std::move(steps));
}

} // namespace

std::shared_ptr<const WriterSteps> ProductionWriterSteps(int kind)
{
    // Built on the first call and shared by every later save; any kind other than 180 gets the
    // issue's steps.
    static const auto issue = makeSteps(kIssue);
    static const auto receipt = makeSteps(kReceipt);
    return kind == kReceipt ? receipt : issue;
}

SaveResult SaveIssueToProduction(StockDocument& doc, const Books& ctx)
{
    doc.docId = kIssue;
    // The rules come from the kind's settings record, so this save checks what the window's save
    // checks.
    doc.rules = productionKind(kIssue)->rules;
    return SaveStockDocument(doc, ctx);
}

SaveResult SaveReceiptFromProduction(StockDocument& doc, const Books& ctx)
{
    doc.docId = kReceipt;
    doc.rules = productionKind(kReceipt)->rules;
    return SaveStockDocument(doc, ctx);
}

bool ReceiptWritesAutomaticIssue(const Books& ctx, db::Error* error)
{
    const QVariant set = ctx.settings.scalar(QStringLiteral("SELECT Set1 FROM SysSet WHERE NewId = ?"), {ctx.newId}, error);
    // A missing or NULL setting reads as an empty string and writes no issue; a failed read is
    // left in `error` for the caller.
    return set.toString().startsWith(u'2');
}

SaveResult SaveAutoIssueToProduction(StockSave& receipt)
{
    const StockDocument& r = receipt.doc;
    const Books& ctx = receipt.ctx;
    AutomaticDocument a;
    a.kind = kIssue;
    a.sourceKind = r.docId;
    a.sourceId = r.spId;
    a.sourceIsNew = r.isNew;
    a.date = r.docDate;
    a.docRmk = r.docRmk;
    for (const StockLine& line : r.lines) {
        db::Error e;
        const Bom bom = LatestBomWithLines(ctx.masters, ctx.newId, ctx.locId, line.prdId, r.docDate, &e);
        if (e)
            return dbFailed(receipt, e);
        if (const SaveResult refused = BillInputLines(bom, line, &a.lines); !refused.saved())
            return refused;
    }
    return WriteAutomaticDocument(receipt, a);
}

SaveResult BillInputLines(const Bom& bom, const StockLine& line, QList<StockLine>* out)
{
    // A bill not found, or one without lines, adds nothing and passes.
    if (bom.found() && !bom.lines.isEmpty() && !BomQuantitiesUsable(bom))
        return refuseZeroOutput(bom);
    for (const BomLine& input : bom.lines) {
        // Example: a line of 10 with an input of IPQty 3 on a bill of OpQty 2 gives 15; no value
        // refuses the whole save.
        const std::optional<double> qty = ScaledInputQty(line.qty, input, bom);
        if (!qty)
            return refuseZeroOutput(bom);
        StockLine l;
        l.srNo = line.srNo;
        l.prdId = input.prdId;
        l.qty = *qty;
        l.unitId = input.unitId;
        l.rate = input.rate;
        l.dispatch.remark = line.dispatch.remark;
        *out << l;
    }
    return {};
}

void WriteProductionHeaderColumns(db::RowWriter& w, qint64 spId)
{
    w.exec(QStringLiteral("UPDATE SP SET SttsId = '', CostId = 0, Ext1 = ' ', Ext2 = '0', Ext3 = ' ' WHERE SPId = ?"),
           {spId});
}
