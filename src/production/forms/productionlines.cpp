/*
 * Holds the columns and behaviour the production grids share, placed through a ProductionColumns
 * map. Column builders bind each shared column to its commit rule. lines and setLines move rows to
 * and from StockLine, calling the virtual readLine and writeLine for a subclass's extra columns.
 * Rate and amount commits go through the dispatch rules and the virtual writeValues. Every change
 * ends in RecalcTotal, which writes the Net label. ProductionGridOnForm completes a grid after
 * construction by attaching the label and loading the lists.
 */
#include "production/forms/productionlines.h"

#include "core/messages.h"
#include "core/queries.h"
#include "documents/store/gridrules.h"
#include "platform/text/values.h"

#include <QLabel>

using productlines::caption;

QString productionTwoDecimals(double v)
{
    return FormatDecimal(v, 0);
}

// Both combo editors are created with the grid as parent. The product source is set from the
// masters and the company id before any list is loaded.
ProductionLineGrid::ProductionLineGrid(QWidget* parent, const Books& books, const ProductionColumns& cols)
    : ProductLineGrid(parent)
    , CboPrd(new ui::GridComboEditor(this))
    , CboUnit(new ui::GridComboEditor(this))
    , m_books(books)
    , m_cols(cols)
{
    setProductSource(books.masters, books.newId);
}

ui::GridColumn ProductionLineGrid::codeColumn()
{
    return {.caption = caption("Prod.Code", 23), .editor = ui::ColumnEditor::Text,
            .commit = [this](ui::GridCommit& c) { return CommitProductCode(c); }};
}

ui::GridColumn ProductionLineGrid::nameColumn()
{
    // The chosen product's id goes into the hidden product-id column named by the map, which is
    // where hasProduct and lines look for it.
    return {.caption = caption("Product Name", 98), .editor = ui::ColumnEditor::Combo, .combo = CboPrd,
            .dataCol = m_cols.prdId, .commitWhenLeft = true,
            .commit = [this](ui::GridCommit& c) { return CommitProductName(c); }};
}

ui::GridColumn ProductionLineGrid::unitColumn()
{
    return {.caption = caption("Units", 18), .editor = ui::ColumnEditor::Combo, .combo = CboUnit,
            .dataCol = m_cols.unitId, .commitWhenLeft = true,
            .commit = [this](ui::GridCommit& c) { return CommitUnit(c); }};
}

ui::GridColumn ProductionLineGrid::rateColumn(bool hidden)
{
    return numberColumn(caption("Rate", 25, true), [this](ui::GridCommit& c) { return CommitRate(c); }, hidden);
}

ui::GridColumn ProductionLineGrid::amountColumn(bool hidden)
{
    return numberColumn(caption("Amount", 26, true), [this](ui::GridCommit& c) { return CommitAmount(c); }, hidden);
}

ui::GridColumn ProductionLineGrid::remarkColumn()
{
    return {.caption = caption("Remark", 39), .editor = ui::ColumnEditor::Text,
            .commit = [this](ui::GridCommit& c) { return CommitRemark(c); }};
}

ui::GridColumn ProductionLineGrid::numberColumn(const QString& text, Commit commit, bool hidden)
{
    // Number columns are right-aligned, and their editors take the number key set.
    return {.caption = text, .alignment = Qt::AlignRight, .hidden = hidden, .editor = ui::ColumnEditor::Text,
            .keys = ui::EditorKeys::Number, .commit = std::move(commit)};
}

db::Error ProductionLineGrid::LoadLists()
{
    return productlines::loadLists(CboPrd, CboUnit, m_books.masters, m_books.newId);
}

LineContext ProductionLineGrid::context() const
{
    // Without a context supplier, a default LineContext is returned.
    return m_context ? m_context() : LineContext{};
}

bool ProductionLineGrid::hasProduct(int row) const
{
    // A row counts as a line only when its hidden product id is above zero, so blank rows and the
    // empty entry row are left out.
    return text::val(textMatrix(row, m_cols.prdId)) > 0;
}

QList<StockLine> ProductionLineGrid::lines() const
{
    QList<StockLine> out;
    // Row 0 is the header, so reading starts at 1.
    for (int r = 1; r < rows(); ++r) {
        if (!hasProduct(r))
            continue;
        // Shared columns are read by productlines first; the subclass then adds its own fields.
        StockLine l = productlines::readLine(*this, r, m_cols);
        readLine(r, l);
        out << l;
    }
    return out;
}

