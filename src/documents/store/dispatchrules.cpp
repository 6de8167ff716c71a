/*
 * Holds the numeric rules behind the dispatch grid and the save's stock test. The commit functions
 * take a typed value and change a DispatchAmounts only when they accept it; refusals go through
 * ShowMessage. CommitIssueQty, for one line, and CheckIssuedStock, for the whole note, both use
 * the figure from IssuableStock. The company's stock-control digit, read by LoadStockSettings and
 * mapped by StockControlOf, decides whether a short quantity is refused, asked about or let pass.
 */
#include "documents/store/dispatchrules.h"

#include "core/messages.h"
#include "core/queries.h"
#include "core/stock.h"
#include "core/stockcommon.h"
#include "documents/store/gridrules.h"
#include "masters/lookup.h"
#include "platform/text/values.h"

#include <cmath>

namespace {

const QString StockTitle = QStringLiteral("Stock control message");
const QString StockText = QStringLiteral("The quantity you are issueing is more than balance Quantity ");

// A typed value that is no number (infinite, not a number) is refused like one of 0.
bool refused(double typed)
{
    // isfinite is needed because NaN <= 0 is false, so without it a typed NaN would pass as a
    // positive number.
    return !std::isfinite(typed) || typed <= 0;
}

// Two decimals, as the cells show rates, amounts and the stock figure.
double twoDecimals(double v)
{
    return text::roundHalfAway(v, 2);
}

} // namespace

int LoadStockSettings(const db::Connection& sys, int newId, bool* failed)
{
    db::Error e;
    const auto options = ReadCompanyOptions(sys, newId, &e);
    if (e)
        ShowValueError(e);
    if (failed)
        *failed = e.isSet();
    // A failed read returns 1, which StockControlOf maps to Refuse. A company with no options
    // returns 0, which tests nothing.
    if (e)
        return 1;
    return options ? options->stockControl : 0;
}

StockControl StockControlOf(int stkCtrl)
{
    return stkCtrl == 1 ? StockControl::Refuse : stkCtrl == 2 ? StockControl::Ask : StockControl::None;
}

double IssuableStock(const IssueCheck& c, bool* failed)
{
    bool bad = false;
    double s = GetOpenCloseStock(c.books, c.date, c.date, c.prdId, QStringLiteral("Cl"), &bad);
    // A new note (storedId 0) adds nothing back. A failed stock read skips the second query and
    // leaves failed set.
    if (!bad && c.storedId > 0) {
        // What the stored note issued of the product up to the date is in the stock figure already;
        // the clerk may issue it again.
        const QVariant own = GetValue(
            c.books.year,
            QStringLiteral("SELECT SUM(SF2.Qty) FROM SF2 CROSS JOIN SF1 ON SF1.SF1Id = SF2.SF1Id "
                           "WHERE SF2.PrdId = ? AND SF1.DocDate <= ? AND SF1.NewID = ? AND SF1.OldId = ? "
                           "AND SF1.DocId IN (%1) AND SF1.SF1Id IN (SELECT EngnFrTrnId FROM MdlsDefM "
                           "WHERE MdlId = 19 AND EngnId = 2 AND MdlFrTrnId = ?)")
                .arg(stockdetail::kindList(stockkinds::issues())),
            {c.prdId, text::toIso(c.date), c.books.newId, c.books.oldId, c.storedId}, &bad);
        s += NumValue(own);
    }
    if (failed)
        *failed = bad;
    return QtyValue(s, c.decimals);
}

bool CommitIssueQty(DispatchAmounts& line, double typed, const IssueCheck& check)
{
    const double q = typed;
    if (refused(q))
        return false;
    if (check.control != StockControl::None) {
        bool failed = false;
        const double s = QtyValue(IssuableStock(check, &failed) - check.otherLines, check.decimals);
        if (failed)
            return false;
        if (s < q) {
            const QString figure = FormatDecimal(s, check.decimals);
            if (check.control == StockControl::Refuse) {
                ShowMessage(StockText + figure, MsgInformation, StockTitle);
                return false;
            }
            if (ShowMessage(StockText + figure + u'\r' + check.question, MsgYesNo | MsgQuestion,
                            StockTitle)
                != MsgYes)
                return false;
        }
    }
    // The link balance is checked after the stock test, so a Yes to the stock question still meets
    // it.
    if (check.fromLink && StockQty(check.linkBalance) < StockQty(q)) {
        ShowMessage(QStringLiteral("Quantity can not be more than balance quantity."), MsgInformation,
                    QStringLiteral("Validation Message"));
        return false;
    }
    line.qty = q;
    // The amount is rounded, while the quantity is kept as typed.
    line.amount = twoDecimals(q * line.rate);
    return true;
}

