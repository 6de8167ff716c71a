/*
 * Works out, line by line, how much of each product a challan can still issue, and runs the
 * pre-save line checks against that figure. ChallanLineStock reads each product's issuable stock
 * once and caches it, then subtracts what earlier lines of the same product take.
 * CheckChallanLinesBeforeSave uses that figure to refuse or ask about short lines, then tests
 * lines drawn from a link against their balance.
 */
#include "documents/dc/challanstock.h"

#include "core/messages.h"
#include "core/queries.h"
#include "core/stock.h"
#include "platform/text/values.h"

namespace {

const QString kTitle = QStringLiteral("Stock control message");

QString rowText(int index, const StockLine& l)
{
    // Rows are shown 1-based.
    return QString::number(index + 1) + QStringLiteral(" row for product ") + l.prdName;
}

} // namespace

ChallanLineStock::ChallanLineStock(const StockDocument& doc, const Books& ctx) : m_doc(doc)
{
    m_check.books = ctx;
    m_check.date = doc.docDate;
    // A new document passes storedId 0; an edit passes its own id to the stock read.
    m_check.storedId = doc.isNew ? 0 : doc.spId;
}

bool ChallanLineStock::left(int index, double* out)
{
    const StockLine& l = m_doc.lines.at(index);
    // Each product's stock is read once per object. A failed read is not cached, so a later call
    // tries again.
    if (!m_stock.contains(l.prdId)) {
        m_check.prdId = l.prdId;
        bool failed = false;
        const double s = IssuableStock(m_check, &failed);
        if (failed)
            return false;
        m_stock.insert(l.prdId, s);
    }
    // Example: a stock of 10 with an earlier line of 4 of the same product leaves 6 for this line,
    // rounded to two decimals.
    double earlier = 0;
    for (int i = 0; i < index; ++i)
        if (m_doc.lines.at(i).prdId == l.prdId)
            earlier += m_doc.lines.at(i).qty;
    *out = text::roundHalfAway(m_stock.value(l.prdId) - earlier, 2);
    return true;
}

// Both sides are compared through StockQty, so differences below its precision do not count as
// short.
bool ShortOfStock(double left, double qty) { return StockQty(qty) > StockQty(left); }
double Shortfall(double left, double qty) { return text::roundHalfAway(qty - left, 2); }

void RefuseShortLine(int index, const StockLine& l, double left)
{
    ShowMessage(QStringLiteral("Sorry, In ") + rowText(index, l) + QStringLiteral("  quantity in stock is ")
                    + FormatDecimal(left, 0) + QStringLiteral(" and quantity entered is ") + FormatDecimal(l.qty, 0)
                    + QStringLiteral(", hence can not be issued!"),
                MsgInformation, kTitle);
}

bool CheckChallanLinesBeforeSave(StockDocument& doc, ChallanLineStock& stock, StockControl control,
                                 const QString& overBalance, int qtyColumn, CheckFault* fault,
                                 bool askedStockTwoDecimals)
{
    for (int i = 0; i < doc.lines.size(); ++i) {
        StockLine& l = doc.lines[i];
        auto refuse = [&] {
            if (fault)
                *fault = {QStringLiteral("Fg"), i + 1, qtyColumn};
            return false;
        };
        if (control != StockControl::None) {
            double left = 0;
            if (!stock.left(i, &left))
                return refuse();
            if (ShortOfStock(left, l.qty)) {
                if (control == StockControl::Refuse) {
                    RefuseShortLine(i, l, left);
                    return refuse();
                }
                // askedStockTwoDecimals chooses how the stock is shown in the question; the
                // quantity always shows full precision.
                if (ShowMessage(QStringLiteral("In ") + rowText(i, l) + QStringLiteral(" quantity in stock is ")
                                    + (askedStockTwoDecimals ? FormatDecimal(left, 0) : QString::number(left, 'g', 15))
                                    + QStringLiteral(" and quantity is ")
                                    + QString::number(l.qty, 'g', 15)
                                    + QStringLiteral(".\rDo you want to issue more than stock?"),
                                MsgYesNo | MsgQuestion, kTitle)
                    != MsgYes)
                    return refuse();
                l.dispatch.shortAccepted = Shortfall(left, l.qty);
            }
        }
        // The balance test runs under every control mode, but only on a challan with status "2".
        if (doc.sttsId == u"2" && StockQty(l.qty) > StockQty(l.linkBalance)) {
            ShowMessage(QStringLiteral("Sorry, In ") + rowText(i, l) + overBalance, MsgInformation, kTitle);
            return refuse();
        }
    }
    return true;
}
