#include "documents/store/stockstore.h"
#include "documents/store/stockwriter.h"

#include "core/dates.h"
#include "core/messages.h"
#include "core/stock.h"
#include "documents/store/browse.h"
#include "documents/store/dispatchrules.h"
#include "documents/store/gridrules.h"
#include "documents/store/linkrules.h"
#include "documents/store/lookups.h"
#include "documents/store/stockrows.h"
#include "platform/db/statement.h"
#include "platform/text/values.h"

#include <QHash>
#include <QSet>
#include <algorithm>
#include <cmath>

namespace {

const QString kSaveError = QStringLiteral("(Saving document) ");
const QString kDeleteError = QStringLiteral("(Deleting document) ");

QVariant isoOrNull(const QDate& d) { return d.isValid() ? QVariant(text::toIso(d)) : QVariant(); }

qint64 idOf(const QVariant& v) { return v.isValid() && !v.isNull() ? v.toLongLong() : 0; }

// Every value of a document's lines and extra-field rows, to tell whether they changed since read.
QVariantList linesOf(const db::Connection& year, qint64 spId, db::Error* error)
{
    QVariantList values;
    for (const char* sql : {"SELECT * FROM SPDet WHERE SPId = ? ORDER BY SPDetId",
                            "SELECT * FROM SpFldDet WHERE SPId = ? AND SpFldDocType = '1' ORDER BY SpFldDetId"}) {
        for (const db::Row& r : year.all(QString::fromLatin1(sql), {spId}, error))
            for (int i = 0; i < r.count(); ++i)
                values << r.value(i);
        if (error && error->isSet())
            break;
    }
    return values;
}

// The SP row's columns but its key and number.
db::Columns spRow(const StockDocument& d, const Books& c, qint64 grpId)
{
    const QVariant today = text::toIso(c.today);
    const QString none;
    return {{QStringLiteral("NewID"), c.newId}, {QStringLiteral("OldId"), c.oldId}, {QStringLiteral("LocId"), c.locId},
            {QStringLiteral("SManId"), 0}, {QStringLiteral("GdnId"), 0}, {QStringLiteral("IdMark1"), none},
            {QStringLiteral("IdMark2"), none}, {QStringLiteral("DocId"), d.docId},
            {QStringLiteral("DocDate"), isoOrNull(d.docDate)}, {QStringLiteral("Grp1Id"), grpId},
            {QStringLiteral("Act1Id"), d.partyId}, {QStringLiteral("Grp2Id"), 6}, {QStringLiteral("Act2Id"), 2},
            {QStringLiteral("CNTId"), 0}, {QStringLiteral("CustId"), 0}, {QStringLiteral("NatRmvId"), 0},
            {QStringLiteral("CatId"), 0}, {QStringLiteral("DueDays"), none}, {QStringLiteral("DCNo"), d.dcNo},
            {QStringLiteral("DCDate"), isoOrNull(d.dcDate)}, {QStringLiteral("PONo"), d.poNo},
            {QStringLiteral("PODate"), isoOrNull(d.poDate)}, {QStringLiteral("DispThrough"), none},
            {QStringLiteral("DispDocNo"), none}, {QStringLiteral("DispDocDate"), today},
            {QStringLiteral("Destination"), none}, {QStringLiteral("TermsDelevary"), none},
            {QStringLiteral("BillNo"), d.rules.keepsBill ? d.billNo : none},
            {QStringLiteral("BillDate"), d.rules.keepsBill ? isoOrNull(d.billDate) : today},
            {QStringLiteral("DiscRate"), 0}, {QStringLiteral("DiscVal"), 0}, {QStringLiteral("STaxType"), 0},
            {QStringLiteral("STaxRate"), 0}, {QStringLiteral("STaxVal"), 0}, {QStringLiteral("SurRate"), 0},
            {QStringLiteral("SurVal"), 0}, {QStringLiteral("TOTRate"), 0}, {QStringLiteral("TOTVal"), 0},
            {QStringLiteral("AddOthRate"), 0}, {QStringLiteral("AddOthVal"), 0}, {QStringLiteral("LessOthRate"), 0},
            {QStringLiteral("LessOthVal"), 0}, {QStringLiteral("RoundUp"), 0}, {QStringLiteral("AmtRct"), 0},
            {QStringLiteral("IssDate"), today}, {QStringLiteral("IssTime"), d.issTime},
            {QStringLiteral("RemvDate"), today}, {QStringLiteral("RemvTime"), QStringLiteral("00:00")},
            {QStringLiteral("DocRmk"), d.docRmk}, {QStringLiteral("File1Id"), 0}, {QStringLiteral("VehNo"), d.vehNo},
            {QStringLiteral("LRNo"), d.lrNo}, {QStringLiteral("LRDate"), isoOrNull(d.lrDate)},
            {QStringLiteral("FreightType"), none}, {QStringLiteral("FreightVal"), 0},
            {QStringLiteral("TPTName"), d.tptName}, {QStringLiteral("LinkId"), 0}, {QStringLiteral("SttsId"), d.sttsId},
            {QStringLiteral("UpStk"), QStringLiteral("1")}, {QStringLiteral("DCGRN"), 0},
            {QStringLiteral("PackChrgRate"), 0}, {QStringLiteral("PackChrgVal"), 0}, {QStringLiteral("ExcRate"), 0},
            {QStringLiteral("ExcVal"), 0}, {QStringLiteral("TransIns"), 0}, {QStringLiteral("UserId"), c.userId}};
}

// The quantity that moves stock and is offered and consumed.
double movingQty(const StockLine& l, const KindRules& rules) { return rules.acceptedMovesStock ? l.qty3 : l.qty; }
// The quantity a drawn line takes from its source.
double consumedQty(const StockLine& l, const KindRules& rules)
{
    return rules.consumedQty ? rules.consumedQty(l) : movingQty(l, rules);
}
// The rate as the grid shows it: two decimals; a rate not typed in a grid as given.
double rateOf(const StockLine& l, const KindRules& rules)
{
    if (!rules.keepsRates)
        return 0;
    return rules.exactRates ? l.rate : text::roundHalfAway(l.rate, 2);
}
// The offered and consumed amount: that rate times the quantity, two decimals.
double amountOf(const StockLine& l, const KindRules& rules)
{
    return text::roundHalfAway(movingQty(l, rules) * rateOf(l, rules), 2);
}
// The net shown under the grid: the lines' amounts as shown (an amount typed need not be rate x
// quantity).
double netOf(const StockDocument& d)
{
    double net = 0;
    if (d.rules.keepsRates)
        for (const StockLine& l : d.lines)
            net += text::roundHalfAway(l.amount, 2);
    return text::roundHalfAway(net, 2);
}

// Why a line's figures refuse it, in the words of the figure refused; empty when they pass. A
// figure that is no number (infinite or not a number), or an amount the save would work out of
// them that is none, is never written; then the kind's rule: the quantity that moves stock above 0,
// or the amount for a kind ruled by amount.
QString lineRefusal(const StockLine& l, const KindRules& k)
{
    const QString amount = QStringLiteral("Amount can not be zero.");
    for (const double v : {l.qty, l.qty1, l.qty2, l.qty3})
        if (!std::isfinite(v))
            return k.quantityMessage;
    if (!std::isfinite(l.dispatch.artNo))
        return QStringLiteral("Pack Nos is not a valid number.");
    if (!std::isfinite(l.linkBalance))
        return QStringLiteral("Balance Qty is not a valid number.");
    for (const double v : {l.rate, l.dispatch.linkRate})
        if (!std::isfinite(v))
            return QStringLiteral("Rate is not a valid number.");
    const double rate = rateOf(l, k);
    for (const double v : {l.amount, l.qty * rate, l.qty1 * rate, l.qty2 * rate, l.qty3 * rate})
        if (!std::isfinite(v))
            return QStringLiteral("Amount is not a valid number.");
    if (k.amountRule ? !(amountOf(l, k) > 0) : !(movingQty(l, k) > 0))
        return k.amountRule ? amount : k.quantityMessage;
    return {};
}

const QString* headerBox(const StockDocument& d, const QString& control)
{
    const std::pair<const char*, const QString*> boxes[] = {
        {"TxtOrderNo", &d.poNo}, {"txtInvNo", &d.billNo}, {"txtDCNo", &d.dcNo},    {"txtLRNo", &d.lrNo},
        {"txtVehNo", &d.vehNo},  {"txtTnpt", &d.tptName}, {"txtRmk", &d.docRmk}};
    for (const auto& [name, box] : boxes)
        if (control == QLatin1String(name))
            return box;
    return nullptr;
}

// Each linked line against its source's pending quantity, read again inside the save: two
// workstations drawing on one source at once cannot both take what is left. Lines of one product
// from one source count together; a draw dated before its source is refused; a read that fails
// refuses.
SaveResult checkLinkedQuantities(const StockDocument& d, const Books& ctx)
{
    struct Drawn {
        qint64 offer, prdId;
        double qty;
        const StockLine* first;
    };
    QList<Drawn> drawn;
    for (const StockLine& l : d.lines) {
        if (l.sourceOfferId <= 0)
            continue; // no source: the save refuses it when it looks the source up
        auto it = std::find_if(drawn.begin(), drawn.end(),
                               [&](const Drawn& x) { return x.offer == l.sourceOfferId && x.prdId == l.prdId; });
        if (it == drawn.end())
            drawn.append({l.sourceOfferId, l.prdId, consumedQty(l, d.rules), &l});
        else
            it->qty += consumedQty(l, d.rules);
    }
    QHash<qint64, QHash<qint64, double>> pending; // offer -> product -> pending
    for (const Drawn& x : drawn) {
        if (!pending.contains(x.offer)) {
            db::Error e;
            bool hasLines = false;
            QHash<qint64, double>& products = pending[x.offer];
            for (const PendingProduct& p :
                 PendingProducts(ctx, x.offer, &hasLines, &e))
                products.insert(p.prdId, p.pending);
            const auto source = e ? std::nullopt
                                  : ctx.year.one(QStringLiteral("SELECT DocDate FROM LnkNew1 WHERE LnkNew1Id = ?"),
                                                 {x.offer}, &e);
            if (e)
                return ReportStockSaveError(d, e);
            if (!source)
                return {}; // a source gone: the save refuses it when it looks the source up
            // What a draw dated before its source takes is never counted against the source.
            if (text::fromIso(source->text(QStringLiteral("DocDate"))) > d.docDate) {
                ShowMessage(QStringLiteral("Can't save. The document is dated before the linked document it is drawn from."),
                            MsgInformation, QStringLiteral("Validation Message"));
                return SaveResult::refused(QStringLiteral("DTPDate"));
            }
        }
        const int decimals = x.first->decimals;
        const double left = QtyValue(pending.value(x.offer).value(x.prdId), decimals);
        if (QtyValue(x.qty, decimals) > left) {
            const QString name = x.first->prdName.isEmpty() ? LineProductById(ctx.masters, x.prdId).name : x.first->prdName;
            ShowMessage(QStringLiteral("Quantity of %1 is more than the pending quantity %2 of the linked document.")
                            .arg(name.trimmed(), QString::number(left)),
                        MsgInformation, QStringLiteral("Validation Message"));
            return SaveResult::refused(QStringLiteral("Fg"));
        }
    }
    return {};
}

// The party, products and units the document names, read from the masters file inside the save,
// with each product's quantity decimals. Safe against a master's delete on another workstation
// although the two files commit apart: the caller's BEGIN IMMEDIATE on the year file came first,
// and a delete holds every year file from its use check until its masters commit
// (DeleteWithYearFilesLocked). So either this save holds the year file first, the delete waits,
// and its check then sees this document; or the delete committed before the year file was free,
// and the read below, begun after it, finds the record gone.
SaveResult checkRecordsNamed(const StockDocument& d, const Books& ctx, QHash<qint64, int>* decimals)
{
    db::Error e;
    auto gone = [](const QString& what, const QString& field) {
        ShowMessage(QStringLiteral("Can't save. %1 is no longer in the masters.").arg(what), MsgExclamation);
        return SaveResult::refused(field);
    };
    const HeaderPartyRule* other = d.rules.party.get(); // a record of the family's own in the party's place
    // A kind whose party is optional may name none.
    const bool party = (d.partyId == 0 && !d.rules.partyRequired)
                       || (other ? other->exists(ctx.masters, d.partyId, &e)
                                 : ctx.masters.scalar(QStringLiteral("SELECT ActId FROM ActMst WHERE ActId = ?"), {d.partyId}, &e)
                                       .isValid());
    if (e)
        return ReportStockSaveError(d, e);
    if (!party)
        return other ? gone(other->gone, other->control)
                     : gone(QStringLiteral("The party of this document"), QStringLiteral("TxtParty"));
    QList<qint64> prdIds, unitIds;
    for (const StockLine& l : d.lines) {
        prdIds << l.prdId;
        if (l.unitId != 0)
            unitIds << l.unitId;
    }
    for (const db::Row& r : ctx.masters.all(QStringLiteral("SELECT PrdId, substr(PrdExt1, 3, 1) FROM PrdMst "
                                                           "WHERE PrdId IN (")
                                                + db::idList(prdIds) + u')',
                                            {}, &e))
        decimals->insert(r.value(0).toLongLong(), int(text::val(r.value(1).toString())));
    QSet<qint64> units;
    if (!e && !unitIds.isEmpty())
        for (const db::Row& r : ctx.masters.all(QStringLiteral("SELECT UnitId FROM UnitMst WHERE UnitId IN (")
                                                    + db::idList(unitIds) + u')',
                                                {}, &e))
            units.insert(r.value(0).toLongLong());
    if (e)
        return ReportStockSaveError(d, e);
    for (const StockLine& l : d.lines) {
        if (!decimals->contains(l.prdId))
            return gone(QStringLiteral("The product of line %1").arg(l.srNo), QStringLiteral("Fg"));
        if (l.unitId != 0 && !units.contains(l.unitId))
            return gone(QStringLiteral("The unit of line %1").arg(l.srNo), QStringLiteral("Fg"));
    }
    return {};
}

// A source document another has drawn on keeps what the links' Edit check demands, read again
// inside the save: Edit may have been pressed before the draw was saved. Refused as Edit refuses
// when a link forbids the edit; else its date and party stay (Edit locks them), since the pending
// quantity counts only draws dated on or after the source.
SaveResult checkDrawnSource(const StockDocument& d, const Books& ctx, const db::Row& stored)
{
    bool consumed = false;
    if (!LinksAllow(LinkGuard::Edit, ctx, d.docId, d.spId, &consumed))
        return SaveResult::refused();
    if (consumed
        && (text::fromIso(stored.text(QStringLiteral("DocDate"))) != d.docDate
            || stored.toInt(QStringLiteral("Act1Id")) != d.partyId)) {
        ShowMessage(QStringLiteral("Another document has been drawn from this one. Its date and party can't be changed."),
                    MsgInformation, QStringLiteral("Validation Message"));
        return SaveResult::refused(QStringLiteral("DTPDate"));
    }
    return {};
}

} // namespace

