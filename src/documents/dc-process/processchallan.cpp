/*
 * Builds the processing challan's document kind. It supplies the kind's validation, a writer that
 * adds bill-of-materials steps to the dispatch family's steps, and a store whose load also reads
 * the bill block and the second units. Lines come from a picked bill (ChallanLinesFromBom, then
 * RescaleChallanLines when the output quantity changes) or from a link (ChallanLinkedLines), and
 * both paths take the product's second unit as the masters hold it. A quantity typed in a second
 * unit goes through CommitChallanConvertedQty or CommitBlockSecondQty, which may ask to convert
 * and then test the converted first quantity with ConvertedIssueAllowed. At save, the block's
 * header fields, each line's base quantity and, with a bill, the output offer are written after
 * the lines.
 */
#include "documents/dc-process/processchallan.h"

#include "core/messages.h"
#include "core/queries.h"
#include "core/stock.h"
#include "documents/dc/challanstock.h"
#include "documents/dc/dckinds.h"
#include "documents/gdn/dispatchsettings.h"
#include "documents/gdn/gdnkinds.h"
#include "documents/grn-return/returnkind.h"
#include "documents/store/dispatchrules.h"
#include "documents/store/gridrules.h"
#include "documents/store/ledgerpost.h"
#include "documents/store/stockstore.h"
#include "documents/store/stockwriter.h"
#include "masters/bom.h"
#include "platform/text/values.h"

#include <cmath>

