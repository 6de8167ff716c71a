#include "production/forms/bomgrid.h"

#include "core/globals.h"
#include "core/messages.h"
#include "core/queries.h"
#include "documents/store/dispatchrules.h"
#include "masters/prdrate.h"
#include "platform/text/values.h"
#include "platform/ui/events.h"
#include "production/bomentry.h"

#include <QLabel>

namespace {

QString twoDecimals(double v)
{
    return FormatDecimal(v, 0);
}

} // namespace

using productlines::caption;

BomIssueGrid::BomIssueGrid(QWidget* parent, const DocumentKindSettings& kind, const Books& books)
    : ProductLineGrid(parent)
    , CboPrd(new ui::GridComboEditor(this))
    , CboUnit(new ui::GridComboEditor(this))
    , m_books(books)
{
    const BomBlockSettings* block = kind.section<BomBlockSettings>();
    m_shown = !block || block->linesShown;
    setProductSource(books.masters, books.newId);
    const productlines::DeleteRow deleteRow = [this](int row) { DeleteGridRow(row); };
    productlines::wireGrid(
        *this, CboPrd, CboUnit, ColPrdId,
        [this](int row, int col) {
            // The products of a bill's issue come from the bill.
            if (m_bomPicked && (col == ColCode || col == ColName))
                return false;
            return productlines::lineMayOpen(*this, row, col, ColPrdId, ColQty, ColQty + 1);
        },
        [](int) { return true; }, deleteRow);
    ui::onKeyDown(this, [this, deleteRow](int& key, Qt::KeyboardModifiers) {
        if (!m_bomPicked)
            productlines::deleteKey(*this, key, ColPrdId, deleteRow);
    });

    using ui::ColumnEditor;
    using ui::EditorKeys;
    using Rule = bool (BomIssueGrid::*)(ui::GridCommit&);
    const auto rule = [this](Rule r) { return [this, r](ui::GridCommit& c) { return (this->*r)(c); }; };
    const auto number = [&](const QString& text, Rule r) {
        return ui::GridColumn{.caption = text, .alignment = Qt::AlignRight, .editor = ColumnEditor::Text,
                              .keys = EditorKeys::Number, .commit = rule(r)};
    };
    const QList<ui::GridColumn> columns = {
        {.caption = caption("Prod.Code", 23), .editor = ColumnEditor::Text, .commit = rule(&BomIssueGrid::CommitProductCode)},
        {.caption = caption("Product Name", 98), .editor = ColumnEditor::Combo, .combo = CboPrd, .dataCol = ColPrdId,
         .commitWhenLeft = true, .commit = rule(&BomIssueGrid::CommitProductName)},
        number(caption("Qty", 17, true), &BomIssueGrid::CommitIssueQty),
        {.caption = caption("Units", 18), .editor = ColumnEditor::Combo, .combo = CboUnit, .dataCol = ColUnitId,
         .commitWhenLeft = true, .commit = rule(&BomIssueGrid::CommitUnit)},
        number(caption("Rate", 25, true), &BomIssueGrid::CommitRate),
        number(caption("Amount", 26, true), &BomIssueGrid::CommitAmount),
        {.caption = caption("Remark", 39), .editor = ColumnEditor::Text, .commit = rule(&BomIssueGrid::CommitRemark)},
        {.caption = QStringLiteral("   "), .hidden = true},
        {.caption = QStringLiteral("   "), .hidden = true},
        {.caption = QStringLiteral("   "), .hidden = true},
    };
    setColumns(QStringLiteral("Sr."), columns);
    setCurrentCellColor(ui::CurrentCellColor);
}

db::Error BomIssueGrid::LoadLists()
{
    return productlines::loadLists(CboPrd, CboUnit, m_books.masters, m_books.newId);
}

bool BomIssueGrid::hasProduct(int row) const
{
    return text::val(textMatrix(row, ColPrdId)) > 0;
}

QList<StockLine> BomIssueGrid::lines() const
{
    QList<StockLine> out;
    for (int r = 1; r < rows(); ++r) {
        if (!hasProduct(r))
            continue;
        StockLine l;
        l.srNo = int(text::val(textMatrix(r, 0)));
        l.prdCode = textMatrix(r, ColCode);
        l.prdName = textMatrix(r, ColName);
        l.qty = text::val(textMatrix(r, ColQty));
        l.unitName = textMatrix(r, ColUnit);
        l.rate = text::val(textMatrix(r, ColRate));
        l.amount = text::val(textMatrix(r, ColAmount));
        l.dispatch.remark = textMatrix(r, ColRemark);
        l.prdId = qint64(text::val(textMatrix(r, ColPrdId)));
        l.unitId = qint64(text::val(textMatrix(r, ColUnitId)));
        out << l;
    }
    return out;
}

void BomIssueGrid::setLines(const QList<StockLine>& lines)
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
        setTextMatrix(r, ColRate, twoDecimals(l.rate));
        setTextMatrix(r, ColAmount, twoDecimals(l.qty * l.rate));
        setTextMatrix(r, ColRemark, l.dispatch.remark);
        setTextMatrix(r, ColPrdId, QString::number(l.prdId));
        setTextMatrix(r, ColUnitId, QString::number(l.unitId));
    }
    setTextMatrix(lines.size() + 1, 0, QString::number(lines.size() + 1));
    RecalcTotal();
}

