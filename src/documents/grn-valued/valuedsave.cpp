#include "documents/grn-valued/valuedsave.h"

#include "core/messages.h"
#include "core/wtrate.h"
#include "documents/store/browse.h"
#include "documents/store/stockstore.h"
#include "platform/text/values.h"

#include <QSet>

namespace {

const QString kSaveError = QStringLiteral("(Saving document) ");

// The products of the stored stock lines of a stock header; `ok` false when they could not be read.
QList<qint64> storedProducts(const Books& ctx, qint64 sf1Id, db::Error* e)
{
    QList<qint64> out;
    if (sf1Id <= 0)
        return out;
    for (const db::Row& r : ctx.year.all(QStringLiteral("SELECT DISTINCT PrdId FROM SF2 WHERE SF1Id = ?"), {sf1Id}, e))
        out << r.toInt(QStringLiteral("PrdId"));
    return out;
}

// The kind's DC number is taken when another document of the kind with lines, of the same party,
// carries it (trimmed, case ignored).
SaveResult checkDcNumber(StockSave& s)
{
    const StockDocument& d = s.doc;
    db::Error e;
    const std::optional<db::Row> taken = s.ctx.year.one(
        QStringLiteral("SELECT SP.DocPref, SP.DocNo FROM SP JOIN SPDet ON SPDet.SPId = SP.SPId "
                       "WHERE SP.NewID = ? AND SP.OldId = ? AND SP.Act1Id = ? AND UPPER(TRIM(SP.DCNo)) = ? "
                       "AND SP.DocId = ? AND SP.SPId <> ? LIMIT 1"),
        {s.ctx.newId, s.ctx.oldId, d.partyId, d.dcNo.trimmed().toUpper(), d.docId, d.isNew ? 0 : d.spId}, &e);
    if (e) {
        s.w.fail(e);
        return SaveResult::failed(e);
    }
    if (!taken)
        return {};
    ShowMessage(QStringLiteral("DC No. ") + d.dcNo + QStringLiteral(" has already used in GRN No. ")
                    + (taken->text(QStringLiteral("DocPref")) + taken->value(QStringLiteral("DocNo")).toString()).trimmed(),
                MsgExclamation, QStringLiteral("Validation message"));
    return SaveResult::refused(QStringLiteral("txtDCNo"));
}

WriterStep storeStep(const QString& name)
{
    for (const WriterSteps::Step& step : StockWriterSteps().steps())
        if (step.name == name)
            return step.run;
    return {};
}

} // namespace

SaveResult RepostWeightedRates(const Books& ctx, const QList<qint64>& prdIds)
{
    for (const qint64 prdId : QSet<qint64>(prdIds.begin(), prdIds.end())) {
        db::Error e;
        const RecalcResult r = RecalcWTRates(ctx, {}, prdId, &e);
        if (r == RecalcResult::Failed)
            return SaveResult::failed(e); // reported by the rebuild
        if (r == RecalcResult::NoLines
            && ctx.year.exec(QStringLiteral("DELETE FROM WTRate WHERE NewID = ? AND PrdId = ?"), {ctx.newId, prdId}, &e) < 0)
            return ReportSaveError(kSaveError, e);
    }
    return {};
}

std::shared_ptr<const WriterSteps> ValuedReceiptWriterSteps(bool dcOncePerParty)
{
    WriterSteps s = StockWriterSteps();
    if (dcOncePerParty)
        s.insertAfter(QStringLiteral("checks"), QStringLiteral("dc number"), checkDcNumber);
    // The lines written, the ledger of what the document held before and holds now follows them.
    s.replace(QStringLiteral("lines"), [lines = storeStep(QStringLiteral("lines"))](StockSave& save) -> SaveResult {
        db::Error e;
        QList<qint64> products = save.doc.isNew ? QList<qint64>() : storedProducts(save.ctx, save.doc.sf1Id, &e);
        if (e) {
            save.w.fail(e);
            return SaveResult::failed(e);
        }
        const SaveResult r = lines(save);
        if (!r.saved() || !save.w.ok())
            return r;
        for (const StockLine& l : save.doc.lines)
            products << l.prdId;
        return RepostWeightedRates(save.ctx, products);
    });
    return std::make_shared<const WriterSteps>(std::move(s));
}

SaveResult DeleteValuedReceipt(const StockDocument& doc, const Books& ctx)
{
    db::Error e;
    const QList<qint64> products = storedProducts(ctx, doc.sf1Id, &e);
    if (e)
        return ReportSaveError(QStringLiteral("(Deleting document) "), e);
const SaveResult r = DeleteDocumentChecked(doc, ctx);
    if (!r.saved())
        return r;
    return RepostWeightedRates(ctx, products);
}

SaveResult SaveValuedRatesOnly(const StockDocument& doc, const Books& ctx)
{
    if (!InTransaction(ctx.year))
        return NoTransaction(kSaveError);
    if (!doc.asRead.isEmpty()) {
        const SaveResult same = CheckRowAsRead(ctx.year, doc.asRead, kSaveError);
        if (!same.saved())
            return same;
    }
    RowWriter w(ctx.year);
    for (const StockLine& l : doc.lines) {
        const double rate = text::roundHalfAway(l.rate, 2);
        w.exec(QStringLiteral("UPDATE SPDet SET Rate = ? WHERE SPId = ? AND SrNo = ?"), {rate, doc.spId, l.srNo});
        if (doc.sf1Id > 0)
            w.exec(QStringLiteral("UPDATE SF2 SET Rate = ? WHERE SF1Id = ? AND SrNo = ?"), {rate, doc.sf1Id, l.srNo});
    }
    if (!w.ok())
        return ReportSaveError(kSaveError, w.error());
    return {};
}
