/*
 * Holds the quantity rules of production lines and the reading of their entry settings. A typed
 * quantity must be finite and positive. It then passes the issue-only stock rule and the monthly
 * minimum rule, and the OK quantity and amount are derived from it. Rejected and OK commits each
 * set one and derive the other, keeping their sum at the quantity. Refusals show their message
 * directly, and the softer control settings ask Yes or No instead of refusing.
 */
#include "production/pdnentry.h"

#include "core/dockinds.h"
#include "core/messages.h"
#include "core/queries.h"
#include "core/stock.h"
#include "masters/lookup.h"
#include "platform/text/values.h"

#include <cmath>

namespace {

const QString ValidationTitle = QStringLiteral("Validation message");
const QString QuestionTitle = QStringLiteral("Confirmation question");
const QString StockText = QStringLiteral("The quantity you are issueing is more than balance Quantity ");
const QString MinimumText = QStringLiteral("The quantity you are issueing is more than the minimum qty.");

double twoDecimals(double v)
{
    return text::roundHalfAway(v, 2);
}

int digitAt(const QString& s, int position)
{
    // Positions count from 1. A character past the end, or one that is not a digit, gives 0.
    const QChar c = position <= s.size() ? s.at(position - 1) : QChar();
    return c.isDigit() ? c.digitValue() : 0;
}

// The issue's stock rule; true lets the quantity on.
bool stockAllows(double q, const ProductionQtyCheck& c)
{
    const StockControl control = StockControlOf(c.stkCtrl);
    // Applies only to an issue (179) and only when the stock control setting is not None.
    if (c.docId != 179 || control == StockControl::None)
        return true;
    IssueCheck issue;
    issue.books = c.books;
    issue.date = c.date;
    issue.prdId = c.prdId;
    issue.storedId = c.storedId;
    bool failed = false;
    const double b = IssuableStock(issue, &failed);
    // A failed stock query refuses the quantity without a message.
    if (failed)
        return false;
    // The quantity and balance are compared through StockQty, and an equal figure passes.
    if (StockQty(q) <= StockQty(b))
        return true;
    const QString figure = FormatDecimal(b, 0);
    // The Refuse control only informs; any other control asks, and Yes lets the quantity through.
    if (control == StockControl::Refuse) {
        ShowMessage(StockText + figure, MsgInformation, ValidationTitle);
        return false;
    }
    return ShowMessage(StockText + figure + QStringLiteral("\rDo you want to issue?"), MsgYesNo | MsgQuestion,
                       QuestionTitle)
           == MsgYes;
}

// The monthly minimum-level rule; true lets the quantity on.
bool minimumAllows(double q, const ProductionQtyCheck& c)
{
    // Only minimum-level controls 1 and 3 run this rule: 3 refuses outright and 1 asks.
    if (c.minLvlCtrl != 1 && c.minLvlCtrl != 3)
        return true;
    bool failed = false;
    const double minimum =
        NumValue(GetValue(c.books.masters, QStringLiteral("SELECT PrdMinLevel FROM PrdMst WHERE PrdId = ?"), {c.prdId}, &failed));
    if (failed)
        return false;
    // The month's issues exclude the document being edited (its stored id), so its own saved lines
    // are not counted alongside the typed quantity.
    const double month = MonthIssuedToProduction(c.books, c.prdId, c.date, c.storedId, &failed);
    if (failed)
        return false;
    // Passes while month plus typed stays at or below the minimum. With a minimum of 100, 80
    // already issued and 30 typed, 110 exceeds it and the rule applies.
    if (!(minimum < StockQty(month + q)))
        return true;
    if (c.minLvlCtrl == 3) {
        ShowMessage(MinimumText, MsgInformation, QStringLiteral("Quantity control message"));
        return false;
    }
    return ShowMessage(MinimumText + QStringLiteral(" Do you want to proceed?"), MsgYesNo | MsgQuestion, QuestionTitle)
           == MsgYes;
}

} // namespace

