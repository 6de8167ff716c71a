/*
 * Builds and writes a sales challan's automatic production documents. SaleInputsOf explodes each
 * challan line through its product's latest bill into input lines, and records which challan line
 * each input came from. AskShortInputs runs before the save's transaction. Under the Ask control
 * it questions each input the stock would not cover and stores the accepted shortfalls on the
 * challan's lines. SaveSaleAutoProduction then runs inside the writer and refuses any shortfall
 * larger than the stored one. The mode read from the settings decides what is written: "2" writes
 * the issue, and "3" writes the issue and a receipt of the challan's own lines.
 */
#include "documents/dc/saleproduction.h"

#include "core/messages.h"
#include "core/queries.h"
#include "core/stock.h"
#include "documents/dc/challansave.h"
#include "documents/dc/salesrules.h"
#include "documents/store/dispatchrules.h"
#include "documents/store/gridrules.h"
#include "masters/bom.h"
#include "platform/text/values.h"
#include "production/automatic.h"
#include "production/pdnsave.h"

#include <QHash>

namespace {

// These are the document kinds given to the automatic documents: kIssue for the issue of inputs,
// kReceipt for the receipt of the challan's lines.
constexpr int kIssue = 179;
constexpr int kReceipt = 180;
const QString kTitle = QStringLiteral("Stock control message");
const QString kCheckError = QStringLiteral("(Stock document) ");

// Only modes "2" and "3" make the challan write automatic documents; "0", "" and any other value
// write none.
bool makesItsSales(const QString& mode) { return mode == u"2" || mode == u"3"; }

// This is the company's stock-control setting for the inputs; `failed` is set when the settings
// cannot be read.
StockControl companyControl(const Books& ctx, bool* failed)
{
    return StockControlOf(LoadStockSettings(ctx.system, ctx.newId, failed));
}

// The challan's party as its production documents carry it; an issue to departments has none.
qint64 partyOf(const StockDocument& doc) { return doc.rules.party ? 0 : doc.partyId; }

// `ask` picks the Yes/No question of AskShortInputs over the refusal of the save's stock rule. The
// stock is shown with no decimals and the quantity with up to 15 significant digits.
QString shortText(const Books& ctx, const StockLine& input, double stock, bool ask)
{
    return QStringLiteral("The stock of raw material ") + LineProductById(ctx.masters, input.prdId).name + QStringLiteral(" is ")
           + FormatDecimal(stock, 0) + QStringLiteral(" and you are trying to issue quantity is ")
           + QString::number(input.qty, 'g', 15) + QStringLiteral(".\r")
           + (ask ? QStringLiteral("Do you want to issue more than stock?") : QStringLiteral("Can not issue more than stock?"));
}

// What a stored stock header issued of the product up to the date: an edit gives it back.
double storedIssue(const Books& ctx, qint64 sf1Id, qint64 prdId, const QDate& date, db::Error* e)
{
    // A new document has no header yet (an id of 0 or less), so nothing is given back.
    if (sf1Id <= 0)
        return 0;
    return ctx.year
        // The header's few lines, not the product's lines of the whole year.
        .scalar(QStringLiteral("SELECT TOTAL(SF2.Qty) FROM SF2 CROSS JOIN SF1 ON SF1.SF1Id = SF2.SF1Id "
                               "WHERE SF1.SF1Id = ? AND +SF2.PrdId = ? AND SF1.DocDate <= ?"),
                {sf1Id, prdId, text::toIso(date)}, e)
        .toDouble();
}

} // namespace

// `out` is cleared first, so a refusal or read failure leaves only the inputs gathered up to that
// line.
SaveResult SaleInputsOf(const StockDocument& doc, const Books& ctx, SaleInputs* out, db::Error* error)
{
    *out = {};
    for (int i = 0; i < doc.lines.size(); ++i) {
        const StockLine& line = doc.lines.at(i);
        const Bom bom = LatestBomWithLines(ctx.masters, ctx.newId, ctx.locId, line.prdId, doc.docDate, error);
        // A read failure stops at once with the default result, which counts as saved, so callers
        // tell it from success by `error`.
        if (error && error->isSet())
            return {};
        const qsizetype before = out->lines.size();
        if (const SaveResult r = BillInputLines(bom, line, &out->lines); !r.saved())
            return r;
        for (qsizetype k = before; k < out->lines.size(); ++k)
            out->from << i;
    }
    return {};
}

