/*
 * Writes and deletes the stock documents made by another document's save. All writes go through
 * the source's RowWriter, so a failure left in the writer stops the later steps.
 * WriteAutomaticDocument finds the earlier document through its System row and picks the key and
 * number. It then runs the optional stock rule for each line, the store's header, lines and ties
 * steps, and WriteWorkInProcess. Finally it points the System row at the document and reposts the
 * ledger. DeleteAutomaticDocument removes the same tables in turn and reposts the products the
 * document had posted.
 */
#include "production/automatic.h"

#include "core/messages.h"
#include "core/stock.h"
#include "documents/store/ledgerpost.h"
#include "documents/store/lookups.h"
#include "documents/store/stockrows.h"
#include "documents/store/stockstore.h"
#include "platform/text/values.h"
#include "production/pdnsave.h"
#include "production/wip.h"

#include <algorithm>

namespace {

const QString kAuto = QStringLiteral("Auto");

// A missing or null column value reads as 0, which the callers treat as no row.
qint64 idOf(const QVariant& v) { return v.isValid() && !v.isNull() ? v.toLongLong() : 0; }

// The one store step of that name, run on `s`.
SaveResult runStoreStep(const QString& name, StockSave& s)
{
    // A name the step table does not hold leaves a failure in the writer, so the caller's w.ok()
    // check stops the save.
    const WriterStep step = StockWriterSteps().step(name);
    if (!step) {
        s.w.fail({-1, QStringLiteral("No writer step %1.").arg(name)});
        return {};
    }
    return step(s);
}

} // namespace

SaveResult WriteWorkInProcess(StockSave& s, const QList<StockLine>& lines, bool keepEmpty, const QString& lineExt)
{
    const StockDocument& d = s.doc;
    const Books& ctx = s.ctx;
    db::RowWriter& w = s.w;
    ProductionTies ties;
    // The ties are read only for a stored document.
    if (!d.isNew) {
        db::Error e;
        ties = TiesOfDocument(ctx.year, d.spId, &e);
        if (e) {
            w.fail(e);
            return {};
        }
        // The check reads through the writer, inside the save's transaction, so a header deleted
        // earlier in the same save counts as gone.
        if (ties.wipHeaderId > 0
            && idOf(w.scalar(QStringLiteral("SELECT PSF1Id FROM PSF1 WHERE PSF1Id = ?"), {ties.wipHeaderId})) <= 0)
            ties.wipHeaderId = 0; // the tie names a header that has gone: a new one is made
    }
    // With no lines and keepEmpty false, the header, its lines and its MdlsDefM tie are all
    // deleted and nothing is written. WriteAutomaticDocument passes keepEmpty true, so an
    // automatic document keeps its header even when empty.
    if (lines.isEmpty() && !keepEmpty) {
        if (ties.wipHeaderId > 0) {
            w.exec(QStringLiteral("DELETE FROM PSF2 WHERE PSF1Id = ?"), {ties.wipHeaderId});
            w.exec(QStringLiteral("DELETE FROM PSF1 WHERE PSF1Id = ?"), {ties.wipHeaderId});
        }
        if (ties.wipTieId > 0)
            w.exec(QStringLiteral("DELETE FROM MdlsDefM WHERE MdlDefMId = ?"), {ties.wipTieId});
        return {};
    }

    const db::Columns header{{QStringLiteral("NewID"), ctx.newId},
                             {QStringLiteral("OldId"), ctx.oldId},
                             {QStringLiteral("LocId"), ctx.locId},
                             {QStringLiteral("SManId"), 0},
                             {QStringLiteral("GdnId"), 0},
                             {QStringLiteral("DocId"), d.docId},
                             {QStringLiteral("DocDate"), text::toIso(d.docDate)},
                             {QStringLiteral("PartyId"), d.partyId},
                             {QStringLiteral("SttsId"), ctx.stockStatus},
                             {QStringLiteral("LinkId"), 0},
                             {QStringLiteral("UserId"), ctx.userId},
                             {QStringLiteral("CostId"), 0},
                             {QStringLiteral("PSF1Ext"), QString()}};
    // An existing header is updated in place, keeping its key, prefix and number, and its lines
    // are deleted so they can be written anew. A new header takes the next PSF1Id together with
    // the document's prefix and s.number.
    qint64 psf1 = ties.wipHeaderId;
    if (psf1 > 0) {
        w.update(QStringLiteral("PSF1"), header, QStringLiteral("PSF1Id"), psf1);
        w.exec(QStringLiteral("DELETE FROM PSF2 WHERE PSF1Id = ?"), {psf1});
    } else {
        psf1 = w.key(QStringLiteral("PSF1"), QStringLiteral("PSF1Id"));
        w.insert(QStringLiteral("PSF1"), db::Columns{{QStringLiteral("PSF1Id"), psf1},
                                                     {QStringLiteral("DocPrefix"), d.docPref},
                                                     {QStringLiteral("DocNo"), s.number}}
                                             .add(header));
    }
    // The loop stops at the first failure left in the writer, so no line is written after it.
    for (const StockLine& l : lines) {
        if (!w.ok())
            break;
        w.insert(QStringLiteral("PSF2"),
                 {{QStringLiteral("PSF2Id"), w.key(QStringLiteral("PSF2"), QStringLiteral("PSF2Id"))},
                  {QStringLiteral("PSF1Id"), psf1}, {QStringLiteral("SrNo"), l.srNo}, {QStringLiteral("PrdId"), l.prdId},
                  {QStringLiteral("Qty"), l.qty}, {QStringLiteral("UnitId"), l.unitId}, {QStringLiteral("Rate"), l.rate},
                  {QStringLiteral("PSF2Ext"), lineExt}});
    }
    // Updating an existing tie keeps its MdlDefMId; the 3 passed in marks the work-in-process
    // engine.
    if (ties.wipTieId > 0)
        w.update(QStringLiteral("MdlsDefM"), stockrows::MdlsDefM(ctx, d.spId, d.docDate, 3, psf1),
                 QStringLiteral("MdlDefMId"), ties.wipTieId);
    else
        w.insert(QStringLiteral("MdlsDefM"), stockrows::NewMdlsDefM(w, ctx, d.spId, d.docDate, 3, psf1));
    return {};
}