ProductionEntrySettings LoadProductionSettings(const Books& books, int docId)
{
    ProductionEntrySettings s;
    // The first character of the kind's document setting string, read as a digit, is the rate
    // mode; anything else gives 0, which draws the undefined-mode warning.
    s.rateMode = digitAt(GetDocSet(books, docId), 1);
    db::Error e;
    const CompanyOptions options = ReadCompanyOptions(books.system, books.newId, &e).value_or(CompanyOptions{});
    if (e)
        ShowValueError(e);
    // When the company options cannot be read, the stock control falls back to 1 and the
    // minimum-level control to 3, which refuses an excess.
    s.stkCtrl = e ? 1 : options.stockControl;
    s.minLvlCtrl = e ? 3 : options.minimumLevelControl;
    return s;
}

void WarnUndefinedRateMode(const ProductionEntrySettings& settings)
{
    if (settings.rateMode >= 1)
        return;
    ShowMessage(QStringLiteral("You had not defined Rate And Amount Show or Hide.Please go the menu 'Utilities\\Entry Form "
                               "Settings' and select "),
                MsgInformation, QStringLiteral("Informative message"));
}

double MonthIssuedToProduction(const Books& books, qint64 prdId, const QDate& date, qint64 leaveOut, bool* failed)
{
    bool bad = false;
    const QVariant sum = GetValue(
        books.year,
        QStringLiteral("SELECT SUM(SPDet.Qty) FROM SP JOIN SPDet ON SPDet.SPId = SP.SPId "
                       "WHERE SP.DocId = 179 AND SPDet.PrdId = ? AND CAST(strftime('%m', SP.DocDate) AS INTEGER) = ? "
                       "AND SP.NewId = ? AND SP.OldId = ? AND SP.SPId <> ?"),
        {prdId, date.month(), books.newId, books.oldId, leaveOut}, &bad);
    // The failure flag pointer may be null; the sum is 0 whenever the query fails.
    if (failed)
        *failed = bad;
    return bad ? 0 : NumValue(sum);
}

bool CommitProductionQty(ProductionAmounts& line, double typed, const ProductionQtyCheck& check)
{
    const double q = typed;
    if (!std::isfinite(q) || q <= 0)
        return false;
    if (!stockAllows(q, check) || !minimumAllows(q, check))
        return false;
    line.qty = q;
    // A negative rejected quantity is treated as 0 before OK is derived.
    if (line.rejected <= 0)
        line.rejected = 0;
    // For example, 10 typed with 2 rejected and a rate of 3.5 gives OK 8 and amount 35.
    line.ok = text::decimalValue(q - line.rejected);
    line.amount = twoDecimals(q * line.rate);
    return true;
}

bool CommitRejectedQty(ProductionAmounts& line, double typed)
{
    if (!std::isfinite(typed) || typed < 0)
        return false;
    // Equal to the quantity is allowed, which leaves OK at 0.
    if (typed > line.qty) {
        ShowMessage(QStringLiteral("The quantity rejected is more than quantity produced!"), MsgInformation, ValidationTitle);
        return false;
    }
    line.rejected = twoDecimals(typed);
    // For example, quantity 10 with 2.5 rejected leaves OK at 7.5.
    line.ok = twoDecimals(line.qty - typed);
    return true;
}

bool CommitAcceptedQty(ProductionAmounts& line, double typed)
{
    if (!std::isfinite(typed) || typed < 0)
        return false;
    if (typed > line.qty) {
        ShowMessage(QStringLiteral("The OK quantity is more than quantity produced!"), MsgInformation, ValidationTitle);
        return false;
    }
    line.ok = twoDecimals(typed);
    // The mirror of the rejected rule: OK is taken as typed, and the rejected quantity is the
    // rest.
    line.rejected = twoDecimals(line.qty - typed);
    return true;
}