bool ValidateStockDocument(StockDocument& doc, const Books& ctx, bool strict, CheckFault* fault, const LineCheck& lineCheck)
{
    CheckFault f;
    auto refuse = [&](const QString& message, const QString& title, const QString& control, int row = 0,
                      int col = -1) {
        ShowMessage(message, MsgOkOnly | MsgInformation, title);
        f = {control, row, col};
        if (fault)
            *fault = f;
        return false;
    };
    const QString vm = QStringLiteral("Validation message");
    const QString vM = QStringLiteral("Validation Message");

    doc.docDate = ClampToYear(ctx.yearFrom, ctx.yearTo, doc.docDate);
    if (doc.partyId == 0 && doc.rules.partyRequired)
        return doc.rules.party ? refuse(doc.rules.party->missing, vm, doc.rules.party->control)
                               : refuse(QStringLiteral("Please select the party."), vm, QStringLiteral("TxtParty"));
    if (doc.docNo.isEmpty())
        return refuse(QStringLiteral("Please enter the document number."), vm, QStringLiteral("TxtDocNo"));
    if (strict)
        for (const StrictBox& b : doc.rules.strictBoxes)
            if (const QString* box = headerBox(doc, b.control); box && box->trimmed().isEmpty())
                return refuse(b.message, vM, b.control);
    if (doc.lines.isEmpty())
        return refuse(QStringLiteral("Please select at least one product."), vm, QStringLiteral("Fg"));
    for (int i = 0; i < doc.lines.size(); ++i) {
        const StockLine& l = doc.lines.at(i);
        const KindRules& k = doc.rules;
        if (strict && k.strictPacking && l.dispatch.artNo == 0)
            return refuse(QStringLiteral("Enter Packing Nos."), vM, QStringLiteral("Fg"), i + 1);
        if (strict && k.strictPacking && l.dispatch.packId == 0)
            return refuse(QStringLiteral("Enter Packing Method."), vM, QStringLiteral("Fg"), i + 1);
        if (strict && l.unitId == 0)
            return refuse(QStringLiteral("Select Unit of product."), vM, QStringLiteral("Fg"), i + 1);
        if (const QString refused = lineRefusal(l, k); !refused.isEmpty())
            return refuse(refused, vM, QStringLiteral("Fg"), i + 1);
        if (lineCheck && !lineCheck(doc, i)) {
            if (fault)
                *fault = {QStringLiteral("Fg"), i + 1};
            return false;
        }
    }
    // The document's amount, the lines' sum, is written too.
    if (!std::isfinite(netOf(doc)))
        return refuse(QStringLiteral("Amount is not a valid number."), vM, QStringLiteral("Fg"), int(doc.lines.size()));
    return ValidateExtraFields(doc, fault);
}