SaveResult WriteAutomaticDocument(StockSave& source, const AutomaticDocument& a)
{
    const Books& ctx = source.ctx;
    db::RowWriter& w = source.w;
    db::Error e;
    const AutomaticTie found = AutomaticDocumentOf(ctx.year, a.sourceId, a.sourceKind, a.kind, &e);
    if (e) {
        w.fail(e);
        return {};
    }

    // The document is built fresh from `a` on every save. Only isNew, spId, the number and the
    // store ids are taken over from a stored version below.
    StockDocument d;
    d.docId = a.kind;
    d.docPref = kAuto;
    d.docDate = a.date;
    d.docRmk = a.docRmk;
    d.partyId = a.partyId;
    // The DC, PO and LR dates take the books' today, not the source's date.
    d.dcDate = d.poDate = d.lrDate = ctx.today;
    d.sttsId = QString();
    d.rules.acceptedMovesStock = false; // every quantity moves stock
    d.rules.keepsRates = true;
    d.rules.exactRates = true; // the bill line's rate in SPDet, SF2 and PSF2 alike
    d.lines = a.lines;
    StockSave s{d, ctx, w, {}, 0, {}, 0, {}}; // no links or number yet
    if (a.partyId > 0) {
        s.grpId = AccountGroupId(ctx.masters, a.partyId, &e);
        if (e) {
            w.fail(e);
            return {};
        }
    }

    // The document its System row names, when the source was saved before and the row still names
    // the document it made (AutomaticDocumentOf checks its kind and series).
    std::optional<db::Row> stored;
    // A new source never looks up a stored document, so it always gets a new one.
    if (!a.sourceIsNew && found.spId > 0) {
        stored = ctx.year.one(QStringLiteral("SELECT DocNo FROM SP WHERE SPId = ?"), {found.spId}, &e);
        if (e) {
            w.fail(e);
            return {};
        }
    }
    StoredPostings earlier;
    // A stored document keeps its key and number. Its store header and tie come from
    // TiesOfDocument, and its earlier postings are read so their products and date are reposted
    // afterwards.
    if (stored) {
        d.isNew = false;
        d.spId = found.spId;
        s.number = stored->toInt(QStringLiteral("DocNo"));
        const ProductionTies ties = TiesOfDocument(ctx.year, d.spId, &e);
        d.sf1Id = ties.storeHeaderId;
        d.mdlDefMId = ties.storeTieId;
        if (!e)
            earlier = ReadStoredPostings(ctx, d.sf1Id, &e);
    } else if (!a.sourceIsNew && !a.missingRefusal.isEmpty()) {
        ShowMessage(a.missingRefusal, MsgExclamation);
        return SaveResult::refused();
    } else {
        d.isNew = true;
        d.spId = w.key(QStringLiteral("SP"), QStringLiteral("SPId"));
        s.number = NextDocNo(ctx.year, ctx.newId, ctx.oldId, a.kind, kAuto, &e);
    }
    if (e) {
        w.fail(e);
        return {};
    }
    // A full series refuses the source's save; its number box is not at fault.
    if (d.isNew && !CheckNewDocNo(s.number).saved())
        return SaveResult::refused();

    if (a.stockRule) {
        // The document's earlier lines are given back before its new ones are weighed.
        if (!d.isNew && d.sf1Id > 0)
            w.exec(QStringLiteral("DELETE FROM SF2 WHERE SF1Id = ?"), {d.sf1Id});
        // issued sums the quantities of earlier lines of the same product, so each line's rule
        // sees the stock those lines leave. Example: closing stock 10 and two lines of that
        // product for 4 and 3; the first rule gets 10 and the second gets 6.
        QHash<qint64, double> issued;
        for (int i = 0; i < a.lines.size() && w.ok(); ++i) {
            const StockLine& l = a.lines.at(i);
            bool failed = false;
            const double stock = GetOpenCloseStock(ctx, a.date, a.date, l.prdId, QStringLiteral("Cl"), &failed);
            if (failed)
                return SaveResult::refused(); // reported where it failed
            const SaveResult r = a.stockRule(i, stock - issued.value(l.prdId));
            if (!r.saved())
                return r;
            issued[l.prdId] += l.qty;
        }
        if (!w.ok())
            return {};
    }

    // The steps run in the order header, lines, ties. The first step that refuses, or that leaves
    // a failure in the writer, ends the save with its result.
    for (const QLatin1StringView step : {stepname::Header, stepname::Lines, stepname::Ties}) {
        const SaveResult r = runStoreStep(step, s);
        if (!r.saved() || !w.ok())
            return r;
    }
    WriteProductionHeaderColumns(w, d.spId);
    // Kind 180, a receipt, carries no second account, so the Grp2Id and Act2Id written by the
    // store steps are zeroed.
    if (a.kind == 180)
        w.exec(QStringLiteral("UPDATE SP SET Grp2Id = 0, Act2Id = 0 WHERE SPId = ?"), {d.spId});
    const SaveResult wip = WriteWorkInProcess(s, d.lines, true);
    if (!wip.saved() || !w.ok())
        return wip;

    const db::Columns tie{{QStringLiteral("ScrType"), QStringLiteral("1")}, {QStringLiteral("ScrId"), a.sourceId},
                          {QStringLiteral("ScrDocId"), a.sourceKind},       {QStringLiteral("DstType"), 1},
                          {QStringLiteral("DstId"), d.spId},                {QStringLiteral("DstDocId"), a.kind},
                          {QStringLiteral("SysExt"), QStringLiteral(" ")}};
    // An existing System row is rewritten in place, so the source keeps a single row naming its
    // document.
    if (found.systemId > 0) {
        w.update(QStringLiteral("System"), tie, QStringLiteral("SystemId"), found.systemId);
    } else {
        const qint64 key = w.key(QStringLiteral("System"), QStringLiteral("SystemId"));
        w.insert(QStringLiteral("System"), db::Columns{{QStringLiteral("SystemId"), key}}.add(tie));
    }
    if (!w.ok())
        return {};
    // The document posts nothing of its own, but its stock lines count in the ledger's replay.
    QList<qint64> products = earlier.products;
    for (const StockLine& l : d.lines)
        products << l.prdId;
    return RepostFor(source, products, earlier.date.isValid() ? std::min(earlier.date, a.date) : a.date);
}