void BomIssueGrid::setBomLines(const QList<StockLine>& lines)
{
    setLines(lines);
    QList<double> qtys;
    for (const StockLine& l : lines)
        qtys << l.qty;
    setBomQtys(qtys);
}

QList<double> BomIssueGrid::bomQtys() const
{
    QList<double> out;
    for (int r = 1; r < rows(); ++r)
        if (hasProduct(r))
            out << text::val(textMatrix(r, ColBomQty));
    return out;
}

void BomIssueGrid::setBomQtys(const QList<double>& qtys)
{
    int i = 0;
    for (int r = 1; r < rows(); ++r)
        if (hasProduct(r))
            setTextMatrix(r, ColBomQty, productlines::plainNumber(qtys.value(i++))); // the base keeps its figures
}

void BomIssueGrid::writeQuantities(const QList<StockLine>& lines, bool twoPlaces)
{
    int i = 0;
    for (int r = 1; r < rows() && i < lines.size(); ++r) {
        if (!hasProduct(r))
            continue;
        const StockLine& l = lines.at(i++);
        setTextMatrix(r, ColQty, twoPlaces ? twoDecimals(l.qty) : productlines::plainNumber(l.qty));
        setTextMatrix(r, ColAmount, twoPlaces ? twoDecimals(l.amount) : productlines::plainNumber(l.amount));
    }
    RecalcTotal();
}

void BomIssueGrid::scaleToBatch(double batchSize)
{
    QList<StockLine> l = lines();
    ScaleLinesToBatch(l, bomQtys(), batchSize);
    writeQuantities(l, false);
}

void BomIssueGrid::scaleToQuantity(double qty, double opQty)
{
    QList<StockLine> l = lines();
    ScaleLinesToQuantity(l, bomQtys(), qty, opQty);
    writeQuantities(l, true);
}

void BomIssueGrid::fillProduct(int row, const ProductForLine& p)
{
    setTextMatrix(row, ColPrdId, QString::number(p.productId));
    setTextMatrix(row, ColUnitId, QString::number(p.unitId));
    setTextMatrix(row, ColUnit, p.unitName);
}

// Found by its name, the line starts at one of the product at its general sale rate on the date.
void BomIssueGrid::productNamed(ui::GridCommit& c, const ProductForLine& p)
{
    db::Error e;
    const QDate date = m_context ? m_context().date : QDate::currentDate();
    const double rate = GetProductRate(m_books, date, p.productId, 0, 2, &e);
    if (e)
        ShowMessage(QStringLiteral("(Product rate) ") + e.description, MsgInformation, QStringLiteral("Informative message"));
    setTextMatrix(c.row, ColQty, QStringLiteral("1"));
    setTextMatrix(c.row, ColRate, twoDecimals(rate));
    setTextMatrix(c.row, ColAmount, twoDecimals(rate));
    RecalcTotal();
}

bool BomIssueGrid::CommitIssueQty(ui::GridCommit& c)
{
    const double qty = text::val(c.text);
    if (qty <= 0)
        return false;
    c.cellText = productlines::plainNumber(qty);
    setTextMatrix(c.row, ColQty, c.cellText);
    setTextMatrix(c.row, ColAmount, twoDecimals(text::roundHalfAway(qty * text::val(textMatrix(c.row, ColRate)), 2)));
    RecalcTotal();
    return true;
}

bool BomIssueGrid::CommitUnit(ui::GridCommit& c)
{
    return productlines::commitUnit(*this, c, ColUnit, ColUnitId, m_books.masters);
}

bool BomIssueGrid::commitValues(ui::GridCommit& c, bool rate)
{
    DispatchAmounts v{text::val(textMatrix(c.row, ColQty)), text::val(textMatrix(c.row, ColRate)),
                      text::val(textMatrix(c.row, ColAmount))};
    if (!(rate ? ::CommitRate(v, text::val(c.text)) : ::CommitAmount(v, text::val(c.text))))
        return false;
    setTextMatrix(c.row, ColRate, twoDecimals(v.rate));
    setTextMatrix(c.row, ColAmount, twoDecimals(v.amount));
    c.cellText = textMatrix(c.row, c.col);
    RecalcTotal();
    return true;
}

bool BomIssueGrid::CommitRate(ui::GridCommit& c) { return commitValues(c, true); }
bool BomIssueGrid::CommitAmount(ui::GridCommit& c) { return commitValues(c, false); }

bool BomIssueGrid::CommitRemark(ui::GridCommit& c)
{
    if (c.text.isEmpty())
        setTextMatrix(c.row, ColRemark, QString());
    return true;
}

void BomIssueGrid::DeleteGridRow(int row)
{
    productlines::removeLine(*this, row);
    RecalcTotal();
}

void BomIssueGrid::RecalcTotal()
{
    productlines::showNetTotal(*this, ColAmount, m_net);
}

std::unique_ptr<DocumentLineGrid> MakeBomIssueGrid(QWidget* form, const DocumentKindSettings& kind)
{
    auto grid = std::make_unique<BomIssueGrid>(form, kind, OpenBooks());
    grid->setNetLabel(form->findChild<QLabel*>(QStringLiteral("LblNet")));
    if (const db::Error e = grid->LoadLists())
        ShowMessage(QStringLiteral("(Stock document) ") + e.description, MsgInformation, QStringLiteral("Informative message"));
    return grid;
}
