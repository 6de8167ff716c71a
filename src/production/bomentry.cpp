/*
 * Reads back and checks issues and receipts of production with a bill of materials, and builds
 * their document store. LoadBomBlock fills a BomBlock from the SP header and the SPDet lines;
 * issues and receipts differ in where the output product comes from. ValidateBomDocument runs its
 * checks in turn. On the first that fails it shows a message and fills `fault` with the control to
 * focus. BomDocumentStore copies the SP store and replaces its load and save, so the block is read
 * and written together with the document.
 */
#include "production/bomentry.h"

#include "core/dates.h"
#include "core/messages.h"
#include "documents/store/gridrules.h"
#include "platform/text/values.h"

namespace {

constexpr int kIssue = 181;
constexpr int kReceipt = 182;

} // namespace

BomBlock LoadBomBlock(const Books& ctx, const StockDocument& doc, db::Error* error)
{
    BomBlock b;
    db::Error e;
    const std::optional<db::Row> sp = ctx.year.one(
        QStringLiteral("SELECT File1Id, Act2Id, AmtRct, TOTVal, TOTRate FROM SP WHERE SPId = ?"), {doc.spId}, &e);
    // The lines are read only when the header query succeeded, so the first error is the one
    // passed on.
    const QList<db::Row> lines =
        e ? QList<db::Row>{}
          : ctx.year.all(QStringLiteral("SELECT PrdId, Qty, UnitId, Qty1, Qty2, Qty4, SPDetExt FROM SPDet WHERE SPId = ? "
                                        "ORDER BY SrNo, SPDetId"),
                         {doc.spId}, &e);
    // A failed read or a missing SP row returns the block as default-constructed.
    if (e || !sp) {
        db::keepFirst(error, e);
        return b;
    }
    b.bom1Id = sp->toInt(QStringLiteral("File1Id"));
    // SP's AmtRct, TOTVal and TOTRate hold the block's quantity, batch size and rate.
    b.qty = sp->toDouble(QStringLiteral("AmtRct"));
    b.batchSize = sp->toDouble(QStringLiteral("TOTVal"));
    b.rate = sp->toDouble(QStringLiteral("TOTRate"));
    // The batch number and the produced and rejected quantities come from the first line only, in
    // SrNo then SPDetId order.
    if (!lines.isEmpty()) {
        const db::Row& first = lines.first();
        b.batchNo = first.text(QStringLiteral("SPDetExt"));
        b.produced = first.toDouble(QStringLiteral("Qty1"));
        b.rejected = first.toDouble(QStringLiteral("Qty2"));
    }
    if (doc.docId == kReceipt) {
        // The receipt's line keeps the batch number with a blank after it.
        if (b.batchNo.endsWith(u' '))
            b.batchNo.chop(1);
        if (!lines.isEmpty()) {
            b.outputId = lines.first().toInt(QStringLiteral("PrdId"));
            b.outputUnitId = lines.first().toInt(QStringLiteral("UnitId"));
        }
        return b;
    }
    // An issue keeps its output product in SP.Act2Id and takes the unit from the product master.
    // Each of its lines gives, from Qty4, its quantity for one bill, in line order.
    b.outputId = sp->toInt(QStringLiteral("Act2Id"));
    b.outputUnitId = LineProductById(ctx.masters, b.outputId).unitId;
    for (const db::Row& r : lines)
        b.lineBomQtys << r.toDouble(QStringLiteral("Qty4"));
    return b;
}

