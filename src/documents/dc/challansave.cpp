/*
 * Checks the sales challan's stock in two phases: before the save's transaction, where the clerk
 * may be asked, and inside it, where the stock is read again. The file also holds the challan's
 * writer steps, its delete and the lookup of the automatic production documents a save wrote.
 * ValidateSalesChallan records each accepted shortfall on its line, and CheckStockBeforeSave, run
 * as the writer's issued-stock step, reads that figure back. The delete removes the challan first,
 * then its receipt (180) and issue (179) documents.
 */
#include "documents/dc/challansave.h"

#include "core/messages.h"
#include "core/queries.h"
#include "core/stock.h"
#include "documents/dc/challanstock.h"
#include "documents/dc/saleproduction.h"
#include "documents/dc/salesrules.h"
#include "documents/gdn/gdnkinds.h"
#include "documents/store/browse.h"
#include "documents/store/dispatchrules.h"
#include "documents/store/gridrules.h"
#include "documents/store/stockwriter.h"
#include "platform/text/values.h"
#include "production/automatic.h"
#include "production/wip.h"

#include <QHash>

namespace {

const QString kDeleteError = QStringLiteral("(Deleting document) ");

// The stock-control mode a challan meets now: none where the sale receives from production what it
// issues. `failed` set: a setting could not be read (reported).
StockControl controlNow(const Books& ctx, bool* failed)
{
    // The production mode is read only after the stock settings. Either failure sets failed;
    // callers stop on it and ignore the returned control.
    bool stockBad = false, modeBad = false;
    const int stkCtrl = LoadStockSettings(ctx.system, ctx.newId, &stockBad);
    const QString mode = stockBad ? QString() : LoadAutoProductionMode(ctx, &modeBad);
    *failed = stockBad || modeBad;
    return SaleStockControl(stkCtrl, mode);
}

SaleAutoDocument autoDocument(const Books& ctx, qint64 spId, int docId, int kind, db::Error* e)
{
    SaleAutoDocument a;
    // Only a document the row still names as the one made (kind, "Auto" series) is the challan's.
    const AutomaticTie found = AutomaticDocumentOf(ctx.year, spId, docId, kind, e);
    // A failed lookup returns every id as 0. The production ties are read only when a document was
    // found.
    if (e && e->isSet())
        return a;
    a.systemId = found.systemId;
    a.spId = found.spId;
    if (a.spId > 0) {
        const ProductionTies t = TiesOfDocument(ctx.year, a.spId, e);
        a.storeTieId = t.storeTieId;
        a.storeHeaderId = t.storeHeaderId;
        a.wipTieId = t.wipTieId;
        a.wipHeaderId = t.wipHeaderId;
    }
    return a;
}

} // namespace

bool ValidateSalesChallan(StockDocument& doc, const Books& ctx, bool strict, CheckFault* fault)
{
    bool failed = false;
    const StockControl control = controlNow(ctx, &failed);
    if (failed)
        return false;
    ChallanLineStock stock(doc, ctx);
    // Runs within the store's line checks for each line. A Yes keeps the shortfall on the line, so
    // the in-transaction test accepts up to that amount.
    auto lineStock = [&](const StockDocument&, int i) {
        if (control == StockControl::None)
            return true;
        StockLine& l = doc.lines[i];
        double left = 0;
        if (!stock.left(i, &left))
            return false;
        if (!ShortOfStock(left, l.qty))
            return true;
        if (!ShortStockAllowed(control, l.prdName, left, l.qty))
            return false;
        l.dispatch.shortAccepted = Shortfall(left, l.qty);
        return true;
    };
    if (!ValidateStockDocument(doc, ctx, strict, fault, lineStock))
        return false;

    // CheckStockBeforeSave's part before the transaction: the question again, row by row, and the
    // linked lines against their balances.
    if (!CheckChallanLinesBeforeSave(doc, stock, control, QStringLiteral(" Quantity is becoming more than balance quantity of based document."),
                                     6, fault))
        return false;
    // The inputs the save issues to production, asked about here where short.
    return AskShortInputs(doc, ctx, fault);
}

SaveResult CheckStockBeforeSave(const StockDocument& doc, const Books& ctx)
{
    bool failed = false;
    const StockControl control = controlNow(ctx, &failed);
    if (failed)
        return SaveResult::refused(QStringLiteral("Fg")); // reported where it failed
    if (control == StockControl::None)
        return {};
    ChallanLineStock stock(doc, ctx);
    for (int i = 0; i < doc.lines.size(); ++i) {
        const StockLine& l = doc.lines.at(i);
        double left = 0;
        if (!stock.left(i, &left))
            return SaveResult::refused(QStringLiteral("Fg"));
        if (!ShortOfStock(left, l.qty))
            continue;
        // Asked and answered before the transaction: only a shortfall grown since refuses.
        const double accepted = control == StockControl::Ask ? l.dispatch.shortAccepted : 0;
        if (StockQty(Shortfall(left, l.qty)) > StockQty(accepted)) {
            StockLine named = l;
            // The refusal message needs a product name; a line without one takes it from the
            // masters.
            if (named.prdName.isEmpty())
                named.prdName = LineProductById(ctx.masters, l.prdId).name;
            RefuseShortLine(i, named, left);
            return SaveResult::refused(QStringLiteral("Fg"));
        }
    }
    return {};
}

std::shared_ptr<const WriterSteps> salesChallanWriterSteps()
{
    // Built once and shared. The challan's stock test replaces the dispatch issued-stock step, and
    // automatic production follows the ties step.
    static const std::shared_ptr<const WriterSteps> steps = [] {
        WriterSteps s = *dispatchWriterSteps();
        s.replace(stepname::IssuedStock, [](StockSave& save) { return CheckStockBeforeSave(save.doc, save.ctx); });
        s.insertAfter(stepname::Ties, QStringLiteral("automatic production"), SaveSaleAutoProduction);
        return std::make_shared<const WriterSteps>(std::move(s));
    }();
    return steps;
}

SaleAutoDocuments LoadSaleAutoDocuments(const Books& ctx, qint64 spId, int docId, db::Error* error)
{
    db::Error e;
    SaleAutoDocuments a;
    if (spId > 0) {
        // The issue is looked up only if the receipt lookup succeeded. A given error is always
        // overwritten, and any error returns both documents empty.
        a.receipt = autoDocument(ctx, spId, docId, 180, &e);
        if (!e)
            a.issue = autoDocument(ctx, spId, docId, 179, &e);
    }
    if (error)
        *error = e;
    return e ? SaleAutoDocuments{} : a;
}

SaveResult DeleteSalesChallan(const StockDocument& doc, const Books& ctx)
{
    // Refuses outside a transaction, before anything is deleted.
    if (!InTransaction(ctx.year))
        return NoTransaction(kDeleteError);
    const SaveResult deleted = DeleteDocumentChecked(doc, ctx);
    if (!deleted.saved())
        return deleted;
    db::RowWriter w(ctx.year);
    // Found again inside the transaction: another workstation's edit may have rewritten them.
    for (int kind : {180, 179}) {
        // The receipt (180) goes before the issue (179). A writer error is reported with the
        // delete prefix; otherwise a refusal from either is returned as it is.
        const SaveResult r = DeleteAutomaticDocument(w, ctx, doc.spId, doc.docId, kind);
        if (!w.ok())
            return ReportSaveError(kDeleteError, w.error());
        if (!r.saved())
            return r;
    }
    return {};
}
