#include "production/productiondelete.h"

#include "core/messages.h"
#include "documents/store/browse.h"
#include "documents/store/ledgerpost.h"
#include "documents/store/stockstore.h"
#include "documents/store/stockwriter.h"
#include "production/wip.h"

namespace {

const QString kDeleteError = QStringLiteral("(Deleting document) ");

bool isReceipt(int kind) { return kind == 180 || kind == 182; }
// The kinds whose lines the weighted-average ledger follows; not 181 and 182.
bool posts(int kind) { return kind == 179 || kind == 180; }

void deleteWip(RowWriter& w, const ProductionTies& ties)
{
    if (ties.wipHeaderId > 0) {
        w.exec(QStringLiteral("DELETE FROM PSF1 WHERE PSF1Id = ?"), {ties.wipHeaderId});
        w.exec(QStringLiteral("DELETE FROM PSF2 WHERE PSF1Id = ?"), {ties.wipHeaderId});
    }
    if (ties.wipTieId > 0)
        w.exec(QStringLiteral("DELETE FROM MdlsDefM WHERE MdlDefMId = ?"), {ties.wipTieId});
}

} // namespace

bool AutomaticEntryAllowsChange(const Books& ctx, qint64 spId, int kind)
{
    // A receipt a sale wrote, and an issue with a bill its receipt exploded; an issue a plain
    // receipt wrote and a receipt with a bill a sale wrote stay open to the clerk.
    if (kind != 180 && kind != 181)
        return true;
    db::Error e;
    const qint64 row = GeneratedByRow(ctx.year, spId, kind, &e);
    if (e) {
        ReportSaveError(kDeleteError, e);
        return false;
    }
    if (row > 0) {
        ShowMessage(QStringLiteral("This is automatic generated entry, hence can not be edited or deleted manually."),
                    MsgOkOnly, QStringLiteral("Help message"));
        return false;
    }
    return true;
}

SaveResult DeleteProductionDocument(const StockDocument& doc, const Books& ctx)
{
    if (!InTransaction(ctx.year))
        return NoTransaction(kDeleteError);
    // Everything is found before the first row goes: the ties name rows the deletes remove.
    db::Error e;
    const ProductionTies ties = TiesOfDocument(ctx.year, doc.spId, &e);
    qint64 issueId = 0, issueTie = 0, generatedBy = 0;
    ProductionTies issueTies;
    if (isReceipt(doc.docId)) {
        issueId = AutomaticIssueOf(ctx.year, doc.spId, doc.docId, &e);
        if (issueId > 0)
            issueTies = TiesOfDocument(ctx.year, issueId, &e);
        issueTie = SystemRowOfReceipt(ctx.year, doc.spId, doc.docId, &e);
        generatedBy = GeneratedByRow(ctx.year, doc.spId, doc.docId, &e);
    }
    if (e)
        return ReportSaveError(kDeleteError, e);
    // What the document posted, taken back once its lines are gone.
    StoredPostings posted;
    if (posts(doc.docId)) {
        posted = ReadStoredPostings(ctx, ties.storeHeaderId, &e);
        if (e)
            return ReportSaveError(kDeleteError, e);
    }

    StockDocument own = doc;
    own.sf1Id = ties.storeHeaderId; // as stored now, whatever the form held
    const SaveResult deleted = DeleteDocumentChecked(own, ctx);
    if (!deleted.saved())
        return deleted;

    RowWriter w(ctx.year);
    deleteWip(w, ties);
    if (!w.ok())
        return ReportSaveError(kDeleteError, w.error());
    if (issueId > 0) {
        StockDocument issue;
        issue.spId = issueId;
        issue.docId = AutomaticIssueKind(doc.docId);
        issue.sf1Id = issueTies.storeHeaderId;
        const SaveResult issueDeleted = DeleteStockDocument(issue, ctx);
        if (!issueDeleted.saved())
            return issueDeleted;
        deleteWip(w, issueTies);
    }
    for (qint64 row : {issueTie, generatedBy})
        if (row > 0)
            w.exec(QStringLiteral("DELETE FROM System WHERE SystemId = ?"), {row});
    if (!w.ok())
        return ReportSaveError(kDeleteError, w.error());
    // The automatic issue posted nothing, so only the document's own products are rebuilt.
    return posted.products.isEmpty() ? SaveResult{} : RepostWeightedRates(ctx, posted.products, posted.date);
}
