#include "production/forms/productiongrid.h"

#include "core/globals.h"
#include "core/messages.h"
#include "core/queries.h"
#include "core/stock.h"
#include "documents/grn-valued/valuedrates.h"
#include "platform/text/values.h"

#include <QLabel>

namespace {

QString twoDecimals(double v)
{
    return FormatDecimal(v, 0);
}

void reportError(const QString& tag, const db::Error& e)
{
    if (e)
        ShowMessage(tag + e.description, MsgInformation, QStringLiteral("Informative message"));
}

} // namespace

using productlines::caption;

ProductionGrid::ProductionGrid(QWidget* parent, const DocumentKindSettings& kind, const Books& books,
                               const ProductionEntrySettings& settings)
    : ProductLineGrid(parent)
    , CboPrd(new ui::GridComboEditor(this))
    , CboUnit(new ui::GridComboEditor(this))
    , m_kind(kind)
    , m_books(books)
    , m_settings(settings)
{
    setProductSource(books.masters, books.newId);
    productlines::wireGrid(
        *this, CboPrd, CboUnit, ColPrdId,
        [this](int row, int col) { return productlines::lineMayOpen(*this, row, col, ColPrdId, ColQty, ColUnit); },
        [](int) { return true; }, [this](int row) { DeleteGridRow(row); });

    using ui::ColumnEditor;
    using ui::EditorKeys;
    using Rule = bool (ProductionGrid::*)(ui::GridCommit&);
    const auto rule = [this](Rule r) { return [this, r](ui::GridCommit& c) { return (this->*r)(c); }; };
    const auto number = [&](const QString& text, Rule r, bool hidden = false) {
        return ui::GridColumn{.caption = text, .alignment = Qt::AlignRight, .hidden = hidden, .editor = ColumnEditor::Text,
                              .keys = EditorKeys::Number, .commit = rule(r)};
    };
    const bool issue = kind.docId == 179;
    const bool valuesHidden = settings.rateAndAmountHidden();
    const QList<ui::GridColumn> columns = {
        {.caption = caption("Prod.Code", 23), .editor = ColumnEditor::Text, .commit = rule(&ProductionGrid::CommitProductCode)},
        {.caption = caption("Product Name", 98), .editor = ColumnEditor::Combo, .combo = CboPrd, .dataCol = ColPrdId,
         .commitWhenLeft = true, .commit = rule(&ProductionGrid::CommitProductName)},
        {.caption = caption("Bal Stk", 16, true), .alignment = Qt::AlignRight, .locked = true},
        number(issue ? caption("Qty Issued", 24, true) : caption("Qty Produced", 24, true), &ProductionGrid::CommitIssueQty),
        {.caption = caption("Units", 18), .editor = ColumnEditor::Combo, .combo = CboUnit, .dataCol = ColUnitId,
         .commitWhenLeft = true, .commit = rule(&ProductionGrid::CommitUnit)},
        number(caption("Qty Rej", 14, true), &ProductionGrid::CommitRejectedQty, issue),
        number(caption("Qty Ok", 12, true), &ProductionGrid::CommitAcceptedQty, issue),
        number(caption("Rate", 25, true), &ProductionGrid::CommitRate, valuesHidden),
        number(caption("Amount", 26, true), &ProductionGrid::CommitAmount, valuesHidden),
        {.caption = caption("Remark", 39), .editor = ColumnEditor::Text, .commit = rule(&ProductionGrid::CommitRemark)},
        {.caption = QStringLiteral("   "), .hidden = true},
        {.caption = QStringLiteral("   "), .hidden = true},
        {.caption = QString(), .hidden = true},
    };
    setColumns(QStringLiteral("Sr."), columns);
    setCurrentCellColor(ui::CurrentCellColor);
}

db::Error ProductionGrid::LoadLists()
{
    return productlines::loadLists(CboPrd, CboUnit, m_books.masters, m_books.newId);
}