QString DocNoInSeriesSql()
{
    return QStringLiteral("(typeof(DocNo) = 'integer' AND DocNo BETWEEN 1 AND %1)").arg(kLargestDocNo);
}

qint64 TypedDocNo(const QString& typed)
{
    const double n = std::nearbyint(text::val(typed));
    if (!(n <= double(kLargestDocNo))) // an infinity or NaN too
        return kLargestDocNo + 1;
    return n < 1 ? 0 : qint64(n);
}

SaveResult CheckNewDocNo(qint64 number)
{
    if (number >= 1 && number <= kLargestDocNo)
        return {};
    ShowMessage(number < 1 ? QStringLiteral("Please enter the document number.")
                           : QStringLiteral("Document number can not be more than %1.").arg(kLargestDocNo),
                MsgInformation, QStringLiteral("Validation message"));
    return SaveResult::refused(QStringLiteral("TxtDocNo"));
}

bool LineRateAllowed(double rate, std::initializer_list<double> quantities)
{
    if (!(rate >= 0 && rate <= kLargestLineAmount))
        return false;
    for (const double q : quantities)
        if (!(std::fabs(q * rate) <= kLargestLineAmount))
            return false;
    return true;
}

bool ValidateExtraFields(const StockDocument& doc, CheckFault* fault)
{
    for (int i = 0; i < doc.extras.size(); ++i) {
        const ExtraFieldValue& x = doc.extras.at(i);
        const QString code = x.valid.trimmed();
        QString message;
        if (code == u"1" && x.value.trimmed().isEmpty())
            message = QStringLiteral("Blank Value is not allowded.");
        else if (code == u"2" && text::val(x.value) < 0)
            message = doc.rules.extraBelowZeroMessage;
        else if (code == u"3" && text::val(x.value) <= 0)
            message = QStringLiteral("Value can not be Less than or equal to zero or blank.");
        if (!message.isEmpty()) {
            ShowMessage(message, MsgOkOnly | MsgInformation, QStringLiteral("Validation Message"));
            if (fault)
                *fault = {QStringLiteral("fgExtra"), i + 1, 2};
            return false;
        }
    }
    if (fault)
        *fault = {};
    return true;
}

