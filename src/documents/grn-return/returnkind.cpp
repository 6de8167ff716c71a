/*
 * Defines the process-return GRN kind and the rules of its second unit. Each line carries a
 * converted quantity in the product's second unit, and a linked line also carries its source's
 * unit system. "2" draws by the converted quantity and any other non-empty value by the accepted
 * one. That drawn quantity is held to the link balance when typed (commitFirstUnit,
 * CommitConvertedQty), when saved (validateReturn), and as the kind's consumed quantity
 * (DrawnQty). WriteSecondUnits writes the second-unit columns after the lines, and LoadSecondUnits
 * reads them back; ProcessReturnLinkedLines draws linked lines by the unit system OfferUnitSystem
 * chooses per offer.
 */
#include "documents/grn-return/returnkind.h"

#include "core/dockinds.h"
#include "core/messages.h"
#include "documents/grn/grnkinds.h"
#include "documents/store/stockstore.h"
#include "documents/store/stockwriter.h"
#include "masters/bom.h"
#include "platform/text/values.h"

#include <QHash>
#include <cmath>

namespace {

constexpr int kProcessReturn = 126;
const QString QtyTitle = QStringLiteral("Validation Message");
const QString OverBalance = QStringLiteral("Quantity can not be more than balance quantity loaded from linked document.");
const QString NoFactor = QStringLiteral("Conversion factor of this product is zero. First quantity can not be converted.");

// Only "2" means the second unit; an empty or any other value draws by the first.
bool secondUnitSystem(const QString& unitSystem) { return unitSystem == u"2"; }

// What a line takes from its source, against its balance, both in the line's decimals.
bool withinBalance(const ReturnQuantities& r)
{
    // A line not drawn from a link has no unit system and no balance to hold.
    if (r.unitSystem.isEmpty())
        return true;
    const double drawn = secondUnitSystem(r.unitSystem) ? r.converted : r.q.accepted;
    // Both sides go through QtyValue at the line's decimals before comparing, so a difference
    // finer than the line keeps does not count as over.
    if (QtyValue(drawn, r.q.decimals) > QtyValue(r.linkBalance, r.q.decimals)) {
        ShowMessage(OverBalance, MsgInformation, QtyTitle);
        return false;
    }
    return true;
}

// A first-unit rule applied to a copy; the converted quantity follows the accepted one; the
// balance holds or nothing changes.
template <class Rule>
bool commitFirstUnit(ReturnQuantities& r, Rule rule)
{
    // Working on a copy leaves r as it was when the rule or the balance refuses.
    ReturnQuantities next = r;
    if (!rule(next.q))
        return false;
    // Recomputed after the rule, so the balance check sees the converted quantity that goes with
    // the new accepted one.
    next.converted = ConvertQty(next.q.accepted, next.factor, next.q.decimals);
    if (!withinBalance(next))
        return false;
    r = next;
    return true;
}

std::shared_ptr<const WriterSteps> returnSteps()
{
    WriterSteps steps = StockWriterSteps();
    // Placed after the lines step, because WriteSecondUnits updates the SPDet rows that step
    // wrote.
    steps.insertAfter(stepname::Lines, stepname::SecondUnit, WriteSecondUnits);
    return std::make_shared<const WriterSteps>(steps);
}

// The store's checks, and each drawn line's drawn quantity against its balance; a line under the
// second unit without a factor has no first-unit quantity to stand on.
bool validateReturn(StockDocument& doc, const Books& ctx, bool strict, CheckFault* fault)
{
    return ValidateStockDocument(doc, ctx, strict, fault, [fault](const StockDocument& d, int index) {
        const StockLine& l = d.lines.at(index);
        // Only linked lines with a unit system are checked here; the rest get the store's checks
        // alone.
        if (l.sourceOfferId <= 0 || l.second.unitSystem.isEmpty())
            return true;
        auto atFault = [&](const QString& text) {
            ShowMessage(text, MsgInformation, QtyTitle);
            if (fault) {
                // Points the form at the grid row; grid rows start at 1, hence index + 1.
                fault->control = QStringLiteral("Fg");
                fault->row = index + 1;
            }
            return false;
        };
        // Checked before the balance: without a factor, the converted quantity has no first-unit
        // quantity to match.
        if (secondUnitSystem(l.second.unitSystem) && l.second.factor == 0)
            return atFault(NoFactor);
        if (QtyValue(DrawnQty(l), l.decimals) > QtyValue(l.linkBalance, l.decimals))
            return atFault(OverBalance);
        return true;
    });
}

DocumentKindSettings makeKind()
{
    DocumentKindSettings s = receiptFamilyKind(QStringLiteral("frmGRNReturn"), kProcessReturn, QStringLiteral("Returnable GRN"));
    s.editAsksPassword = true;
    s.deleteAsksPassword = false;
    s.setsLastDocDate = true;
    // The kind's consumed quantity is the drawn one, in the second or first unit by the line's
    // unit system.
    s.rules.consumedQty = DrawnQty;
    s.rules.validate = validateReturn;
    s.rules.writerSteps = returnSteps();
    s.rules.store = std::shared_ptr<const DocumentStore>(&ProcessReturnStore(), [](const DocumentStore*) {});
    return s;
}

} // namespace