bool AskShortInputs(StockDocument& doc, const Books& ctx, CheckFault* fault)
{
    // A refusal points the fault at the grid. For a challan line the row is its index plus one and
    // the column is 6, the cell that focusFault marks.
    auto refuse = [&](int line) { // -1: the grid, no line
        if (fault)
            *fault = line < 0 ? CheckFault{QStringLiteral("Fg")} : CheckFault{QStringLiteral("Fg"), line + 1, 6};
        return false;
    };
    bool bad = false;
    const bool makes = makesItsSales(LoadAutoProductionMode(ctx, &bad));
    const StockControl control = makes && !bad ? companyControl(ctx, &bad) : StockControl::None;
    if (bad)
        return refuse(-1); // reported where it failed
    // Only the Ask control needs questions before the transaction. Refuse and None are left to the
    // save's stock rule, and a mode that makes nothing arrives here as None.
    if (control != StockControl::Ask)
        return true;
    auto failed = [&](const db::Error& e) {
        ShowMessage(kCheckError + e.description, MsgInformation, QStringLiteral("Informative message"));
        return refuse(-1);
    };
    db::Error e;
    SaleInputs inputs;
    // A bill that refuses (it makes 0 units) has already said so and is refused here without a
    // second message; a read failure shows its description.
    if (const SaveResult r = SaleInputsOf(doc, ctx, &inputs, &e); !r.saved())
        return refuse(-1);
    if (e)
        return failed(e);
    if (inputs.lines.isEmpty())
        return true;
    const SaleAutoDocuments stored = doc.isNew ? SaleAutoDocuments{} : LoadSaleAutoDocuments(ctx, doc.spId, doc.docId, &e);
    if (e)
        return failed(e);

    // The stock the save will find: the closing stock with this challan's stored issues given back
    // and its lines as they are now taken away; then each earlier input.
    QHash<qint64, double> left;
    for (int i = 0; i < inputs.lines.size(); ++i) {
        const StockLine& in = inputs.lines.at(i);
        // A product's stock is worked out once, at its first input; later inputs of it use what
        // the earlier ones left.
        if (!left.contains(in.prdId)) {
            bool bad = false;
            double s = GetOpenCloseStock(ctx, doc.docDate, doc.docDate, in.prdId, QStringLiteral("Cl"), &bad);
            if (bad)
                return refuse(inputs.from.at(i));
            // An edit gives back what both the challan's own stock header and its stored automatic
            // issue issued of the product.
            if (!doc.isNew) {
                s += storedIssue(ctx, doc.sf1Id, in.prdId, doc.docDate, &e);
                if (!e) // a read that holds clears the error: the first one's failure must stay
                    s += storedIssue(ctx, stored.issue.storeHeaderId, in.prdId, doc.docDate, &e);
                if (e)
                    return failed(e);
            }
            for (const StockLine& l : doc.lines)
                if (l.prdId == in.prdId)
                    s -= l.qty;
            left.insert(in.prdId, s);
        }
        const double stock = left.value(in.prdId);
        // Example: a stock of 10 and two inputs of 6. The first input leaves 4. The second is 2
        // short, and a Yes stores 2 on its challan line.
        if (StockQty(in.qty) > StockQty(stock)) {
            if (ShowMessage(shortText(ctx, in, stock, true), MsgYesNo | MsgQuestion, kTitle) != MsgYes)
                return refuse(inputs.from.at(i));
            doc.lines[inputs.from.at(i)].dispatch.inputsShortAccepted[in.prdId] = in.qty - stock;
        }
        // This may go negative after an accepted shortfall. With left at -2, a later input of 3 is
        // then 5 short.
        left[in.prdId] = stock - in.qty;
    }
    return true;
}