namespace {

// A new document: its key and number (the next of its series when another workstation took the
// one proposed). An edit: the document as it was read, and its stored number.
SaveResult checksStep(StockSave& s)
{
    StockDocument& d = s.doc;
    const Books& ctx = s.ctx;
    db::RowWriter& w = s.w;
    if (d.isNew) {
        d.spId = w.key(QStringLiteral("SP"), QStringLiteral("SPId"));
        d.sf1Id = d.mdlDefMId = d.lnkTrn1Id = 0;
        s.number = TypedDocNo(d.docNo);
        if (const SaveResult typed = CheckNewDocNo(s.number); !typed.saved())
            return typed; // refused as typed, never replaced by the series' next
        // Over the whole shared series when the kind has one: two kinds never store one number.
        db::Error e;
        const qint64 taken = NumberHeldBy(ctx.year, ctx.newId, ctx.oldId, d.series.isEmpty() ? QList<int>{d.docId} : d.series,
                                          d.docPref, double(s.number), &e);
        if (e)
            w.fail(e);
        if (w.ok() && taken > 0) {
            s.number = NextDocNo(ctx.year, ctx.newId, ctx.oldId, d.series, d.docId, d.docPref, &e);
            if (e)
                w.fail(e);
            d.docNo = QString::number(s.number);
        }
        if (!w.ok())
            return {};
        return CheckNewDocNo(s.number); // the successor of a full series
    }
    db::Error e;
    const auto stored = ctx.year.one(QStringLiteral("SELECT DocNo, DocDate, Act1Id FROM SP WHERE SPId = ?"), {d.spId}, &e);
    if (e)
        return ReportStockSaveError(d, e);
    if (d.spId <= 0 || !stored) {
        ShowMessage(QStringLiteral("Can't save. Somebody else has deleted this record."), MsgExclamation);
        return SaveResult::refused();
    }
    if (const SaveResult same = CheckDocumentAsRead(d, ctx, kSaveError); !same.saved())
        return same;
    if (const SaveResult source = checkDrawnSource(d, ctx, *stored); !source.saved())
        return source;
    s.number = stored->toInt(QStringLiteral("DocNo"));
    return {};
}

// The header SP and the stock header SF1.
SaveResult headerStep(StockSave& s)
{
    StockDocument& d = s.doc;
    const Books& ctx = s.ctx;
    db::RowWriter& w = s.w;
    if (d.isNew) {
        w.insert(QStringLiteral("SP"), stockrows::SP(d.spId, d.docPref, s.number).add(spRow(d, ctx, s.grpId)));
    } else {
        w.update(QStringLiteral("SP"), spRow(d, ctx, s.grpId), QStringLiteral("SPId"), d.spId);
    }
    const db::Columns sf1 = stockrows::SF1(ctx, {d.docId, isoOrNull(d.docDate), d.partyId});
    if (d.sf1Id > 0 && idOf(w.scalar(QStringLiteral("SELECT SF1Id FROM SF1 WHERE SF1Id = ?"), {d.sf1Id})) > 0) {
        w.update(QStringLiteral("SF1"), sf1, QStringLiteral("SF1Id"), d.sf1Id);
    } else {
        d.sf1Id = w.key(QStringLiteral("SF1"), QStringLiteral("SF1Id"));
        w.insert(QStringLiteral("SF1"), stockrows::SF1Number(d.sf1Id, d.docPref, s.number).add(sf1));
    }
    return {};
}

// Offers: one per link whose base is the kind, rewritten in place, its lines written anew by
// "lines". An offer of a link that no longer has this kind as base is left as it was.
SaveResult offersStep(StockSave& s)
{
    const StockDocument& d = s.doc;
    const Books& ctx = s.ctx;
    db::RowWriter& w = s.w;
    for (qint64 def : s.definitions) {
        const qint64 offer = WriteOffer(w, ctx, def, {d.spId, d.sf1Id, d.docId, d.docPref, s.number, isoOrNull(d.docDate),
                                                      s.grpId, d.partyId, netOf(d)});
        if (!w.ok())
            return {};
        s.offers << offer;
    }
    return {};
}

// The consumption head of a document drawn from a link, an edit's earlier draw taken back, and
// what the lines draw checked against what their sources still offer.
SaveResult consumptionStep(StockSave& s)
{
    StockDocument& d = s.doc;
    const Books& ctx = s.ctx;
    db::RowWriter& w = s.w;
    if (s.linked()) {
        const db::Columns row{
            {QStringLiteral("NewID"), ctx.newId},   {QStringLiteral("OldId"), ctx.oldId},
            {QStringLiteral("AgQDefId"), d.agQDefId}, {QStringLiteral("LocId"), ctx.locId},
            {QStringLiteral("DocType"), QStringLiteral("1")}, {QStringLiteral("TrnId"), d.spId},
            {QStringLiteral("DocId"), d.docId},     {QStringLiteral("DocPref"), d.docPref},
            {QStringLiteral("DocNo"), s.number},    {QStringLiteral("DocDate"), isoOrNull(d.docDate)},
            {QStringLiteral("GrpId"), s.grpId},     {QStringLiteral("ActId"), d.partyId},
            {QStringLiteral("DocAmt"), netOf(d)},   {QStringLiteral("LnkTrn1Ext"), QString()},
            {QStringLiteral("Carried"), 0},         {QStringLiteral("UserId"), ctx.userId}};
        if (d.lnkTrn1Id > 0
            && idOf(w.scalar(QStringLiteral("SELECT LnkTrn1Id FROM LnkTrn1 WHERE LnkTrn1Id = ?"), {d.lnkTrn1Id})) > 0) {
            w.update(QStringLiteral("LnkTrn1"), row, QStringLiteral("LnkTrn1Id"), d.lnkTrn1Id);
        } else {
            d.lnkTrn1Id = w.key(QStringLiteral("LnkTrn1"), QStringLiteral("LnkTrn1Id"));
            w.insert(QStringLiteral("LnkTrn1"), db::Columns{{QStringLiteral("LnkTrn1Id"), d.lnkTrn1Id}}.add(row));
        }
    }
    // The earlier draw is written anew by "link lines"; until then it is offered again.
    if (!d.isNew && d.lnkTrn1Id > 0) {
        w.exec(QStringLiteral("DELETE FROM LnkTrn3 WHERE LnkTrn1Id = ?"), {d.lnkTrn1Id});
        w.exec(QStringLiteral("DELETE FROM LnkTrn2 WHERE LnkTrn1Id = ?"), {d.lnkTrn1Id});
    }
    if (s.linked() && w.ok())
        return checkLinkedQuantities(d, ctx);
    return {};
}

// The lines, their stock lines and the lines of the document's offers.
SaveResult linesStep(StockSave& s)
{
    const StockDocument& d = s.doc;
    const Books& ctx = s.ctx;
    db::RowWriter& w = s.w;
    if (!d.isNew) {
        w.exec(QStringLiteral("DELETE FROM SPDet WHERE SPId = ?"), {d.spId});
        w.exec(QStringLiteral("DELETE FROM SF2 WHERE SF1Id = ?"), {d.sf1Id});
    }
    for (int i = 0; i < d.lines.size() && w.ok(); ++i) {
        const StockLine& l = d.lines.at(i);
        const double moved = movingQty(l, d.rules);
        const double rate = rateOf(l, d.rules);
        const db::Columns figures{
                  {QStringLiteral("PrdId"), l.prdId},
                  {QStringLiteral("Qty"), l.qty}, {QStringLiteral("UnitId"), l.unitId}, {QStringLiteral("Rate"), rate},
                  {QStringLiteral("Disc1Rate"), 0}, {QStringLiteral("Disc1Val"), 0}, {QStringLiteral("Disc2Rate"), 0},
                  {QStringLiteral("Disc2Val"), 0}, {QStringLiteral("ExRate"), 0}, {QStringLiteral("ExPUnit"), 0},
                  {QStringLiteral("RgEntNo"), l.dispatch.removalReason}, {QStringLiteral("RgPgNo"), QString()},
                  {QStringLiteral("PrdExt3"), l.dispatch.remark}, {QStringLiteral("PrdExt4"), QString()},
                  {QStringLiteral("PrdExt5"), QString()}, {QStringLiteral("Qty1"), l.qty1}, {QStringLiteral("Qty2"), l.qty2},
                  {QStringLiteral("Qty3"), l.qty3}, {QStringLiteral("Qty4"), 0}, {QStringLiteral("PackId"), l.dispatch.packId},
                  {QStringLiteral("ArtNo"), l.dispatch.artNo}};
        w.insert(QStringLiteral("SPDet"), stockrows::SPDet(w, d.spId, l.srNo).add(figures));
        w.insert(QStringLiteral("SF2"), stockrows::SF2(w, {d.sf1Id, l.srNo, l.prdId, moved,
                                                                 d.rules.stockLineUnit ? l.unitId : 0, rate})
                                            .add(stockrows::SF2Head(ctx, d.docId, isoOrNull(d.docDate))));
        // The offered amount is amountOf's: the moving quantity times the rate, two decimals.
        for (qint64 offer : s.offers)
            w.insert(QStringLiteral("LnkNew2"), stockrows::LnkNew2(w, {offer, i + 1, l.prdId, moved, rate, l.dispatch.remark}));
    }
    return {};
}

// What a linked document's lines drew: one LnkTrn2 per source offer (a copy of its LnkNew1 row)
// and one LnkTrn3 per line.
SaveResult linkLinesStep(StockSave& s)
{
    if (!s.linked())
        return {};
    const StockDocument& d = s.doc;
    const Books& ctx = s.ctx;
    db::RowWriter& w = s.w;
    QHash<qint64, qint64> sourceRows; // source offer -> its LnkTrn2 row in this save
    for (int i = 0; i < d.lines.size() && w.ok(); ++i) {
        const StockLine& l = d.lines.at(i);
        qint64 source = sourceRows.value(l.sourceOfferId);
        if (source == 0) {
            db::Error e;
            const auto src = ctx.year.one(QStringLiteral("SELECT * FROM LnkNew1 WHERE LnkNew1Id = ?"), {l.sourceOfferId}, &e);
            if (e) {
                w.fail(e);
                break;
            }
            if (!src) {
                ShowMessage(QStringLiteral("Can't Save. Some problem occured while saving."), MsgInformation,
                            QStringLiteral("Save Error"));
                return SaveResult::refused();
            }
            source = w.key(QStringLiteral("LnkTrn2"), QStringLiteral("LnkTrn2Id"));
            db::Columns row{{QStringLiteral("LnkTrn2Id"), source},
                            {QStringLiteral("LnkTrn1Id"), d.lnkTrn1Id},
                            {QStringLiteral("NewID"), ctx.newId},
                            {QStringLiteral("OldId"), ctx.oldId}};
            for (const char* c : {"AgQDefId", "LocId", "DocType", "TrnId", "SF1Id", "DocId", "DocPref", "DocNo",
                                  "DocDate", "GrpId", "ActId", "DocAmt"})
                row.add(QString::fromLatin1(c), src->value(QString::fromLatin1(c)));
            row.add(QStringLiteral("LnkTrn2Ext"), QString()).add(QStringLiteral("UserId"), src->value(QStringLiteral("UserId")));
            w.insert(QStringLiteral("LnkTrn2"), row);
            sourceRows.insert(l.sourceOfferId, source);
        }
        w.insert(QStringLiteral("LnkTrn3"),
                 {{QStringLiteral("LnkTrn3Id"), w.key(QStringLiteral("LnkTrn3"), QStringLiteral("LnkTrn3Id"))},
                  {QStringLiteral("LnkTrn2Id"), source}, {QStringLiteral("LnkTrn1Id"), d.lnkTrn1Id},
                  {QStringLiteral("SrNo"), i + 1}, {QStringLiteral("PrdId"), l.prdId},
                  {QStringLiteral("Qty"), consumedQty(l, d.rules)}, {QStringLiteral("Rate"), rateOf(l, d.rules)},
                  {QStringLiteral("Amt"), text::roundHalfAway(consumedQty(l, d.rules) * rateOf(l, d.rules), 2)},
                  {QStringLiteral("LnkTrn3Ext"), l.dispatch.remark}});
    }
    return {};
}

// The kind's extra fields, empty values included.
SaveResult extraFieldsStep(StockSave& s)
{
    const StockDocument& d = s.doc;
    db::RowWriter& w = s.w;
    if (!d.isNew)
        w.exec(QStringLiteral("DELETE FROM SpFldDet WHERE SpFldDocType = '1' AND SpId = ?"), {d.spId});
    for (const ExtraFieldValue& x : d.extras)
        w.insert(QStringLiteral("SpFldDet"), stockrows::SpFldDet(w, d.spId, x.fieldId, x.value));
    return {};
}

// The engine tie of the header and the stock header.
SaveResult tiesStep(StockSave& s)
{
    StockDocument& d = s.doc;
    db::RowWriter& w = s.w;
    const db::Columns tie = stockrows::MdlsDefM(s.ctx, d.spId, d.docDate, 2, d.sf1Id);
    if (d.mdlDefMId > 0
        && idOf(w.scalar(QStringLiteral("SELECT MdlDefMId FROM MdlsDefM WHERE MdlDefMId = ?"), {d.mdlDefMId})) > 0) {
        w.update(QStringLiteral("MdlsDefM"), tie, QStringLiteral("MdlDefMId"), d.mdlDefMId);
    } else {
        d.mdlDefMId = w.key(QStringLiteral("MdlsDefM"), QStringLiteral("MdlDefMId"));
        w.insert(QStringLiteral("MdlsDefM"), db::Columns{{QStringLiteral("MdlDefMId"), d.mdlDefMId}}.add(tie));
    }
    return {};
}

WriterSteps makeStockWriterSteps()
{
    WriterSteps steps;
    steps.add(stepname::Checks, checksStep)
        .add(stepname::Header, headerStep)
        .add(stepname::Offers, offersStep)
        .add(stepname::Consumption, consumptionStep)
        .add(stepname::Lines, linesStep)
        .add(stepname::LinkLines, linkLinesStep)
        .add(stepname::ExtraFields, extraFieldsStep)
        .add(stepname::Ties, tiesStep);
    return steps;
}

} // namespace

