/*
 * Builds the GRN-for-process kind from a receipt-family DocSet. Its writer gains three steps: a
 * rate width check, the block's write into the SP header, and the output offer. Its store's load
 * reads the block back with the document. The header rate lives in the first 10 characters of
 * Ext1, written through ProcessRateText and read by ProcessRateOf. The line helpers fill lines
 * from a picked bill, rescale them to a header quantity, and keep each line's rate and amount in
 * step with its accepted quantity.
 */
#include "documents/grn-process/processkind.h"

#include "core/messages.h"
#include "core/stockcommon.h"
#include "documents/grn/grnkinds.h"
#include "documents/store/stockwriter.h"
#include "masters/bom.h"
#include "platform/text/values.h"

namespace {

constexpr int kProcess = 172;
// The rate's fixed share of Ext1; blockHeaderStep's substr from position 11 keeps whatever follows
// it.
constexpr int kRateWidth = 10;

// A rate whose text does not fit the 10 characters would change its value when cut: refused.
SaveResult rateWidthStep(StockSave& s)
{
    QString text;
    // Runs among the checks, before the header step writes the text, so blockHeaderStep gets a
    // rate that fits. Example: 12.5 gives "     12.50"; 12345678.9 gives 11 characters and is
    // refused with focus on txtRate.
    if (ProcessRateText(BomBlockOf(s.doc).rate, &text))
        return {};
    ShowMessage(QStringLiteral("Rate is too large."), MsgInformation, QStringLiteral("Validation Message"));
    return SaveResult::refused(QStringLiteral("txtRate"));
}

// The block in the header; what Ext1 held after the rate is kept.
SaveResult blockHeaderStep(StockSave& s)
{
    const BomBlock b = BomBlockOf(s.doc);
    QString rate;
    ProcessRateText(b.rate, &rate);
    // With no bill (bom1Id 0 or below), both the output and the bill are written as 0 while the
    // quantity and rate still go. SQL substr is 1-based, so position 11 onward is Ext1 past the
    // rate. COALESCE stops a null Ext1 from making the whole concatenation null.
    s.w.exec(QStringLiteral("UPDATE SP SET Act2Id = ?, AmtRct = ?, File1Id = ?, "
                            "Ext1 = ? || substr(COALESCE(Ext1, ''), 11) WHERE SPId = ?"),
             {b.bom1Id > 0 ? b.outputId : 0, b.qty, b.bom1Id > 0 ? b.bom1Id : 0, rate, s.doc.spId});
    return {};
}

// A document made from a bill offers its output, not its inputs: one line per offer.
SaveResult bomOfferStep(StockSave& s)
{
    const BomBlock b = BomBlockOf(s.doc);
    // Without a bill nothing extra is offered.
    if (b.bom1Id <= 0)
        return {};
    OfferBomOutput(s, b.outputId, b.qty, b.rate);
    return {};
}

std::shared_ptr<const WriterSteps> processSteps()
{
    WriterSteps steps = StockWriterSteps();
    // Each step is placed after a named step of the stock writer, so the width check runs before
    // any write and the offer follows the lines.
    steps.insertAfter(stepname::Checks, QStringLiteral("rate width"), rateWidthStep);
    steps.insertAfter(stepname::Header, QStringLiteral("bom header"), blockHeaderStep);
    steps.insertAfter(stepname::Lines, QStringLiteral("bom offer"), bomOfferStep);
    return std::make_shared<const WriterSteps>(steps);
}

DocumentKindSettings makeKind()
{
    DocumentKindSettings s = receiptFamilyKind(QStringLiteral("FrmGRNProcess"), kProcess, QStringLiteral("GRN For Process"));
    s.editAsksPassword = true;
    s.deleteAsksPassword = false;
    s.linkedQuantitiesPlain = true;
    s.setsLastDocDate = true;
    s.rules.keepsRates = true;
    s.rules.reportSaveError = [](const db::Error& e, const StockDocument&) {
        ShowMessage(stockdetail::errorText(QStringLiteral("(Saving) "), e), MsgInformation,
                    QStringLiteral("Informative message"));
    };
    s.rules.writerSteps = processSteps();
    // The store is a function-local static, so the shared pointer gets a deleter that does
    // nothing.
    s.rules.store = std::shared_ptr<const DocumentStore>(&ProcessGrnStore(), [](const DocumentStore*) {});
    s.sections.set(BomBlockSettings{.linesShown = true, .hiddenByDocSet = true});
    return s;
}

} // namespace

const DocumentKindSettings& processGrnKind()
{
    static const DocumentKindSettings kind = makeKind();
    return kind;
}