SaveResult SaveSaleAutoProduction(StockSave& s)
{
    const StockDocument& doc = s.doc;
    const Books& ctx = s.ctx;
    // A setting that cannot be read stops the save: what it writes depends on it.
    bool failed = false;
    const QString mode = LoadAutoProductionMode(ctx, &failed);
    if (failed)
        return SaveResult::refused(QStringLiteral("Fg")); // reported where it failed
    if (!makesItsSales(mode))
        return {};
    db::Error e;
    SaleInputs inputs;
    const SaveResult exploded = SaleInputsOf(doc, ctx, &inputs, &e);
    // A failed bill read is handed to the writer, which then holds the failure; the step itself
    // returns the default result.
    if (e) {
        s.w.fail(e);
        return {};
    }
    if (!exploded.saved())
        return exploded;

    AutomaticDocument a;
    a.sourceKind = doc.docId;
    a.sourceId = doc.spId;
    a.sourceIsNew = doc.isNew;
    a.date = doc.docDate;
    a.docRmk = doc.docRmk;
    a.partyId = partyOf(doc);

    if (!inputs.lines.isEmpty()) {
        AutomaticDocument issue = a;
        issue.kind = kIssue;
        issue.lines = inputs.lines;
        issue.missingRefusal = QStringLiteral(
            "Can't save. Automatic entry of 'Issue to production' not found. If you have saved this entry before "
            "setting automatic entry, delete this entry and make new entry.");
        const StockControl control = companyControl(ctx, &failed);
        if (failed)
            return SaveResult::refused(QStringLiteral("Fg")); // reported where it failed
        // This is called with an input's index and the stock read inside the transaction. Example
        // under Ask: an input of 10, a stock of 7 and an agreed 2 give a shortfall of 3, beyond
        // what was agreed, so the save is refused; an agreed 3 passes. Under Refuse the agreed
        // amount stays 0, so any shortfall refuses.
        issue.stockRule = [&](int i, double stock) -> SaveResult {
            const StockLine& in = inputs.lines.at(i);
            if (control == StockControl::None || StockQty(in.qty) <= StockQty(stock))
                return {};
            // Asked and answered before the transaction: only a shortfall grown since refuses.
            const double agreed = control == StockControl::Ask
                                      ? doc.lines.at(inputs.from.at(i)).dispatch.inputsShortAccepted.value(in.prdId)
                                      : 0;
            if (control == StockControl::Ask && StockQty(in.qty - stock) <= StockQty(agreed))
                return {};
            ShowMessage(shortText(ctx, in, stock, false), MsgExclamation, kTitle);
            return SaveResult::refused(QStringLiteral("Fg"));
        };
        const SaveResult r = WriteAutomaticDocument(s, issue);
        if (!r.saved() || !s.w.ok())
            return r;
    } else if (!doc.isNew) {
        // Nothing of the challan is made any more: its issue would keep the inputs issued.
        const SaveResult r = DeleteAutomaticDocument(s.w, ctx, doc.spId, doc.docId, kIssue);
        if (!r.saved() || !s.w.ok())
            return r;
    }

    // Only mode "3" writes the receipt, and never after the writer has failed.
    if (mode != u"3" || !s.w.ok())
        return {};
    AutomaticDocument receipt = a;
    receipt.kind = kReceipt;
    // The receipt carries each challan line's serial, product, quantity, unit, rate and remark,
    // and nothing else of the line.
    for (const StockLine& l : doc.lines) {
        StockLine r;
        r.srNo = l.srNo;
        r.prdId = l.prdId;
        r.qty = l.qty;
        r.unitId = l.unitId;
        r.rate = l.rate;
        r.dispatch.remark = l.dispatch.remark;
        receipt.lines << r;
    }
    receipt.missingRefusal = QStringLiteral(
        "Can't save. Auto entry of 'Receipt from production' not found. If this entry is saved before your setting "
        "of automatic entry then plesae delete this and make new entry..");
    return WriteAutomaticDocument(s, receipt);
}