bool ValidateBomDocument(StockDocument& doc, const Books& ctx, bool strict, CheckFault* fault)
{
    const QString vm = QStringLiteral("Validation message");
    const QString vM = QStringLiteral("Validation Message");
    // refuse shows the message and records the control, with the 1-based row for grid checks, then
    // returns false. Each check therefore ends validation at once.
    auto refuse = [&](const QString& message, const QString& title, const QString& control, int row = 0) {
        ShowMessage(message, MsgOkOnly | MsgInformation, title);
        if (fault)
            *fault = {control, row};
        return false;
    };
    // The date is clamped into the year before any check, so it changes even when a later check
    // refuses.
    doc.docDate = ClampToYear(ctx.yearFrom, ctx.yearTo, doc.docDate);
    if (doc.docNo.isEmpty())
        return refuse(QStringLiteral("Please enter the document number."), vm, QStringLiteral("TxtDocNo"));
    if (strict && doc.docRmk.trimmed().isEmpty())
        return refuse(QStringLiteral("Enter document remark."), vM, QStringLiteral("txtRmk"));
    if (doc.docId == kIssue) {
        if (doc.lines.isEmpty())
            return refuse(QStringLiteral("Please select at least one product."), vm, QStringLiteral("Fg"));
        for (int i = 0; i < doc.lines.size(); ++i) {
            const StockLine& l = doc.lines.at(i);
            if (strict && l.unitId == 0)
                return refuse(QStringLiteral("Select Unit of product."), vM, QStringLiteral("Fg"), i + 1);
            // The negated comparison refuses a NaN amount as well as zero and negative ones.
            if (!(l.amount > 0))
                return refuse(QStringLiteral("Amount can not be zero."), vM, QStringLiteral("Fg"), i + 1);
        }
    }
    const BomBlock* block = doc.sections.get<BomBlock>();
    const QString batch = block ? block->batchNo : QString();
    // A document without a BomBlock section counts as having an empty batch number and is refused.
    if (batch.trimmed().isEmpty())
        return refuse(QStringLiteral("Please Enter Batch No!"), vM, QStringLiteral("txtBatchNo"));
    // Only a new document is checked against batch numbers used before; an edited one keeps its
    // own without being asked.
    if (doc.isNew) {
        // Any company of the year file: a batch number names one run of the works.
        db::Error e;
        // The match ignores case and surrounding blanks, which also covers a receipt's trailing
        // blank. Only documents of the same DocId count, and the earliest one's date is shown.
        const std::optional<db::Row> used = ctx.year.one(
            QStringLiteral("SELECT SP.DocDate FROM SP JOIN SPDet ON SPDet.SPId = SP.SPId "
                           "WHERE upper(trim(SPDet.SPDetExt)) = ? AND SP.DocId = ? ORDER BY SP.DocDate, SP.SPId LIMIT 1"),
            {text::upTrim(batch), doc.docId}, &e);
        if (e) {
            ReportSaveError(QStringLiteral("(Batch number) "), e);
            if (fault)
                *fault = {QStringLiteral("txtBatchNo")};
            return false;
        }
        if (used) {
            const QString on = text::formatDate(text::fromIso(used->text(QStringLiteral("DocDate"))), QStringLiteral("dd/MM/yyyy"));
            const QString question =
                doc.docId == kReceipt
                    ? QStringLiteral("This batch number '") + batch + QStringLiteral("' is already produced on date ") + on
                          + QStringLiteral(". Do you want to continue?")
                    : QStringLiteral("To this Batch No '") + batch + QStringLiteral("' material is already dispatched on date ")
                          + on + QStringLiteral(". Do you want to continue?");
            // Any answer but Yes refuses and focuses the batch number box.
            if (ShowMessage(question, MsgYesNo | MsgQuestion, vM) != MsgYes) {
                if (fault)
                    *fault = {QStringLiteral("txtBatchNo")};
                return false;
            }
        }
    }
    return ValidateExtraFields(doc, fault);
}

const DocumentStore& BomDocumentStore()
{
    // The store is built once, on the first call, and the same one is returned to every caller
    // afterwards.
    static const DocumentStore store = [] {
        DocumentStore s = SpDocumentStore();
        s.load = LoadWithBomBlock(&LoadBomBlock);
        // The save reads the block from the document and picks the writer by DocId; any DocId
        // other than 182 goes to the issue writer.
        s.save = [](StockDocument& doc, const Books& c) {
            const BomBlock block = BomBlockOf(doc);
            return doc.docId == kReceipt ? SaveReceiptWithBOM(doc, block, c) : SaveIssueWithBOM(doc, block, c);
        };
        return s;
    }();
    return store;
}
