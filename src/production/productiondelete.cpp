#include "production/productiondelete.h"

#include "core/messages.h"
#include "documents/store/browse.h"
#include "documents/store/ledgerpost.h"
#include "documents/store/stockstore.h"
#include "documents/store/stockwriter.h"
#include "production/automatic.h"
#include "production/wip.h"

namespace {

const QString kDeleteError = QStringLiteral("(Deleting document) ");

bool isReceipt(int kind) { return kind == 180 || kind == 182; }

void deleteWip(db::RowWriter& w, const ProductionTies& ties)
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
    const int issueKind = isReceipt(doc.docId) ? AutomaticIssueKind(doc.docId) : 0;
    // Only a document the receipt's System row still names as the issue it made goes with it.
    const qint64 issueId = issueKind ? AutomaticIssueOf(ctx.year, doc.spId, doc.docId, &e) : 0;
    ProductionTies issueTies;
    if (issueId > 0)
        issueTies = TiesOfDocument(ctx.year, issueId, &e);
    if (e)
        return ReportSaveError(kDeleteError, e);
    // The products whose ledger the deleted lines counted in, the automatic issue's included.
    // Each read clears the error it is given on success: the second runs only after the first held.
    StoredPostings posted = ReadStoredPostings(ctx, ties.storeHeaderId, &e);
    StoredPostings issuePosted;
    if (!e)
        issuePosted = ReadStoredPostings(ctx, issueTies.storeHeaderId, &e);
    if (e)
        return ReportSaveError(kDeleteError, e);
    posted.products += issuePosted.products;
    if (!posted.date.isValid() || (issuePosted.date.isValid() && issuePosted.date < posted.date))
        posted.date = issuePosted.date;

    StockDocument own = doc;
    own.sf1Id = ties.storeHeaderId; // as stored now, whatever the form held
    const SaveResult deleted = DeleteDocumentChecked(own, ctx);
    if (!deleted.saved())
        return deleted;

    db::RowWriter w(ctx.year);
    deleteWip(w, ties);
    if (!w.ok())
        return ReportSaveError(kDeleteError, w.error());
    if (issueId > 0) {
        StockDocument issue;
        issue.spId = issueId;
        issue.docId = issueKind;
        issue.sf1Id = issueTies.storeHeaderId;
        const SaveResult issueDeleted = DeleteStockDocument(issue, ctx);
        if (!issueDeleted.saved())
            return issueDeleted;
        deleteWip(w, issueTies);
        DeleteRowsNamingDocument(w, issueId, issueKind);
    }
    // The rows naming the document itself (made by another save, or the source of one): its key
    // is free for the next document, which none of them may name.
    DeleteRowsNamingDocument(w, doc.spId, doc.docId);
    if (!w.ok())
        return ReportSaveError(kDeleteError, w.error());
    return posted.products.isEmpty() ? SaveResult{} : RepostWeightedRates(ctx, posted.products, posted.date);
}