LineContext ProductionGrid::context() const
{
    return m_context ? m_context() : LineContext{};
}

bool ProductionGrid::hasProduct(int row) const
{
    return text::val(textMatrix(row, ColPrdId)) > 0;
}

ProductionAmounts ProductionGrid::amounts(int row) const
{
    return {text::val(textMatrix(row, ColQty)), text::val(textMatrix(row, ColRejected)), text::val(textMatrix(row, ColOk)),
            text::val(textMatrix(row, ColRate)), text::val(textMatrix(row, ColAmount))};
}

QList<StockLine> ProductionGrid::lines() const
{
    QList<StockLine> out;
    for (int r = 1; r < rows(); ++r) {
        if (!hasProduct(r))
            continue;
        StockLine l;
        l.srNo = int(text::val(textMatrix(r, 0)));
        l.prdCode = textMatrix(r, ColCode);
        l.prdName = textMatrix(r, ColName);
        const ProductionAmounts a = amounts(r);
        l.qty = a.qty;
        l.unitName = textMatrix(r, ColUnit);
        l.qty2 = a.rejected;
        l.qty3 = a.ok;
        l.rate = a.rate;
        l.amount = a.amount;
        l.dispatch.remark = textMatrix(r, ColRemark);
        l.prdId = qint64(text::val(textMatrix(r, ColPrdId)));
        l.unitId = qint64(text::val(textMatrix(r, ColUnitId)));
        out << l;
    }
    return out;
}

void ProductionGrid::setLines(const QList<StockLine>& lines)
{
    clear();
    setRows(lines.size() + 2);
    for (int i = 0; i < lines.size(); ++i) {
        const StockLine& l = lines[i];
        const int r = i + 1;
        setTextMatrix(r, 0, QString::number(l.srNo > 0 ? l.srNo : r));
        setTextMatrix(r, ColCode, l.prdCode);
        setTextMatrix(r, ColName, l.prdName);
        setTextMatrix(r, ColQty, productlines::plainNumber(l.qty));
        setTextMatrix(r, ColUnit, l.unitName);
        setTextMatrix(r, ColRejected, productlines::plainNumber(l.qty2));
        setTextMatrix(r, ColOk, productlines::plainNumber(l.qty3));
        setTextMatrix(r, ColOkAsLoaded, productlines::plainNumber(l.qty3));
        setTextMatrix(r, ColRate, twoDecimals(l.rate));
        setTextMatrix(r, ColAmount, twoDecimals(l.qty * l.rate));
        setTextMatrix(r, ColRemark, l.dispatch.remark);
        setTextMatrix(r, ColPrdId, QString::number(l.prdId));
        setTextMatrix(r, ColUnitId, QString::number(l.unitId));
    }
    setTextMatrix(lines.size() + 1, 0, QString::number(lines.size() + 1));
    RecalcTotal();
}

// The product, its unit and its closing stock on the document's date, by code or by name; a
// receipt's rate from the product's newest order.
void ProductionGrid::fillProduct(int row, const ProductForLine& p)
{
    setTextMatrix(row, ColPrdId, QString::number(p.productId));
    setTextMatrix(row, ColUnitId, QString::number(p.unitId));
    setTextMatrix(row, ColUnit, p.unitName);
    const QDate date = context().date;
    bool failed = false;
    const double stock = GetOpenCloseStock(m_books, date, date, p.productId, QStringLiteral("Cl"), &failed);
    setTextMatrix(row, ColBalance, failed ? QString() : twoDecimals(stock));
    if (m_kind.docId == 180)
        defaultRate(row, p.productId);
}

void ProductionGrid::defaultRate(int row, qint64 prdId)
{
    db::Error e;
    const OrderRateForLine order = DefaultRateFromOrders(m_books, prdId, &e);
    reportError(QStringLiteral("(Product rate) "), e);
    setTextMatrix(row, ColRate, order.found ? productlines::plainNumber(order.netRate) : twoDecimals(0));
    setTextMatrix(row, ColAmount, twoDecimals(text::val(textMatrix(row, ColQty)) * text::val(textMatrix(row, ColRate))));
    RecalcTotal();
}