SaveResult DeleteAutomaticDocument(db::RowWriter& w, const Books& ctx, qint64 sourceId, int sourceKind, int kind)
{
    db::Error e;
    const AutomaticTie found = AutomaticDocumentOf(ctx.year, sourceId, sourceKind, kind, &e);
    ProductionTies ties;
    StoredPostings posted;
    // Each read runs only while no error is set, so the first error is the one left in the writer.
    if (!e && found.spId > 0)
        ties = TiesOfDocument(ctx.year, found.spId, &e);
    if (!e)
        posted = ReadStoredPostings(ctx, ties.storeHeaderId, &e);
    if (e) {
        w.fail(e);
        return {};
    }
    // Each part is deleted only where its id is above 0, so when the document has already gone
    // only its System row is deleted.
    if (found.spId > 0) {
        w.exec(QStringLiteral("DELETE FROM SPDet WHERE SPId = ?"), {found.spId});
        w.exec(QStringLiteral("DELETE FROM SP WHERE SPId = ?"), {found.spId});
    }
    if (ties.storeHeaderId > 0) {
        w.exec(QStringLiteral("DELETE FROM SF2 WHERE SF1Id = ?"), {ties.storeHeaderId});
        w.exec(QStringLiteral("DELETE FROM SF1 WHERE SF1Id = ?"), {ties.storeHeaderId});
    }
    if (ties.wipHeaderId > 0) {
        w.exec(QStringLiteral("DELETE FROM PSF2 WHERE PSF1Id = ?"), {ties.wipHeaderId});
        w.exec(QStringLiteral("DELETE FROM PSF1 WHERE PSF1Id = ?"), {ties.wipHeaderId});
    }
    for (qint64 tie : {ties.storeTieId, ties.wipTieId})
        if (tie > 0)
            w.exec(QStringLiteral("DELETE FROM MdlsDefM WHERE MdlDefMId = ?"), {tie});
    if (found.systemId > 0)
        w.exec(QStringLiteral("DELETE FROM System WHERE SystemId = ?"), {found.systemId});
    if (found.spId > 0)
        DeleteRowsNamingDocument(w, found.spId, kind);
    // With no posted products there is no ledger to rebuild; a failure stays in the writer for the
    // caller.
    if (!w.ok() || posted.products.isEmpty())
        return {};
    return RepostWeightedRates(ctx, posted.products, posted.date);
}

void DeleteRowsNamingDocument(db::RowWriter& w, qint64 spId, int kind)
{
    w.exec(QStringLiteral("DELETE FROM System WHERE (ScrType = '1' AND ScrId = ? AND ScrDocId = ?) "
                          "OR (DstType = '1' AND DstId = ? AND DstDocId = ?)"),
           {spId, kind, spId, kind});
}