qint64 WriteOffer(db::RowWriter& w, const Books& ctx, qint64 agQDefId, const OfferedDocument& d)
{
    if (!w.ok())
        return 0;
    const QString today = text::toIso(ctx.today);
    db::Columns row{
        {QStringLiteral("NewID"), ctx.newId},       {QStringLiteral("OldId"), ctx.oldId},
        {QStringLiteral("AgQDefId"), agQDefId},     {QStringLiteral("LocId"), ctx.locId},
        {QStringLiteral("DocType"), d.docType},     {QStringLiteral("TrnId"), d.spId},
        {QStringLiteral("SF1Id"), d.sf1Id},         {QStringLiteral("DocId"), d.docId},
        {QStringLiteral("DocPref"), d.docPref},     {QStringLiteral("DocNo"), d.docNo},
        {QStringLiteral("DocDate"), d.docDate},     {QStringLiteral("GrpId"), d.grpId},
        {QStringLiteral("ActId"), d.partyId},       {QStringLiteral("DocAmt"), d.docAmt},
        {QStringLiteral("LnkNew1Ext"), QString()},  {QStringLiteral("Carried"), 0}};
    if (d.writeUser)
        row.add(QStringLiteral("UserId"), ctx.userId);
    row.add(QStringLiteral("LnkNew1FrDt"), d.validFrom.isNull() ? QVariant(today) : d.validFrom)
        .add(QStringLiteral("LnkNew1ToDt"), d.validTo.isNull() ? QVariant(today) : d.validTo);
    // Found by its document: the unary plus keeps SQLite off the index of a link's offers, which
    // would walk every offer of the link.
    qint64 offer = 0;
    {
        db::Statement st(ctx.year, "SELECT LnkNew1Id FROM LnkNew1 WHERE TrnId = ?1 AND DocType = ?5 AND AgQDefId = ?2 "
                                   "AND +NewId = ?3 AND +OldId = ?4", db::Statement::keepPrepared);
        st.bind(1, d.spId);
        st.bind(2, agQDefId);
        st.bind(3, ctx.newId);
        st.bind(4, ctx.oldId);
        st.bind(5, d.docType);
        if (st.step())
            offer = st.int64(0);
        if (!st.ok()) {
            w.fail(st.error());
            return 0;
        }
    }
    if (offer > 0) {
        w.update(QStringLiteral("LnkNew1"), row, QStringLiteral("LnkNew1Id"), offer);
    } else {
        offer = w.key(QStringLiteral("LnkNew1"), QStringLiteral("LnkNew1Id"));
        w.insert(QStringLiteral("LnkNew1"), db::Columns{{QStringLiteral("LnkNew1Id"), offer}}.add(row));
    }
    if (w.ok()) {
        db::Statement st(ctx.year, "DELETE FROM LnkNew2 WHERE LnkNew1Id = ?1", db::Statement::keepPrepared);
        st.bind(1, offer);
        st.step();
        if (!st.ok())
            w.fail(st.error());
    }
    return w.ok() ? offer : 0;
}