const DocumentKindSettings& processReturnKind()
{
    static const DocumentKindSettings kind = makeKind();
    return kind;
}

double DrawnQty(const StockLine& line)
{
    // Example: a "2" line with converted 12 and accepted 3 draws 12; any other line draws its
    // accepted 3.
    return secondUnitSystem(line.second.unitSystem) ? line.second.qty : line.qty3;
}

const DocumentStore& ProcessReturnStore()
{
    static const DocumentStore store = [] {
        DocumentStore s = SpDocumentStore();
        s.load = [](const Books& ctx, qint64 id, StockDocument& doc, db::Error* error) {
            // Second units are read only after the stock document loads; && stops at the first
            // failure.
            return LoadStockDocument(id, doc, ctx, error) && LoadSecondUnits(ctx, id, doc, error);
        };
        return s;
    }();
    return store;
}

// Each line's converted quantity and second unit, after the store has written the lines: the
// SPDet rows of this save in the order of the lines.
SaveResult WriteSecondUnits(StockSave& s)
{
    db::Error e;
    // SPDetId order is taken as the order in which the lines were just written. Rows and lines are
    // paired by index, and the loop stops at the shorter list or at the first failed write.
    const QList<db::Row> rows = s.ctx.year.all(QStringLiteral("SELECT SPDetId FROM SPDet WHERE SPId = ? ORDER BY SPDetId"),
                                               {s.doc.spId}, &e);
    if (e) {
        // A read failure fails the writer and returns an empty result; the step itself does not
        // refuse.
        s.w.fail(e);
        return {};
    }
    for (int i = 0; i < s.doc.lines.size() && i < rows.size() && s.w.ok(); ++i) {
        const SecondUnitLine& l = s.doc.lines.at(i).second;
        s.w.exec(QStringLiteral("UPDATE SPDet SET Qty5 = ?, Unit2Id = ? WHERE SPDetId = ?"),
                 {l.qty, l.unitId, rows.at(i).toInt(QStringLiteral("SPDetId"))});
    }
    return {};
}

bool LoadSecondUnits(const Books& ctx, qint64 spId, StockDocument& doc, db::Error* error)
{
    db::Error e;
    const QList<db::Row> rows =
        ctx.year.all(QStringLiteral("SELECT Qty5, Unit2Id FROM SPDet WHERE SPId = ? ORDER BY SrNo, SPDetId"), {spId}, &e);
    for (int i = 0; i < doc.lines.size() && i < rows.size() && !e; ++i) {
        StockLine& l = doc.lines[i];
        l.second.qty = rows.at(i).toDouble(QStringLiteral("Qty5"));
        l.second.unitId = rows.at(i).toInt(QStringLiteral("Unit2Id"));
        // The factor is the product's now: an edit converts by it.
        l.second.factor = SecondUnitOf(ctx.masters, l.prdId, &e).factor;
        // The unit name is read only for a stored unit; unit 0 leaves it empty.
        if (!e && l.second.unitId > 0)
            l.second.unitName =
                ctx.masters.scalar(QStringLiteral("SELECT UnitsName FROM UnitMst WHERE UnitId = ?"), {l.second.unitId}, &e)
                    .toString();
    }
    if (e) {
        db::keepFirst(error, e);
        return false;
    }
    return true;
}