namespace {

// Kind number of the processing challan; it is also bound as the DocId when the offered rate is
// read back from the challan's own offer line.
constexpr int kProcessChallan = 130;
const QString kValidation = QStringLiteral("Validation Message");

// A bill counts as picked only when its id is positive; at 0 or less the steps below write zeros
// or skip.
bool hasBom(const BomBlock& b) { return b.bom1Id > 0; }

double lineQty(double v, int decimals) { return QtyValue(v, decimals); }

// The line takes its product's second unit as the masters hold it now, its quantity converted.
bool takeSecondUnit(const Books& ctx, StockLine& l, db::Error* error)
{
    // On a lookup failure the line is left unchanged and only the first error is kept for the
    // caller.
    db::Error e;
    const SecondUnit u = SecondUnitOf(ctx.masters, l.prdId, &e);
    if (e) {
        db::keepFirst(error, e);
        return false;
    }
    l.second.unitId = u.unitId;
    l.second.unitName = u.unitName;
    l.second.factor = u.factor;
    l.second.qty = ConvertQty(l.qty, u.factor, l.decimals);
    return true;
}

// A challan drawn from a link stands for what it draws: a bill would put lines without a source in
// its place. An output quantity of 0 would offer nothing and scale nothing.
SaveResult blockCheckStep(StockSave& s)
{
    // Without a bill nothing is checked here. The test is written as !(qty > 0), so a negative or
    // NaN quantity is refused as well as 0. Each refusal names the field to focus.
    const BomBlock b = BomBlockOf(s.doc);
    if (!hasBom(b))
        return {};
    if (s.linked()) {
        ShowMessage(QStringLiteral("Can't Save. Some problem occured while saving."), MsgInformation,
                    QStringLiteral("Save Error"));
        return SaveResult::refused(QStringLiteral("TxtBomNo"));
    }
    if (!(b.qty > 0)) {
        ShowMessage(QStringLiteral("Quantity can not be zero."), MsgInformation, kValidation);
        return SaveResult::refused(QStringLiteral("TxtQty"));
    }
    return {};
}

// The block in the header: the bill, its output and the output quantity (the quantity box also
// without a bill).
SaveResult blockHeaderStep(StockSave& s)
{
    const BomBlock b = BomBlockOf(s.doc);
    // Without a bill the output and bill columns are written 0, which also clears a bill removed
    // on an edit; AmtRct still takes the quantity box.
    s.w.exec(QStringLiteral("UPDATE SP SET Act2Id = ?, AmtRct = ?, File1Id = ? WHERE SPId = ?"),
             {hasBom(b) ? b.outputId : 0, b.qty, hasBom(b) ? b.bom1Id : 0, s.doc.spId});
    return {};
}

// Each line's base quantity: its input quantity in the bill, or the balance of the offer it draws.
SaveResult baseQtyStep(StockSave& s)
{
    const BomBlock b = BomBlockOf(s.doc);
    db::Error e;
    // Stored rows are paired with document lines by position in SPDetId order. The loop stops at
    // the shorter list or at the first failed write. A bill base past the end of lineBomQtys reads
    // as 0 through value(i), and an unlinked line without a bill gets 0.
    const QList<db::Row> rows =
        s.ctx.year.all(QStringLiteral("SELECT SPDetId FROM SPDet WHERE SPId = ? ORDER BY SPDetId"), {s.doc.spId}, &e);
    if (e) {
        s.w.fail(e);
        return {};
    }
    for (int i = 0; i < s.doc.lines.size() && i < rows.size() && s.w.ok(); ++i) {
        const StockLine& l = s.doc.lines.at(i);
        const double base = hasBom(b) ? b.lineBomQtys.value(i) : l.sourceOfferId > 0 ? l.linkBalance : 0;
        s.w.exec(QStringLiteral("UPDATE SPDet SET Qty4 = ? WHERE SPDetId = ?"), {base, rows.at(i).toInt(QStringLiteral("SPDetId"))});
    }
    return {};
}

// A challan made from a bill offers its output, in the unit the bill names, not its inputs.
SaveResult bomOfferStep(StockSave& s)
{
    const BomBlock b = BomBlockOf(s.doc);
    // Nothing is offered without a bill or when no offers were queued; otherwise the output is
    // offered in the bill's unit system at the block's rate.
    if (!hasBom(b) || s.offers.isEmpty())
        return {};
    db::Error e;
    const ChallanBomOutput out = ReadChallanBomOutput(s.ctx, b.bom1Id, b.outputId, &e);
    if (e) {
        s.w.fail(e);
        return {};
    }
    OfferBomOutput(s, b.outputId, OfferedOutputQty(out, b.qty, b.qty2), b.rate);
    return {};
}

std::shared_ptr<const WriterSteps> challanSteps()
{
    // The dispatch family's steps are copied and extended. Each insertion is anchored on a step
    // already present, so the order runs: checks, bom check; header, bom header; lines, second
    // units, base quantity, bom offer. The base quantity step needs the SPDet rows that the lines
    // step writes. The name is held in baseQty so that both anchors match.
    WriterSteps steps = *dispatchWriterSteps();
    const QString baseQty = QStringLiteral("base quantity");
    steps.insertAfter(stepname::Checks, QStringLiteral("bom check"), blockCheckStep);
    steps.insertAfter(stepname::Header, QStringLiteral("bom header"), blockHeaderStep);
    steps.insertAfter(stepname::Lines, stepname::SecondUnit, WriteSecondUnits);
    steps.insertAfter(stepname::SecondUnit, baseQty, baseQtyStep);
    steps.insertAfter(baseQty, QStringLiteral("bom offer"), bomOfferStep);
    FollowLinesWithLedger(steps);
    return std::make_shared<const WriterSteps>(steps);
}

// The block of a stored challan: bill, output and quantity from SP, the rate it offered from its
// own offer line (the rate box is not stored), each line's base from Qty4.
BomBlock loadChallanBlock(const Books& ctx, const StockDocument& doc, db::Error* error)
{
    BomBlock b;
    db::Error e;
    // A failed header read returns the block as far as it was read, with the error already filled
    // by ReadBomHeader.
    if (!ReadBomHeader(ctx, doc.spId, QString(), &b, error))
        return b;
    // The rate is read only with a bill, from offer line SrNo 0 for the output product; the
    // earliest offer header wins.
    if (hasBom(b))
        b.rate = ctx.year
                     .scalar(QStringLiteral("SELECT LnkNew2.Rate FROM LnkNew1 JOIN LnkNew2 ON LnkNew2.LnkNew1Id = LnkNew1.LnkNew1Id "
                                            "WHERE LnkNew1.DocType = '1' AND LnkNew1.TrnId = ? AND LnkNew1.DocId = ? "
                                            "AND LnkNew2.SrNo = 0 AND LnkNew2.PrdId = ? ORDER BY LnkNew1.LnkNew1Id LIMIT 1"),
                             {doc.spId, kProcessChallan, b.outputId}, &e)
                     .toDouble();
    // A failed rate read skips the base query, so the first error is the one reported.
    const QList<db::Row> rows =
        e ? QList<db::Row>{}
          : ctx.year.all(QStringLiteral("SELECT Qty4 FROM SPDet WHERE SPId = ? ORDER BY SrNo, SPDetId"), {doc.spId}, &e);
    if (e) {
        db::keepFirst(error, e);
        return b;
    }
    // One base is kept per stored line in SrNo order; without a bill every base is 0.
    for (const db::Row& r : rows)
        b.lineBomQtys << (hasBom(b) ? r.toDouble(QStringLiteral("Qty4")) : 0.0);
    return b;
}

DocumentKindSettings makeKind()
{
    DocumentKindSettings s =
        challanKind(QStringLiteral("frmDCProcess"), kProcessChallan, QStringLiteral("DC for Processing"), false);
    s.setsLastDocDate = true;
    s.rules.issueStock = IssueStock::BySetting;
    s.rules.keepsRates = true;
    s.rules.keepsBill = false;
    s.rules.stockLineUnit = false;
    s.rules.amountRule = true;
    s.rules.validate = ValidateProcessChallan;
    s.rules.writerSteps = challanSteps();
    s.rules.deleteDocument = DeleteDocumentWithLedger;
    // The store is a function-local static that lives to program end, so the pointer carries a
    // no-op deleter and does not own it.
    s.rules.store = std::shared_ptr<const DocumentStore>(&ProcessChallanStore(), [](const DocumentStore*) {});
    // The dispatch grid settings are copied, changed to hide no columns and to show the net, then
    // set back.
    DispatchSettings d = *s.section<DispatchSettings>();
    d.grid.hiddenColumns = {};
    d.grid.showsNet = true;
    s.sections.set(d);
    s.sections.set(BomBlockSettings{.linesShown = true, .hiddenByDocSet = true});
    return s;
}

} // namespace