const WriterSteps& StockWriterSteps()
{
    static const WriterSteps steps = makeStockWriterSteps();
    return steps;
}

SaveResult SaveStockDocument(StockDocument& doc, const Books& ctx)
{
    return SaveStockDocumentWith(doc, ctx, doc.rules.writerSteps ? *doc.rules.writerSteps : StockWriterSteps());
}

SaveResult SaveStockDocumentWith(StockDocument& doc, const Books& ctx, const WriterSteps& steps)
{
    if (!InTransaction(ctx.year))
        return NoTransaction(kSaveError);
    // Steps put together around a step they lack would save without it.
    if (!steps.missedAnchors().isEmpty())
        return ReportStockSaveError(doc, {-1, QStringLiteral("The save names the step \"%1\", which its writer steps lack.")
                                                  .arg(steps.missedAnchors().join(QStringLiteral("\", \"")))});
    StockDocument d = doc; // the caller's copy changes only when everything is written
    // A line whose product reads as 0 would be stock of nothing: the save stops.
    for (const StockLine& l : d.lines)
        if (l.prdId <= 0)
            return ReportStockSaveError(d, {-1, QStringLiteral("Line %1 has no product.").arg(l.srNo)});

    db::RowWriter w(ctx.year);
    StockSave s{d, ctx, w};
    // What the masters file tells, read in one snapshot: the records named, the party's group and
    // the links whose base is the kind.
    db::Transaction mastersRead(ctx.masters, db::Transaction::Deferred);
    if (!mastersRead.active())
        return ReportStockSaveError(d, mastersRead.error());
    if (const SaveResult named = checkRecordsNamed(d, ctx, &s.decimals); !named.saved())
        return named;
    db::Error me;
    // A record in the party's place that is not an account belongs to no account group.
    s.grpId = d.rules.party ? 0 : AccountGroupId(ctx.masters, d.partyId, &me);
    if (!me)
        s.definitions = LinkDefinitionsFrom(ctx.masters, ctx.newId, d.docId, &me);
    if (me)
        return ReportStockSaveError(d, me);

    for (const WriterSteps::Step& step : steps.steps()) {
        const SaveResult r = step.run(s);
        if (!w.ok())
            return ReportStockSaveError(d, w.error());
        if (!r.saved())
            return r;
    }
    // The snapshot only read, but a workstation left inside it could start no later save.
    if (!mastersRead.rollback())
        return ReportStockSaveError(d, mastersRead.error());
    d.docNo = QString::number(s.number);
    doc = d;
    return {};
}