QString NoConversionFactorMessage() { return NoFactor; }

Conversion AskToConvert(double factor)
{
    // The factor is shown with up to 15 significant digits.
    const int answer = ShowMessage(QStringLiteral("Do you want to convert first quantity as per conversion factor %1 ?")
                                       .arg(QString::number(factor, 'g', 15)),
                                   MsgYesNo | MsgQuestion, QStringLiteral("Confirmation question"));
    // Any answer but Yes keeps the first-unit quantities and changes only the converted one.
    if (answer != MsgYes)
        return Conversion::No;
    // A zero factor is reported only after Yes, since only then is it divided by.
    if (factor == 0) {
        ShowMessage(NoFactor, MsgInformation, QtyTitle);
        return Conversion::Refused;
    }
    return Conversion::Yes;
}

QString LoadUnitSystem(const Books& ctx)
{
    // Read from the kind's DocSet at the books' location.
    return SettingAt(GetDocSetAtLocation(ctx, kProcessReturn, ctx.locId), 8);
}

QString OfferUnitSystem(const Books& ctx, qint64 lnkNew1Id, const QString& kindUnitSystem, db::Error* error)
{
    db::Error e;
    // The offering stock document's bill, when it was made from one.
    const QVariant bom = ctx.year.scalar(QStringLiteral("SELECT SP.File1Id FROM LnkNew1 JOIN SP ON SP.SPId = LnkNew1.TrnId "
                                                        "WHERE LnkNew1.LnkNew1Id = ? AND LnkNew1.DocType = '1'"),
                                         {lnkNew1Id}, &e);
    // A read error leaves bom1Id at 0, so the bill is not read.
    const qint64 bom1Id = e ? 0 : qint64(text::val(bom.toString()));
    const QString system = bom1Id > 0 && !e ? BillUnitSystem(ctx.masters, bom1Id, &e) : QString();
    if (e) {
        db::keepFirst(error, e);
        return {};
    }
    // Examples: no bill gives "1", and a bill naming "2" gives "2". A bill naming none takes the
    // kind's own when that is "1" or "2", else "1".
    if (bom1Id <= 0)
        return QStringLiteral("1");
    if (!system.isEmpty())
        return system;
    return kindUnitSystem == u"1" || kindUnitSystem == u"2" ? kindUnitSystem : QStringLiteral("1");
}

SecondUnit SecondUnitOf(const db::Connection& masters, qint64 prdId, db::Error* error)
{
    SecondUnit u;
    db::Error e;
    // The LEFT JOIN keeps a product that has no second unit, leaving the unit name empty.
    const auto p = masters.one(QStringLiteral("SELECT PrdMst.Unit2Id, PrdMst.UnitConv, UnitMst.UnitSName FROM PrdMst "
                                              "LEFT JOIN UnitMst ON UnitMst.UnitId = PrdMst.Unit2Id WHERE PrdMst.PrdId = ?"),
                               {prdId}, &e);
    if (e) {
        db::keepFirst(error, e);
        return u;
    }
    // An unknown product gives unit 0, factor 0 and no name.
    if (!p)
        return u;
    u.unitId = qint64(text::val(p->text(QStringLiteral("Unit2Id"))));
    u.factor = text::val(p->text(QStringLiteral("UnitConv")));
    u.unitName = p->text(QStringLiteral("UnitSName"));
    return u;
}

