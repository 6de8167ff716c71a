/*
 * Wires the weighted-rate ledger into stock saves and deletes. ReadStoredPostings gives the
 * products a stored header posted and its date. FollowLinesWithLedger captures those in a step
 * placed before the header step and wraps the lines step, so that once the lines are written
 * RepostFor rebuilds old and new products from the earlier date. DeleteDocumentWithLedger reads
 * the postings before DeleteDocumentChecked removes the rows, then reposts them.
 */
#include "documents/store/ledgerpost.h"

#include "core/wtrate.h"
#include "documents/store/browse.h"
#include "platform/text/values.h"

#include <algorithm>

namespace {

// Finds a step's runner by name so a replacement can call the original; a name not present gives
// an empty WriterStep.
WriterStep storeStep(const WriterSteps& steps, const QString& name)
{
    for (const WriterSteps::Step& step : steps.steps())
        if (step.name == name)
            return step.run;
    return {};
}

// An invalid date counts as absent: a document with no stored date reposts from its new date, and
// two valid dates give the earlier.
QDate earlier(const QDate& a, const QDate& b)
{
    if (!a.isValid())
        return b;
    if (!b.isValid())
        return a;
    return std::min(a, b);
}

} // namespace

SaveResult RepostWeightedRates(const Books& ctx, const QList<qint64>& prdIds, const QDate& from)
{
    db::Error e;
    if (!RecalcWTRatesFrom(ctx, prdIds, from, &e))
        return SaveResult::failed(e); // reported by the rebuild
    return {};
}

SaveResult RepostFor(StockSave& save, const QList<qint64>& prdIds, const QDate& from)
{
    return save.repost ? save.repost(save.ctx, prdIds, from) : RepostWeightedRates(save.ctx, prdIds, from);
}

StoredPostings ReadStoredPostings(const Books& ctx, qint64 sf1Id, db::Error* error)
{
    StoredPostings out;
    if (sf1Id <= 0)
        return out;
    db::Error e;
    // Every row carries the same header date, so the last one read is the header's; a header
    // without lines gives no products and a null date.
    for (const db::Row& r : ctx.year.all(QStringLiteral("SELECT DISTINCT SF2.PrdId, SF1.DocDate FROM SF1 JOIN SF2 "
                                                        "ON SF2.SF1Id = SF1.SF1Id WHERE SF1.SF1Id = ?"),
                                         {sf1Id}, &e)) {
        out.products << r.toInt(QStringLiteral("PrdId"));
        out.date = text::fromIso(r.text(QStringLiteral("DocDate")).left(10));
    }
    if (error)
        *error = e;
    // A failed read drops the partial list, so callers get an empty result.
    return e ? StoredPostings{} : out;
}

void FollowLinesWithLedger(WriterSteps& steps)
{
    // This must run before the header and lines are rewritten, or the old products and date would
    // be gone; a new document has nothing stored.
    steps.insertBefore(stepname::Header, QStringLiteral("stored postings"), [](StockSave& save) -> SaveResult {
        if (save.doc.isNew)
            return {};
        db::Error e;
        const StoredPostings stored = ReadStoredPostings(save.ctx, save.doc.sf1Id, &e);
        if (e) {
            save.w.fail(e);
            return SaveResult::failed(e);
        }
        save.postedProducts = stored.products;
        save.postedDate = stored.date;
        return {};
    });
    // The original lines step is captured here, while it is still in the list, before replace puts
    // the wrapper in its place.
    steps.replace(stepname::Lines, [lines = storeStep(steps, stepname::Lines)](StockSave& save) -> SaveResult {
        const SaveResult r = lines(save);
        // No repost follows a failed result or a writer that already failed.
        if (!r.saved() || !save.w.ok())
            return r;
        // Old and new products may repeat in the list, which is passed as is; a later old date
        // than the new one rebuilds from the new.
        QList<qint64> products = save.postedProducts;
        for (const StockLine& l : save.doc.lines)
            products << l.prdId;
        return RepostFor(save, products, earlier(save.postedDate, save.doc.docDate));
    });
}

SaveResult DeleteDocumentWithLedger(const StockDocument& doc, const Books& ctx)
{
    db::Error e;
    const StoredPostings stored = ReadStoredPostings(ctx, doc.sf1Id, &e);
    if (e)
        return ReportSaveError(QStringLiteral("(Deleting document) "), e);
    const SaveResult r = DeleteDocumentChecked(doc, ctx);
    if (!r.saved())
        return r;
    // A document without lines passes no products and a null date.
    return RepostWeightedRates(ctx, stored.products, stored.date);
}