const DocumentKindSettings& processChallanKind()
{
    // Built once on first use and shared by every caller.
    static const DocumentKindSettings kind = makeKind();
    return kind;
}

const DocumentStore& ProcessChallanStore()
{
    static const DocumentStore store = [] {
        DocumentStore s = SpDocumentStore();
        // Loading runs the bill-block loader and then the second units; && stops at the first
        // failure, so second units are not read after a block error.
        s.load = [withBlock = LoadWithBomBlock(&loadChallanBlock)](const Books& ctx, qint64 id, StockDocument& doc,
                                                                   db::Error* error) {
            return withBlock(ctx, id, doc, error) && LoadSecondUnits(ctx, id, doc, error);
        };
        return s;
    }();
    return store;
}

ChallanBomOutput ReadChallanBomOutput(const Books& ctx, qint64 bom1Id, qint64 outputId, db::Error* error)
{
    ChallanBomOutput out;
    db::Error e;
    // Each later read runs only while no error is set. On any error the whole result is returned
    // default-constructed and the first error is kept.
    const QString system = BillUnitSystem(ctx.masters, bom1Id, &e);
    // A bill naming neither unit offers its first, as a stored challan shows it.
    out.unitSystem = system == u"2" ? system : QStringLiteral("1");
    const auto p = e ? std::optional<db::Row>{}
                     : ctx.masters.one(QStringLiteral("SELECT PrdUnit1Id, substr(PrdExt1, 3, 1) AS Dec FROM PrdMst WHERE PrdId = ?"),
                                       {outputId}, &e);
    // The decimals come from the third character of PrdExt1. If no product row comes back, unit 1
    // stays 0 and the decimals stay 0.
    if (p) {
        out.unit1Id = qint64(text::val(p->text(QStringLiteral("PrdUnit1Id"))));
        out.decimals = int(text::val(p->text(QStringLiteral("Dec"))));
        out.unit1Name = UnitShortName(ctx.masters, out.unit1Id, &e);
    }
    const SecondUnit second = e ? SecondUnit{} : SecondUnitOf(ctx.masters, outputId, &e);
    out.unit2Id = second.unitId;
    out.unit2Name = second.unitName;
    out.factor = second.factor;
    if (e) {
        db::keepFirst(error, e);
        return {};
    }
    return out;
}