QList<StockLine> ProcessReturnLinkedLines(const Books& ctx, const QList<StockLine>& lines, const QString& kindUnitSystem,
                                          db::Error* error)
{
    QList<StockLine> out;
    QHash<qint64, QString> systems; // source offer -> its unit system
    // Each line is a copy, so the caller's lines are untouched.
    for (StockLine l : lines) {
        db::Error e;
        // The unit system is read once per source offer and reused for that offer's other lines.
        if (!systems.contains(l.sourceOfferId))
            systems.insert(l.sourceOfferId, OfferUnitSystem(ctx, l.sourceOfferId, kindUnitSystem, &e));
        // An error from the offer read skips the product read, and any error ends the drawing with
        // an empty list.
        const SecondUnit u = e ? SecondUnit{} : SecondUnitOf(ctx.masters, l.prdId, &e);
        if (e) {
            db::keepFirst(error, e);
            return {};
        }
        l.second.unitId = u.unitId;
        l.second.unitName = u.unitName;
        l.second.factor = u.factor;
        l.second.unitSystem = systems.value(l.sourceOfferId);
        const double pending = l.linkBalance;
        if (secondUnitSystem(l.second.unitSystem)) {
            // A line with no factor is left out, and the other lines still load.
            if (u.factor == 0) {
                ShowMessage(QStringLiteral("Conversion factor of %1 is zero. It can not be loaded from the linked document.")
                                .arg(l.prdName.trimmed()),
                            MsgInformation, QStringLiteral("Validation Message"));
                continue;
            }
            // The balance is in the second unit. Example: balance 12, factor 4 and 2 decimals give
            // converted 12 and challan, received and accepted 3, with nothing rejected.
            l.second.qty = pending;
            l.qty = l.qty1 = l.qty3 = QtyValue(pending / u.factor, l.decimals);
            l.qty2 = 0;
        } else {
            // Otherwise the first-unit quantities stay as drawn, and only the converted one
            // follows the accepted.
            l.second.qty = ConvertQty(l.qty3, u.factor, l.decimals);
        }
        out << l;
    }
    return out;
}

double ConvertQty(double accepted, double factor, int decimals)
{
    // Example: accepted 2.5 with factor 4 gives 10.
    return QtyValue(accepted * factor, decimals);
}

bool CommitReturnChallanQty(ReturnQuantities& r, double typed)
{
    // The challan quantity is what the processor's challan says; only what is drawn is held.
    return commitFirstUnit(r, [typed](ReceiptQuantities& q) { return CommitChallanQty(q, typed, false, 0); });
}

bool CommitReturnReceivedQty(ReturnQuantities& r, double typed)
{
    return commitFirstUnit(r, [typed](ReceiptQuantities& q) { return CommitReceivedQty(q, typed); });
}

bool CommitReturnRejectedQty(ReturnQuantities& r, double typed)
{
    return commitFirstUnit(r, [typed](ReceiptQuantities& q) { return CommitRejectedQty(q, typed); });
}

bool CommitReturnAcceptedQty(ReturnQuantities& r, double typed)
{
    return commitFirstUnit(r, [typed](ReceiptQuantities& q) { return CommitAcceptedQty(q, typed); });
}

bool CommitConvertedQty(ReturnQuantities& r, double typed)
{
    const double t = QtyValue(typed, r.q.decimals);
    // A non-number, zero or negative converted quantity is refused without a message.
    if (!std::isfinite(t) || t <= 0)
        return false;
    ReturnQuantities next = r;
    next.converted = t;
    const Conversion answer = AskToConvert(r.factor);
    if (answer == Conversion::Refused)
        return false;
    if (answer == Conversion::Yes) {
        // Example: 10 typed with factor 4 and 2 decimals gives 2.5 for challan, received and
        // accepted.
        const double q = QtyValue(t / r.factor, r.q.decimals);
        next.q.challan = next.q.received = next.q.accepted = q;
        next.q.rejected = 0;
    }
    // The balance check uses the converted or the accepted quantity by the line's unit system, so
    // a No answer on a "2" line is still held to its balance.
    if (!withinBalance(next))
        return false;
    r = next;
    return true;
}
