/*
 * These are the settings and checks behind the stock control of a sales challan's typed
 * quantities: the automatic-production mode, the control that follows from it, the short-stock
 * message and the commit of a typed quantity.
 */
#include "documents/dc/salesrules.h"

#include "core/dockinds.h"
#include "core/messages.h"
#include "core/queries.h"
#include "core/stock.h"
#include "platform/text/values.h"

#include <cmath>

QString LoadAutoProductionMode(const Books& books, bool* failed)
{
    const QString set = GetSysSet(books, failed);
    if (set.isEmpty())
        return set;
    // Example: a setting of "32" gives "3", while "21" or "2" alone give "0".
    return set.size() >= 2 && set.at(1) == u'2' ? set.left(1) : QStringLiteral("0");
}

StockControl SaleStockControl(int stkCtrl, const QString& autoProductionMode)
{
    // The sale receives what it issues from production, so nothing can go short.
    if (autoProductionMode == u"3")
        return StockControl::None;
    return StockControlOf(stkCtrl);
}

bool ShortStockAllowed(StockControl control, const QString& productName, double left, double qty)
{
    const QString title = QStringLiteral("Stock control message");
    const QString figures = productName + QStringLiteral(" is ") + FormatDecimal(left, 0)
                            + QStringLiteral(" and you are trying to issue quantity is ") + QString::number(qty, 'g', 15)
                            + QStringLiteral(".\r");
    if (control == StockControl::Refuse) {
        ShowMessage(QStringLiteral("The stock of ") + figures + QStringLiteral("Can not issue more than stock?"),
                    MsgExclamation, title);
        return false;
    }
    if (control == StockControl::Ask)
        return ShowMessage(QStringLiteral("The stock of  ") + figures + QStringLiteral("Do you want to issue more than stock?"),
                           MsgYesNo | MsgQuestion, title)
               == MsgYes;
    return true;
}

bool CommitSaleQty(DispatchAmounts& line, double typed, const SaleIssueCheck& check)
{
    // NaN, infinities, zero and negatives fail before any stock is read.
    if (!std::isfinite(typed) || typed <= 0)
        return false;
    const IssueCheck& c = check.issue;
    if (c.control != StockControl::None) {
        bool failed = false;
        const double stock = IssuableStock(c, &failed);
        if (failed)
            return false;
        // The line may take what the challan's other lines of the product leave.
        const double left = text::roundHalfAway(stock - check.otherLines, 2);
        // Example: a stock of 12 with 5 on other lines leaves 7. Typing 8 goes to
        // ShortStockAllowed, which refuses under Refuse and asks under Ask.
        if (left < typed && !ShortStockAllowed(c.control, check.productName, left, typed))
            return false;
    }
    // This is checked after the stock, so a quantity above both meets the stock message first.
    if (c.fromLink && StockQty(c.linkBalance) < StockQty(typed)) {
        ShowMessage(QStringLiteral("Quantity can not be more than balance quantity of its base document."),
                    MsgInformation, QStringLiteral("Validation Message"));
        return false;
    }
    line.qty = typed;
    // Example: 8 at a rate of 12.5 gives an amount of 100.
    line.amount = text::roundHalfAway(typed * line.rate, 2);
    return true;
}
