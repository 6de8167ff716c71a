/*
 * Implements the line grid of issues (179) and receipts (180) on top of ProductionLineGrid. A
 * quantity commit reads the row into ProductionAmounts, runs the matching rule from pdnentry and
 * writes every figure back through writeAmounts, which also refreshes the Net total. Choosing a
 * product fills its closing stock and, on a receipt, a default rate. readLine and writeLine carry
 * the rejected and OK quantities as StockLine qty2 and qty3. MakeProductionGrid reads the kind's
 * settings before building, because those settings decide whether rate and amount are hidden.
 */
#include "production/forms/productiongrid.h"

#include "core/messages.h"
#include "core/queries.h"
#include "core/stock.h"
#include "documents/grn-valued/valuedrates.h"
#include "platform/text/values.h"

namespace {

// Tells the shared base class which of this grid's columns hold each shared role, so its load,
// save, rate and amount code writes into the right cells.
const ProductionColumns productionColumns{
    .qty = ProductionGrid::ColQty, .unit = ProductionGrid::ColUnit, .rate = ProductionGrid::ColRate,
    .amount = ProductionGrid::ColAmount, .remark = ProductionGrid::ColRemark, .prdId = ProductionGrid::ColPrdId,
    .unitId = ProductionGrid::ColUnitId};

// An error that converts to false stays silent; only a failed query is shown, prefixed by the tag.
void reportError(const QString& tag, const db::Error& e)
{
    if (e)
        ShowMessage(tag + e.description, MsgInformation, QStringLiteral("Informative message"));
}

} // namespace

using productlines::caption;

ProductionGrid::ProductionGrid(QWidget* parent, const DocumentKindSettings& kind, const Books& books,
                               const ProductionEntrySettings& settings)
    : ProductionLineGrid(parent, books, productionColumns)
    , m_kind(kind)
    , m_settings(settings)
{
    // Wires the product and unit editors onto the product-id column. A cell may open only when
    // lineMayOpen passes for the product, quantity and unit columns, the second test always
    // passes, and a line delete goes through DeleteGridRow so the total follows.
    productlines::wireGrid(
        *this, CboPrd, CboUnit, ColPrdId,
        [this](int row, int col) { return productlines::lineMayOpen(*this, row, col, ColPrdId, ColQty, ColUnit); },
        [](int) { return true; }, [this](int row) { DeleteGridRow(row); });

    using Rule = bool (ProductionGrid::*)(ui::GridCommit&);
    // Wraps a member commit function into the column's callable, binding this grid.
    const auto rule = [this](Rule r) { return [this, r](ui::GridCommit& c) { return (this->*r)(c); }; };
    // An issue hides the rejected and OK columns (the third argument of numberColumn), and its
    // quantity caption reads as issued rather than produced.
    const bool issue = kind.docId == 179;
    const bool valuesHidden = settings.rateAndAmountHidden();
    // Entries run in Column order from ColCode = 1, because column 0 is the serial column. The
    // last three hidden entries are ColPrdId, ColUnitId and ColOkAsLoaded.
    const QList<ui::GridColumn> columns = {
        codeColumn(),
        nameColumn(),
        {.caption = caption("Bal Stk", 16, true), .alignment = Qt::AlignRight, .locked = true},
        numberColumn(issue ? caption("Qty Issued", 24, true) : caption("Qty Produced", 24, true),
                     rule(&ProductionGrid::CommitIssueQty)),
        unitColumn(),
        numberColumn(caption("Qty Rej", 14, true), rule(&ProductionGrid::CommitRejectedQty), issue),
        numberColumn(caption("Qty Ok", 12, true), rule(&ProductionGrid::CommitAcceptedQty), issue),
        rateColumn(valuesHidden),
        amountColumn(valuesHidden),
        remarkColumn(),
        {.caption = QStringLiteral("   "), .hidden = true},
        {.caption = QStringLiteral("   "), .hidden = true},
        {.caption = QString(), .hidden = true},
    };
    setColumns(QStringLiteral("Sr."), columns);
    setCurrentCellColor(ui::CurrentCellColor);
}

ProductionAmounts ProductionGrid::amounts(int row) const
{
    // Reads the cells in the order of ProductionAmounts' fields: quantity, rejected, OK, rate,
    // amount.
    return {text::val(textMatrix(row, ColQty)), text::val(textMatrix(row, ColRejected)), text::val(textMatrix(row, ColOk)),
            text::val(textMatrix(row, ColRate)), text::val(textMatrix(row, ColAmount))};
}

void ProductionGrid::readLine(int row, StockLine& l) const
{
    // Only the grid's own columns are read here; the base class has already filled the shared
    // fields.
    l.qty2 = text::val(textMatrix(row, ColRejected));
    l.qty3 = text::val(textMatrix(row, ColOk));
}

void ProductionGrid::writeLine(int row, const StockLine& l)
{
    setTextMatrix(row, ColRejected, productlines::plainNumber(l.qty2));
    setTextMatrix(row, ColOk, productlines::plainNumber(l.qty3));
    // A hidden copy of the OK quantity as loaded; none of the commit paths touch it, so it keeps
    // the stored value while the visible OK cell is edited.
    setTextMatrix(row, ColOkAsLoaded, productlines::plainNumber(l.qty3));
}