bool LoadStockDocument(qint64 spId, StockDocument& doc, const Books& ctx, db::Error* error)
{
    db::Error e;
    auto done = [&](bool ok) {
        if (error)
            *error = e;
        return ok;
    };
    db::Transaction read(ctx.year, db::Transaction::Deferred); // one snapshot of the year file
    const auto sp = ctx.year.one(QStringLiteral("SELECT * FROM SP WHERE SPId = ?"), {spId}, &e);
    if (e || !sp)
        return done(false);
    StockDocument d;
    d.docId = int(sp->toInt(QStringLiteral("DocId")));
    d.isNew = false;
    d.spId = spId;
    d.agQDefId = doc.agQDefId; // the last Load From Link's choice stays
    d.mdlDefMId = idOf(ctx.year.scalar(QStringLiteral("SELECT MdlDefMId FROM MdlsDefM WHERE MdlId = 19 AND EngnId = 2 "
                                                      "AND MdlFrTrnId = ? ORDER BY MdlDefMId LIMIT 1"),
                                       {spId}, &e));
    if (!e && d.mdlDefMId)
        d.sf1Id = idOf(ctx.year.scalar(QStringLiteral("SELECT EngnFrTrnId FROM MdlsDefM WHERE MdlDefMId = ?"),
                                       {d.mdlDefMId}, &e));
    if (!e)
        d.lnkTrn1Id = idOf(ctx.year.scalar(QStringLiteral("SELECT LnkTrn1Id FROM LnkTrn1 WHERE DocType = '1' AND TrnId = ? "
                                                          "ORDER BY LnkTrn1Id LIMIT 1"),
                                           {spId}, &e));
    if (e)
        return done(false);
    d.docPref = sp->text(QStringLiteral("DocPref"));
    d.docNo = sp->isNull(QStringLiteral("DocNo")) ? QString() : QString::number(sp->toInt(QStringLiteral("DocNo")));
    d.docDate = text::fromIso(sp->text(QStringLiteral("DocDate")));
    d.partyId = sp->toInt(QStringLiteral("Act1Id"));
    d.dcNo = sp->text(QStringLiteral("DCNo"));
    d.dcDate = text::fromIso(sp->text(QStringLiteral("DCDate")));
    d.poNo = sp->text(QStringLiteral("PONo"));
    d.poDate = text::fromIso(sp->text(QStringLiteral("PODate")));
    d.lrNo = sp->text(QStringLiteral("LRNo"));
    d.lrDate = text::fromIso(sp->text(QStringLiteral("LRDate")));
    d.vehNo = sp->text(QStringLiteral("VehNo"));
    d.tptName = sp->text(QStringLiteral("TPTName"));
    d.docRmk = sp->text(QStringLiteral("DocRmk"));
    d.billNo = sp->text(QStringLiteral("BillNo"));
    d.billDate = text::fromIso(sp->text(QStringLiteral("BillDate")));
    d.issTime = sp->text(QStringLiteral("IssTime"));
    d.sttsId = sp->text(QStringLiteral("SttsId"));
    for (int i = 0; i < sp->count(); ++i)
        d.asRead.values << sp->value(i);
    d.asRead.table = QStringLiteral("SP");
    d.asRead.keyColumn = QStringLiteral("SPId");
    d.asRead.key = spId;

    const auto lines = ctx.year.all(QStringLiteral("SELECT SrNo, PrdId, Qty, UnitId, Qty1, Qty2, Qty3, Rate, PackId, ArtNo, PrdExt3, RgEntNo FROM SPDet "
                                                   "WHERE SPId = ? ORDER BY SrNo, SPDetId"),
                                    {spId}, &e);
    if (!e)
        d.linesAsRead = linesOf(ctx.year, spId, &e);
    if (e)
        return done(false);
    // The products and units of the lines, read at once from the masters file.
    QList<qint64> prdIds, unitIds;
    for (const db::Row& r : lines) {
        prdIds << r.toInt(QStringLiteral("PrdId"));
        unitIds << r.toInt(QStringLiteral("UnitId"));
    }
    QHash<qint64, db::Row> products;
    QHash<qint64, QString> units;
    QHash<qint64, QString> packs;
    if (!lines.isEmpty()) {
        for (const db::Row& r : ctx.masters.all(QStringLiteral("SELECT PrdId, PrdCode, PrdName, substr(PrdExt1, 3, 1) AS Dec "
                                                               "FROM PrdMst WHERE PrdId IN (")
                                                    + db::idList(prdIds) + u')',
                                                {}, &e))
            products.insert(r.toInt(QStringLiteral("PrdId")), r);
        if (!e)
            for (const db::Row& r : ctx.masters.all(QStringLiteral("SELECT UnitId, UnitsName FROM UnitMst WHERE UnitId IN (")
                                                        + db::idList(unitIds) + u')',
                                                    {}, &e))
                units.insert(r.toInt(QStringLiteral("UnitId")), r.text(QStringLiteral("UnitsName")));
        if (!e)
            for (const db::Row& r : ctx.masters.all(QStringLiteral("SELECT TypeId, PackType FROM PackMst"), {}, &e))
                packs.insert(r.toInt(QStringLiteral("TypeId")), r.text(QStringLiteral("PackType")));
        if (e)
            return done(false);
    }
    for (const db::Row& r : lines) {
        StockLine l;
        l.srNo = int(r.toInt(QStringLiteral("SrNo")));
        l.prdId = r.toInt(QStringLiteral("PrdId"));
        l.qty = r.toDouble(QStringLiteral("Qty"));
        l.unitId = r.toInt(QStringLiteral("UnitId"));
        l.qty1 = r.toDouble(QStringLiteral("Qty1"));
        l.qty2 = r.toDouble(QStringLiteral("Qty2"));
        l.qty3 = r.toDouble(QStringLiteral("Qty3"));
        l.rate = r.toDouble(QStringLiteral("Rate"));
        l.dispatch.linkRate = l.rate;
        l.amount = text::roundHalfAway(l.qty * l.rate, 2);
        l.dispatch.packId = r.toInt(QStringLiteral("PackId"));
        l.dispatch.packName = packs.value(l.dispatch.packId);
        l.dispatch.artNo = r.toDouble(QStringLiteral("ArtNo"));
        l.dispatch.remark = r.text(QStringLiteral("PrdExt3"));
        l.dispatch.removalReason = r.text(QStringLiteral("RgEntNo"));
        const auto p = products.constFind(l.prdId);
        if (p != products.constEnd()) {
            l.prdCode = p->text(QStringLiteral("PrdCode"));
            l.prdName = p->text(QStringLiteral("PrdName"));
            l.decimals = int(text::val(p->text(QStringLiteral("Dec"))));
        }
        l.unitName = units.value(l.unitId);
        d.lines << l;
    }

    d.extras = ExtraFieldsOfKind(ctx.masters, ctx.newId, d.docId, &e);
    if (e)
        return done(false);
    QHash<qint64, QString> values;
    for (const db::Row& r : ctx.year.all(QStringLiteral("SELECT SPFldId, SpFldVal FROM SpFldDet WHERE SPId = ? "
                                                        "AND SpFldDocType = '1' ORDER BY SpFldDetId DESC"),
                                         {spId}, &e))
        values.insert(r.toInt(QStringLiteral("SPFldId")), r.text(QStringLiteral("SpFldVal")));
    if (e)
        return done(false);
    for (ExtraFieldValue& x : d.extras)
        x.value = values.value(x.fieldId);
    doc = d;
    return done(true);
}