double OutputQtyInSecondUnit(const ChallanBomOutput& output, double qty)
{
    // Example: qty 10 with factor 2.5 gives 25 at the output's decimals.
    return ConvertQty(qty, output.factor, output.decimals);
}

double OfferedOutputQty(const ChallanBomOutput& output, double qty, double qty2)
{
    // Example with factor 2: under "2", qty 10 with qty2 0 offers 20, and a qty2 of 15 offers 15.
    // Under "1" it offers 10, whatever qty2 is.
    if (output.unitSystem != u"2")
        return qty;
    return qty2 > 0 ? qty2 : OutputQtyInSecondUnit(output, qty);
}

bool ValidateProcessChallan(StockDocument& doc, const Books& ctx, bool strict, CheckFault* fault)
{
    // Order matters: the store's checks, then the zero-quantity test, then the stock settings,
    // then each line; the first refusal stops the rest. A zero quantity points the fault at the
    // quantity box with row 0 and column -1.
    if (!ValidateStockDocument(doc, ctx, strict, fault))
        return false;
    const BomBlock b = BomBlockOf(doc);
    if (hasBom(b) && !(b.qty > 0)) {
        ShowMessage(QStringLiteral("Quantity can not be zero."), MsgInformation, kValidation);
        if (fault)
            *fault = {QStringLiteral("TxtQty"), 0, -1};
        return false;
    }
    bool failed = false;
    const StockControl control = StockControlOf(LoadStockSettings(ctx.system, ctx.newId, &failed));
    if (failed)
        return false; // reported where it failed
    ChallanLineStock stock(doc, ctx);
    // Lines are checked against grid column 5, and the asked stock figure is formatted by
    // FormatDecimal.
    return CheckChallanLinesBeforeSave(doc, stock, control, QStringLiteral(" Quantity is becoming more than balance."), 5,
                                       fault, true);
}

bool ChallanBomPickAllowed(const StockDocument& doc, const PickedBom& picked)
{
    // Status "2" marks a challan drawn from a link; the line checks use the same test for link
    // balances.
    if (doc.sttsId == u"2")
        return false; // the button is closed once lines are drawn; nothing to say
    if (!BomQuantitiesUsable(picked.bom)) {
        SayBomUnusable(picked.bom);
        return false;
    }
    return true;
}

QList<StockLine> ChallanLinesFromBom(const Books& ctx, const PickedBom& picked, QList<double>* bomQtys, db::Error* error)
{
    // Each base is the bill quantity before rounding, so later rescaling starts from the exact
    // figure. A line of 2.5 at rate 4 gets an amount of 10. On a second-unit failure the result is
    // empty and bomQtys is left as it was.
    QList<StockLine> lines = picked.lines;
    QList<double> bases;
    for (StockLine& l : lines) {
        bases << l.qty;
        l.qty = lineQty(l.qty, l.decimals);
        l.amount = text::roundHalfAway(l.qty * l.rate, 2);
        if (!takeSecondUnit(ctx, l, error))
            return {};
    }
    if (bomQtys)
        *bomQtys = bases;
    return lines;
}

bool RescaleChallanLines(QList<StockLine>& lines, const QList<double>& bomQtys, double qty, double opQty)
{
    // Returns false before touching any line when the bill makes 0, so there is no division by
    // zero. Example: base 4 from a bill making 2, for qty 5, gives 4 × 5 / 2 = 10. A line without
    // a base reads 0 and becomes 0.
    if (opQty == 0)
        return false;
    for (int i = 0; i < lines.size(); ++i) {
        StockLine& l = lines[i];
        l.qty = lineQty(qty * bomQtys.value(i) / opQty, l.decimals);
        l.amount = text::roundHalfAway(l.qty * l.rate, 2);
        l.second.qty = ConvertQty(l.qty, l.second.factor, l.decimals);
    }
    return true;
}