void ProductionLineGrid::setLines(const QList<StockLine>& lines)
{
    clear();
    // One header row, one row per line, and one empty row to type a new line in. For 3 lines that
    // is 5 rows, with the entry row numbered 4.
    setRows(lines.size() + 2);
    for (int i = 0; i < lines.size(); ++i) {
        const StockLine& l = lines[i];
        const int r = i + 1;
        // The stored serial number is used when positive; otherwise the row number is.
        setTextMatrix(r, 0, QString::number(l.srNo > 0 ? l.srNo : r));
        setTextMatrix(r, m_cols.code, l.prdCode);
        setTextMatrix(r, m_cols.name, l.prdName);
        setTextMatrix(r, m_cols.qty, productlines::plainNumber(l.qty));
        setTextMatrix(r, m_cols.unit, l.unitName);
        setTextMatrix(r, m_cols.rate, productionTwoDecimals(l.rate));
        // The amount is rebuilt from quantity × rate rather than loaded, e.g. 2.5 × 4 gives 10.
        setTextMatrix(r, m_cols.amount, productionTwoDecimals(l.qty * l.rate));
        setTextMatrix(r, m_cols.remark, l.dispatch.remark);
        setTextMatrix(r, m_cols.prdId, QString::number(l.prdId));
        setTextMatrix(r, m_cols.unitId, QString::number(l.unitId));
        // The subclass's columns are written after the shared ones of the same row.
        writeLine(r, l);
    }
    // Numbers the empty entry row that follows the loaded lines.
    setTextMatrix(lines.size() + 1, 0, QString::number(lines.size() + 1));
    RecalcTotal();
}

void ProductionLineGrid::fillProduct(int row, const ProductForLine& p)
{
    setTextMatrix(row, m_cols.prdId, QString::number(p.productId));
    setTextMatrix(row, m_cols.unitId, QString::number(p.unitId));
    setTextMatrix(row, m_cols.unit, p.unitName);
}

bool ProductionLineGrid::CommitUnit(ui::GridCommit& c)
{
    return productlines::commitUnit(*this, c, m_cols.unit, m_cols.unitId, m_books.masters);
}

bool ProductionLineGrid::commitValues(ui::GridCommit& c, bool rate)
{
    // The rule sees the row's current quantity, rate and amount plus the typed number. CommitRate
    // or CommitAmount decides which of rate and amount is recomputed from the other.
    DispatchAmounts v{text::val(textMatrix(c.row, m_cols.qty)), text::val(textMatrix(c.row, m_cols.rate)),
                      text::val(textMatrix(c.row, m_cols.amount))};
    if (!(rate ? ::CommitRate(v, text::val(c.text)) : ::CommitAmount(v, text::val(c.text))))
        return false;
    // Virtual, so a subclass can write more than rate and amount (ProductionGrid also rewrites its
    // rejected and OK cells).
    writeValues(c, v);
    return true;
}

void ProductionLineGrid::writeValues(ui::GridCommit& c, const DispatchAmounts& v)
{
    setTextMatrix(c.row, m_cols.rate, productionTwoDecimals(v.rate));
    setTextMatrix(c.row, m_cols.amount, productionTwoDecimals(v.amount));
    c.cellText = textMatrix(c.row, c.col);
    RecalcTotal();
}

bool ProductionLineGrid::CommitRate(ui::GridCommit& c) { return commitValues(c, true); }
bool ProductionLineGrid::CommitAmount(ui::GridCommit& c) { return commitValues(c, false); }

bool ProductionLineGrid::CommitRemark(ui::GridCommit& c)
{
    // Any text is accepted; only an empty entry explicitly clears the remark cell.
    if (c.text.isEmpty())
        setTextMatrix(c.row, m_cols.remark, QString());
    return true;
}

void ProductionLineGrid::DeleteGridRow(int row)
{
    productlines::removeLine(*this, row);
    RecalcTotal();
}

void ProductionLineGrid::RecalcTotal()
{
    productlines::showNetTotal(*this, m_cols.amount, m_net);
}

std::unique_ptr<DocumentLineGrid> ProductionGridOnForm(QWidget* form, std::unique_ptr<ProductionLineGrid> grid)
{
    // The Net label is found among the form's children by object name.
    grid->setNetLabel(form->findChild<QLabel*>(QStringLiteral("LblNet")));
    // A failed list load is reported, but the grid is still returned and used.
    if (const db::Error e = grid->LoadLists())
        ShowMessage(QStringLiteral("(Stock document) ") + e.description, MsgInformation, QStringLiteral("Informative message"));
    return grid;
}