SaveResult CheckDocumentAsRead(const StockDocument& d, const Books& ctx, const QString& errorPrefix)
{
    if (d.asRead.isEmpty())
        return {};
    const SaveResult same = CheckRowAsRead(ctx.year, d.asRead, errorPrefix);
    if (!same.saved())
        return same;
    // The header may read the same after another save of the same day, or after a change of the
    // rates alone; the lines tell.
    db::Error e;
    const QVariantList lines = linesOf(ctx.year, d.spId, &e);
    if (e)
        return ReportSaveError(errorPrefix, e);
    if (lines != d.linesAsRead)
        return ReportRowChanged();
    return {};
}

SaveResult DeleteStockDocument(const StockDocument& doc, const Books& ctx)
{
    if (!InTransaction(ctx.year))
        return NoTransaction(kDeleteError);
    db::Error e;
    const bool exists = ctx.year.scalar(QStringLiteral("SELECT SPId FROM SP WHERE SPId = ?"), {doc.spId}, &e).isValid();
    if (e)
        return ReportSaveError(kDeleteError, e);
    // Deleted on another workstation meanwhile: gone as this delete wanted, so it ends as a delete.
    // Nothing is deleted by the ids held: its stock header's key may belong to a newer document.
    if (!exists)
        return {};
    if (const SaveResult same = CheckDocumentAsRead(doc, ctx, kDeleteError); !same.saved())
        return same;
    db::RowWriter w(ctx.year);
    w.exec(QStringLiteral("DELETE FROM SPDet WHERE SPId = ?"), {doc.spId});
    w.exec(QStringLiteral("DELETE FROM SP WHERE SPId = ?"), {doc.spId});
    w.exec(QStringLiteral("DELETE FROM SpFldDet WHERE SpFldDocType = '1' AND SPId = ?"), {doc.spId});
    if (doc.sf1Id > 0) {
        w.exec(QStringLiteral("DELETE FROM SF1 WHERE SF1Id = ?"), {doc.sf1Id});
        w.exec(QStringLiteral("DELETE FROM SF2 WHERE SF1Id = ?"), {doc.sf1Id});
    }
    w.exec(QStringLiteral("DELETE FROM MdlsDefM WHERE MdlId = 19 AND EngnId = 2 AND MdlFrTrnId = ?"), {doc.spId});
    // Every offer of the document goes, also one of a link that no longer has the kind as base.
    const QString offers = QStringLiteral("SELECT LnkNew1Id FROM LnkNew1 WHERE DocType = '1' AND TrnId = ? "
                                          "AND NewId = ? AND OldId = ?");
    w.exec(QStringLiteral("DELETE FROM LnkNew2 WHERE LnkNew1Id IN (") + offers + u')', {doc.spId, ctx.newId, ctx.oldId});
    w.exec(QStringLiteral("DELETE FROM LnkNew1 WHERE LnkNew1Id IN (") + offers + u')', {doc.spId, ctx.newId, ctx.oldId});
    if (doc.sttsId == u"2") {
        const QString heads = QStringLiteral("SELECT LnkTrn1Id FROM LnkTrn1 WHERE DocType = '1' AND TrnId = ?");
        w.exec(QStringLiteral("DELETE FROM LnkTrn3 WHERE LnkTrn1Id IN (") + heads + u')', {doc.spId});
        w.exec(QStringLiteral("DELETE FROM LnkTrn2 WHERE LnkTrn1Id IN (") + heads + u')', {doc.spId});
        w.exec(QStringLiteral("DELETE FROM LnkTrn1 WHERE DocType = '1' AND TrnId = ?"), {doc.spId});
    }
    if (!w.ok())
        return ReportSaveError(kDeleteError, w.error());
    return {};
}

SaveResult ReportStockSaveError(const StockDocument& doc, const db::Error& e)
{
    if (!doc.rules.reportSaveError)
        return ReportSaveError(kSaveError, e);
    doc.rules.reportSaveError(e, doc);
    return SaveResult::failed(e);
}