QList<StockLine> ChallanLinkedLines(const Books& ctx, QList<StockLine> lines, db::Error* error)
{
    // A line that arrives with 0 decimals takes its product's decimals. Any second-unit failure
    // drops every line and returns empty.
    for (StockLine& l : lines) {
        if (l.decimals == 0)
            l.decimals = LineProductById(ctx.masters, l.prdId).decimals;
        if (!takeSecondUnit(ctx, l, error))
            return {};
    }
    return lines;
}


bool ConvertedIssueAllowed(double first, const IssueCheck& check)
{
    const QString title = QStringLiteral("Stock control message");
    // The stock test runs only under a stock control mode, while the link balance test after it
    // runs in every mode. Refuse ends on a message; otherwise the clerk is asked, and only Yes
    // goes on.
    if (check.control != StockControl::None) {
        bool failed = false;
        const double stock = IssuableStock(check, &failed);
        if (failed)
            return false;
        // The converted figure is rounded to the check's decimals before the comparison. A stock
        // that cannot be read refuses without a further message here.
        if (QtyValue(first, check.decimals) > stock) {
            const QString figure = FormatDecimal(stock, check.decimals);
            if (check.control == StockControl::Refuse) {
                ShowMessage(QStringLiteral("Sorry, pressently quantity in stock is ") + figure
                                + QStringLiteral(" and quantity after conversion is ") + FormatDecimal(first, 0)
                                + QStringLiteral(", hence can not be issued!"),
                            MsgInformation, title);
                return false;
            }
            if (ShowMessage(QStringLiteral("Pressently quantity in stock is ") + figure
                                + QStringLiteral(" and quantity after conversion is ") + QString::number(first, 'g', 15)
                                + QStringLiteral(".\rDo you want to issue more than stock?"),
                            MsgYesNo | MsgQuestion, title)
                != MsgYes)
                return false;
        }
    }
    if (check.fromLink && StockQty(check.linkBalance) < StockQty(first)) {
        ShowMessage(QStringLiteral("Sorry, Quantity is becoming more than balance after conversion."), MsgInformation, title);
        return false;
    }
    return true;
}

bool CommitChallanConvertedQty(StockLine& line, double typed, const IssueCheck* stock)
{
    // The typed quantity is taken at the line's decimals. NaN, infinity, 0 or less are refused
    // before anything changes.
    const double t = lineQty(typed, line.decimals);
    if (!std::isfinite(t) || t <= 0)
        return false;
    // Without a factor there is nothing to convert by: the quantity stays as typed, unasked.
    const Conversion c = line.second.factor == 0 ? Conversion::No : AskToConvert(line.second.factor);
    if (c == Conversion::Refused)
        return false;
    // The second quantity is set before the stock test. A refusal by stock or balance therefore
    // leaves it as typed, while the first quantity and the amount stay.
    line.second.qty = t;
    if (c == Conversion::Yes) {
        // The first quantity after a conversion always shows two decimals.
        const double first = text::roundHalfAway(t / line.second.factor, 2);
        if (stock && !ConvertedIssueAllowed(first, *stock))
            return false;
        // Example: typed 25 with factor 2.5 gives a first quantity of 10.00, and at rate 3 an
        // amount of 30.
        line.qty = first;
        line.amount = text::roundHalfAway(line.qty * line.rate, 2);
    }
    return true;
}

bool CommitBlockSecondQty(const ChallanBomOutput& output, double* qty, double typed, const IssueCheck* stock)
{
    const double t = lineQty(typed, output.decimals);
    if (!std::isfinite(t) || t <= 0)
        return false;
    // A typed figure equal to the current output quantity converted is no change and asks nothing.
    if (t == OutputQtyInSecondUnit(output, *qty))
        return true;
    const Conversion c = output.factor == 0 ? Conversion::No : AskToConvert(output.factor);
    if (c == Conversion::Refused)
        return false;
    // Only Yes writes back. No keeps qty, so the typed second quantity is accepted without
    // changing the output quantity.
    if (c == Conversion::Yes) {
        const double first = text::roundHalfAway(t / output.factor, 2);
        if (stock && !ConvertedIssueAllowed(first, *stock))
            return false;
        *qty = first;
    }
    return true;
}