SaveResult CheckIssuedStock(const StockDocument& doc, const Books& ctx, const QHash<qint64, int>& decimals)
{
    const IssueStock rule = doc.rules.issueStock;
    // Untested kinds pass. BySetting kinds test only when the company's setting is Refuse; Ask and
    // None keep what the grid let pass.
    if (rule == IssueStock::Untested)
        return {};
    if (rule == IssueStock::BySetting) {
        bool failed = false;
        const StockControl control = StockControlOf(LoadStockSettings(ctx.system, ctx.newId, &failed));
        if (failed)
            return SaveResult::refused(QStringLiteral("Fg")); // reported where it failed
        if (control != StockControl::Refuse)
            return {};
    }
    QList<qint64> products; // in the order of their first line
    QHash<qint64, double> issued;
    QHash<qint64, int> first; // the product's first line
    for (int i = 0; i < doc.lines.size(); ++i) {
        const StockLine& l = doc.lines[i];
        if (!issued.contains(l.prdId)) {
            products << l.prdId;
            first.insert(l.prdId, i);
        }
        issued[l.prdId] += l.qty;
    }
    IssueCheck check;
    check.books = ctx;
    check.date = doc.docDate;
    check.storedId = doc.isNew ? 0 : doc.spId;
    for (qint64 prdId : products) {
        // A product missing from decimals gets 0 places through QHash::value's default.
        const int places = decimals.value(prdId);
        check.prdId = prdId;
        check.decimals = places;
        bool failed = false;
        const double stock = IssuableStock(check, &failed);
        if (failed)
            return SaveResult::refused(QStringLiteral("Fg")); // reported where it failed
        // The first short product stops the save, and later products are not tested.
        if (QtyValue(issued.value(prdId), places) > QtyValue(stock, places)) {
            // At the save the clerk is on no line: the product and its first line are named.
            const int at = first.value(prdId);
            const StockLine& line = doc.lines[at];
            QString name = line.prdName.trimmed();
            if (name.isEmpty())
                name = GetValue(ctx.masters, QStringLiteral("SELECT PrdName FROM PrdMst WHERE PrdId = ?"), {prdId}).toString();
            // The stock is named with no decimals here. The line is named by its serial number, or
            // else by its position counted from 1.
            ShowMessage(StockText + FormatDecimal(stock, 0) + u'\r'
                            + QStringLiteral("Product: %1 (line %2)").arg(name).arg(line.srNo > 0 ? line.srNo : at + 1),
                        MsgInformation, StockTitle);
            return SaveResult::refused(QStringLiteral("Fg"));
        }
    }
    return {};
}

bool CommitRate(DispatchAmounts& line, double typed)
{
    if (refused(typed))
        return false;
    // The amount uses the typed rate before it is rounded.
    line.amount = twoDecimals(typed * line.qty);
    line.rate = twoDecimals(typed);
    return true;
}

bool CommitAmount(DispatchAmounts& line, double typed)
{
    if (refused(typed) || refused(line.qty))
        return false;
    // Because the rate is derived, rate x quantity need not give the amount back. Amount 10 on
    // quantity 3 keeps the amount at 10.00 and the rate at 3.33, which times 3 is 9.99.
    line.rate = twoDecimals(typed / line.qty);
    line.amount = twoDecimals(typed);
    return true;
}

bool ValidateDispatchRow(const DispatchRow& row, bool amountRule, bool fromLink)
{
    if (!row.hasProduct)
        return true;
    const QString title = QStringLiteral("Validation message");
    if (refused(amountRule ? row.amount : row.qty)) {
        ShowMessage(amountRule ? QStringLiteral("Amount should not be zero.") : QStringLiteral("Quantity should not be zero."),
                    MsgInformation, title);
        return false;
    }
    // The rate is compared exactly with the link's rate, so any difference asks for a remark.
    if (fromLink && row.rate != row.linkRate && row.remark.isEmpty()) {
        ShowMessage(QStringLiteral("Please enter the remark."), MsgInformation, QStringLiteral("Validation Message"));
        return false;
    }
    return true;
}

qint64 PackTypeId(const db::Connection& masters, const QString& text)
{
    // The name goes in as typed: blanks around it find nothing.
    const qint64 id = qint64(NumValue(GetValue(
        masters, QStringLiteral("SELECT TypeId FROM PackMst WHERE TRIM(PackType) = ? COLLATE NOCASE ORDER BY TypeId"),
        {text})));
    // A name that is not found gives an id below 1 and the message. When several names match, the
    // lowest TypeId is taken.
    if (id < 1)
        ShowMessage(QStringLiteral("Packing Method does not found in Packing Master"), MsgInformation,
                    QStringLiteral("Validation Message"));
    return id;
}

double NetTotal(const QStringList& amounts)
{
    double net = 0;
    for (const QString& a : amounts)
        net += text::val(a);
    // The sum is rounded once, not each cell.
    return twoDecimals(net);
}