// The product, its unit and its closing stock on the document's date, by code or by name; a
// receipt's rate from the product's newest order.
void ProductionGrid::fillProduct(int row, const ProductForLine& p)
{
    // The base call runs first, so the product and unit ids are already in the row when stock and
    // rate are looked up.
    ProductionLineGrid::fillProduct(row, p);
    const QDate date = context().date;
    bool failed = false;
    // Closing stock for the single day of the document's date. A failed query leaves the balance
    // cell blank rather than showing 0.
    const double stock = GetOpenCloseStock(m_books, date, date, p.productId, QStringLiteral("Cl"), &failed);
    setTextMatrix(row, ColBalance, failed ? QString() : productionTwoDecimals(stock));
    // Only a receipt takes a rate from orders; an issue keeps whatever rate the cell holds.
    if (m_kind.docId == 180)
        defaultRate(row, p.productId);
}

void ProductionGrid::defaultRate(int row, qint64 prdId)
{
    db::Error e;
    const OrderRateForLine order = DefaultRateFromOrders(m_books, prdId, &e);
    reportError(QStringLiteral("(Product rate) "), e);
    // With no order found the rate becomes 0. The amount is then the quantity cell times the rate
    // cell, e.g. 4 × 12.5 gives 50.
    setTextMatrix(row, ColRate, order.found ? productlines::plainNumber(order.netRate) : productionTwoDecimals(0));
    setTextMatrix(row, ColAmount, productionTwoDecimals(text::val(textMatrix(row, ColQty)) * text::val(textMatrix(row, ColRate))));
    RecalcTotal();
}

// Found by its name, the line starts again at one of the product, none rejected.
void ProductionGrid::productNamed(ui::GridCommit& c, const ProductForLine& p)
{
    (void)p;
    // Quantity 1, rejected 0 and OK 1 keep OK plus rejected equal to the quantity. The amount is
    // the rate times one.
    setTextMatrix(c.row, ColQty, QStringLiteral("1"));
    setTextMatrix(c.row, ColRejected, QStringLiteral("0"));
    setTextMatrix(c.row, ColOk, QStringLiteral("1"));
    setTextMatrix(c.row, ColAmount, productionTwoDecimals(text::val(textMatrix(c.row, ColRate))));
    RecalcTotal();
}

void ProductionGrid::writeAmounts(ui::GridCommit& c, const ProductionAmounts& a)
{
    setTextMatrix(c.row, ColQty, productlines::plainNumber(a.qty));
    setTextMatrix(c.row, ColRejected, productionTwoDecimals(a.rejected));
    setTextMatrix(c.row, ColOk, productionTwoDecimals(a.ok));
    setTextMatrix(c.row, ColRate, productionTwoDecimals(a.rate));
    setTextMatrix(c.row, ColAmount, productionTwoDecimals(a.amount));
    // The committed cell's text is taken back from what was just written, so it carries the
    // formatted figure rather than the typed one.
    c.cellText = textMatrix(c.row, c.col);
    RecalcTotal();
}

bool ProductionGrid::CommitIssueQty(ui::GridCommit& c)
{
    // The check needs the document's date and stored id from the form's context. It also needs the
    // product id from the hidden column; a line with no product gives 0.
    const LineContext ctx = context();
    ProductionQtyCheck check;
    check.books = m_books;
    check.docId = m_kind.docId;
    check.date = ctx.date;
    check.prdId = qint64(text::val(textMatrix(c.row, ColPrdId)));
    check.storedId = ctx.storedId;
    check.stkCtrl = m_settings.stkCtrl;
    check.minLvlCtrl = m_settings.minLvlCtrl;
    ProductionAmounts a = amounts(c.row);
    // A refused quantity (not positive, or turned down by the stock or minimum rule) leaves every
    // cell of the row as it was.
    if (!CommitProductionQty(a, text::val(c.text), check))
        return false;
    writeAmounts(c, a);
    // The rejected and OK quantities as the numbers stand.
    setTextMatrix(c.row, ColRejected, productlines::plainNumber(a.rejected));
    setTextMatrix(c.row, ColOk, productlines::plainNumber(a.ok));
    return true;
}

bool ProductionGrid::CommitRejectedQty(ui::GridCommit& c)
{
    ProductionAmounts a = amounts(c.row);
    // The global rule of the same name, not this member.
    if (!::CommitRejectedQty(a, text::val(c.text)))
        return false;
    writeAmounts(c, a);
    return true;
}

bool ProductionGrid::CommitAcceptedQty(ui::GridCommit& c)
{
    ProductionAmounts a = amounts(c.row);
    if (!::CommitAcceptedQty(a, text::val(c.text)))
        return false;
    writeAmounts(c, a);
    return true;
}

void ProductionGrid::writeValues(ui::GridCommit& c, const DispatchAmounts& v)
{
    // A rate or amount change keeps the quantities but still goes through writeAmounts, so the
    // rejected and OK cells are rewritten too.
    ProductionAmounts a = amounts(c.row);
    a.rate = v.rate;
    a.amount = v.amount;
    writeAmounts(c, a);
}

std::unique_ptr<DocumentLineGrid> MakeProductionGrid(QWidget* form, const Books& books, const DocumentKindSettings& kind)
{
    // Settings come first because the column list hides rate and amount by them; the
    // undefined-mode warning shows each time such a grid is made.
    const ProductionEntrySettings settings = LoadProductionSettings(books, kind.docId);
    WarnUndefinedRateMode(settings);
    return ProductionGridOnForm(form, std::make_unique<ProductionGrid>(form, kind, books, settings));
}