bool ProcessRateText(double rate, QString* text)
{
    // Example: 3.456 gives "      3.46". rightJustified only pads, so a wider text stays wide and
    // is caught below.
    const QString t = QString::number(rate, 'f', 2).rightJustified(kRateWidth);
    if (t.size() > kRateWidth) {
        text->clear();
        return false;
    }
    *text = t;
    return true;
}

double ProcessRateOf(const QString& ext1)
{
    // Only the first 10 characters are read, so anything kept after the rate does not reach the
    // number.
    return text::val(ext1.left(kRateWidth));
}

BomBlock LoadProcessBlock(const Books& ctx, const StockDocument& doc, db::Error* error)
{
    BomBlock b;
    db::Error e;
    // Without a header row the block comes back default, with no line quantities.
    const std::optional<db::Row> sp = ReadBomHeader(ctx, doc.spId, QStringLiteral("Ext1"), &b, error);
    if (!sp)
        return b;
    b.rate = ProcessRateOf(sp->text(QStringLiteral("Ext1")));
    // A document without a bill reads an empty bill, so every line's quantity is 0.
    const Bom bom = b.bom1Id > 0 ? BomById(ctx.masters, b.bom1Id, &e) : Bom{};
    if (e) {
        db::keepFirst(error, e);
        return b;
    }
    // One quantity per document line, in line order, so lineBomQtys pairs with the lines by index.
    // A product the bill names twice takes its first entry. Example: bill inputs A 4 and B 2 with
    // lines B and C give 2 and 0.
    for (const StockLine& l : doc.lines) {
        double q = 0;
        for (const BomLine& input : bom.lines)
            if (input.prdId == l.prdId) {
                q = input.qty;
                break;
            }
        b.lineBomQtys << q;
    }
    return b;
}

const DocumentStore& ProcessGrnStore()
{
    static const DocumentStore store = [] {
        DocumentStore s = SpDocumentStore();
        s.load = LoadWithBomBlock(&LoadProcessBlock);
        return s;
    }();
    return store;
}

namespace {

// Quantities go to the line's decimals; 0 decimals shows two.
double toDecimals(double v, int decimals)
{
    return text::roundHalfAway(v, decimals == 0 ? 2 : decimals);
}

} // namespace

QList<StockLine> ProcessLinesFromBom(const PickedBom& picked)
{
    QList<StockLine> lines = picked.lines;
    for (StockLine& l : lines) {
        // The challan quantity is rounded first and received and accepted copy it, so nothing is
        // rejected.
        l.qty = toDecimals(l.qty, l.decimals);
        l.qty1 = l.qty;
        l.qty3 = l.qty;
        l.qty2 = 0;
        l.rate = 0;
        l.amount = 0;
    }
    return lines;
}

bool RescaleProcessLines(QList<StockLine>& lines, const QList<double>& bomQtys, double qty, double opQty)
{
    // An opQty of 0 would divide by zero, so the lines are left untouched.
    if (opQty == 0)
        return false;
    for (int i = 0; i < lines.size(); ++i) {
        StockLine& l = lines[i];
        // Example: qty 50, opQty 100, input 4 and 3 decimals give 2. A received quantity of 3
        // drops to 2, an accepted 1.5 stays, and rejected becomes 0.5. bomQtys.value gives 0 past
        // its end, so such a line goes to 0.
        l.qty = toDecimals(qty * bomQtys.value(i) / opQty, l.decimals);
        if (l.qty1 > l.qty || l.qty1 == 0)
            l.qty1 = l.qty;
        // The accepted quantity is held against the new challan quantity, not the received one.
        if (l.qty3 > l.qty || l.qty3 == 0)
            l.qty3 = l.qty;
        l.qty2 = toDecimals(l.qty1 - l.qty3, l.decimals);
    }
    return true;
}

bool CommitProcessRate(ProcessLineValue& line, double typed)
{
    if (typed < 0) {
        ShowMessage(QStringLiteral("Rate is negative...!"), MsgInformation, QStringLiteral("Validation message"));
        return false;
    }
    // Example: accepted 3 with 2.456 typed gives rate 2.46 and amount 7.38.
    line.rate = text::roundHalfAway(typed, 2);
    line.amount = text::roundHalfAway(line.accepted * line.rate, 2);
    return true;
}

bool CommitProcessAmount(ProcessLineValue& line, double typed)
{
    if (typed < 0) {
        ShowMessage(QStringLiteral("Amount is negative...!"), MsgInformation, QStringLiteral("Validation message"));
        return false;
    }
    // The negated test also refuses a NaN accepted quantity. Example: accepted 3 with amount 10
    // gives rate 3.33, and the amount stays 10 rather than 3 x 3.33.
    if (!(line.accepted > 0))
        return false;
    line.amount = text::roundHalfAway(typed, 2);
    line.rate = text::roundHalfAway(line.amount / line.accepted, 2);
    return true;
}