// Found by its name, the line starts again at one of the product, none rejected.
void ProductionGrid::productNamed(ui::GridCommit& c, const ProductForLine& p)
{
    (void)p;
    setTextMatrix(c.row, ColQty, QStringLiteral("1"));
    setTextMatrix(c.row, ColRejected, QStringLiteral("0"));
    setTextMatrix(c.row, ColOk, QStringLiteral("1"));
    setTextMatrix(c.row, ColAmount, twoDecimals(text::val(textMatrix(c.row, ColRate))));
    RecalcTotal();
}

void ProductionGrid::writeAmounts(ui::GridCommit& c, const ProductionAmounts& a)
{
    setTextMatrix(c.row, ColQty, productlines::plainNumber(a.qty));
    setTextMatrix(c.row, ColRejected, twoDecimals(a.rejected));
    setTextMatrix(c.row, ColOk, twoDecimals(a.ok));
    setTextMatrix(c.row, ColRate, twoDecimals(a.rate));
    setTextMatrix(c.row, ColAmount, twoDecimals(a.amount));
    c.cellText = textMatrix(c.row, c.col);
    RecalcTotal();
}

bool ProductionGrid::CommitIssueQty(ui::GridCommit& c)
{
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
    if (!CommitProductionQty(a, text::val(c.text), check))
        return false;
    writeAmounts(c, a);
    // The rejected and OK quantities as the numbers stand.
    setTextMatrix(c.row, ColRejected, productlines::plainNumber(a.rejected));
    setTextMatrix(c.row, ColOk, productlines::plainNumber(a.ok));
    return true;
}

bool ProductionGrid::CommitUnit(ui::GridCommit& c)
{
    return productlines::commitUnit(*this, c, ColUnit, ColUnitId, m_books.masters);
}

bool ProductionGrid::CommitRejectedQty(ui::GridCommit& c)
{
    ProductionAmounts a = amounts(c.row);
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

bool ProductionGrid::CommitRate(ui::GridCommit& c)
{
    ProductionAmounts a = amounts(c.row);
    DispatchAmounts v{a.qty, a.rate, a.amount};
    if (!::CommitRate(v, text::val(c.text)))
        return false;
    a.rate = v.rate;
    a.amount = v.amount;
    writeAmounts(c, a);
    return true;
}

bool ProductionGrid::CommitAmount(ui::GridCommit& c)
{
    ProductionAmounts a = amounts(c.row);
    DispatchAmounts v{a.qty, a.rate, a.amount};
    if (!::CommitAmount(v, text::val(c.text)))
        return false;
    a.rate = v.rate;
    a.amount = v.amount;
    writeAmounts(c, a);
    return true;
}

bool ProductionGrid::CommitRemark(ui::GridCommit& c)
{
    if (c.text.isEmpty())
        setTextMatrix(c.row, ColRemark, QString());
    return true;
}

void ProductionGrid::DeleteGridRow(int row)
{
    productlines::removeLine(*this, row);
    RecalcTotal();
}

void ProductionGrid::RecalcTotal()
{
    productlines::showNetTotal(*this, ColAmount, m_net);
}

std::unique_ptr<DocumentLineGrid> MakeProductionGrid(QWidget* form, const DocumentKindSettings& kind)
{
    const Books books = OpenBooks();
    const ProductionEntrySettings settings = LoadProductionSettings(books, kind.docId);
    WarnUndefinedRateMode(settings);
    auto grid = std::make_unique<ProductionGrid>(form, kind, books, settings);
    grid->setNetLabel(form->findChild<QLabel*>(QStringLiteral("LblNet")));
    reportError(QStringLiteral("(Stock document) "), grid->LoadLists());
    return grid;
}
