#include "documents/grn-valued/valuedsave.h"

#include "core/messages.h"
#include "documents/store/ledgerpost.h"
#include "documents/store/stockstore.h"
#include "platform/text/values.h"

namespace {

const QString kSaveError = QStringLiteral("(Saving document) ");

// The kind's DC number is taken when another document of the kind with lines, of the same party,
// carries it (trimmed, case ignored; both sides folded by the database, so a number with letters
// it does not fold still matches itself). The party's documents of the kind come by SP_Party: the
// company's columns are kept from the planner (+), which otherwise walks every document of the kind.
SaveResult checkDcNumber(StockSave& s)
{
    const StockDocument& d = s.doc;
    db::Error e;
    const std::optional<db::Row> taken = s.ctx.year.one(
        QStringLiteral("SELECT SP.DocPref, SP.DocNo FROM SP JOIN SPDet ON SPDet.SPId = SP.SPId "
                       "WHERE +SP.NewID = ? AND +SP.OldId = ? AND SP.Act1Id = ? AND UPPER(TRIM(SP.DCNo)) = UPPER(?) "
                       "AND SP.DocId = ? AND SP.SPId <> ? LIMIT 1"),
        {s.ctx.newId, s.ctx.oldId, d.partyId, d.dcNo.trimmed(), d.docId, d.isNew ? 0 : d.spId}, &e);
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

} // namespace

std::shared_ptr<const WriterSteps> ValuedReceiptWriterSteps(bool dcOncePerParty)
{
    WriterSteps s = StockWriterSteps();
    if (dcOncePerParty)
        s.insertAfter(stepname::Checks, QStringLiteral("dc number"), checkDcNumber);
    FollowLinesWithLedger(s);
    return std::make_shared<const WriterSteps>(std::move(s));
}

SaveResult SaveValuedRatesOnly(const StockDocument& doc, const Books& ctx)
{
    if (!InTransaction(ctx.year))
        return NoTransaction(kSaveError);
    if (const SaveResult same = CheckDocumentAsRead(doc, ctx, kSaveError); !same.saved())
        return same;
    db::RowWriter w(ctx.year);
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
