/*
 * Shared helpers for product line grids, plus ProductLineGrid's commit handlers for the code and
 * name columns. The helpers take most column indexes as arguments but use the fixed ColCode and
 * ColName, so every grid wired here keeps code and name in those places. A commit with empty text
 * clears the product and deletes the row unless it is the last one. Any other text is looked up,
 * checked by mayTakeProduct and written in through fillProduct. Deleting a row goes through the
 * DeleteRow callback, so each grid decides how its rows are removed.
 */
#include "documents/form/productlines.h"

#include "core/messages.h"
#include "core/queries.h"
#include "documents/store/dispatchrules.h"
#include "documents/store/gridrules.h"
#include "masters/lookup.h"
#include "platform/text/values.h"
#include "platform/ui/events.h"
#include "platform/ui/items.h"

#include <QLabel>
#include <QListView>

namespace productlines {

// Names the grid and its combo editors, installs the editable and row-check hooks, and routes
// key-down on the grid to deleteKey.
void wireGrid(ui::EntryGrid& grid, ui::GridComboEditor* CboPrd, ui::GridComboEditor* CboUnit, int prdIdCol,
              std::function<bool(int row, int col)> editable, std::function<bool(int row)> rowCheck,
              const DeleteRow& deleteRow)
{
    grid.setObjectName(QStringLiteral("Fg"));
    CboPrd->setObjectName(QStringLiteral("CboPrd"));
    CboUnit->setObjectName(QStringLiteral("CboUnit"));
    // Uniform item sizes let Qt's list view skip measuring each item, which keeps a long product
    // list fast to open.
    if (auto* list = qobject_cast<QListView*>(CboPrd->view()))
        list->setUniformItemSizes(true);
    CboPrd->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    grid.setEditableHook(std::move(editable));
    grid.setRowCheck(std::move(rowCheck));
    ui::EntryGrid* g = &grid;
    ui::onKeyDown(g, [g, prdIdCol, deleteRow](int& key, Qt::KeyboardModifiers) { deleteKey(*g, key, prdIdCol, deleteRow); });
}

// Any column after Name needs a product id above 0, and columns from qtyGatedFrom on need a
// quantity above 0. For example, with qtyGatedFrom 5 and a quantity of 0, column 5 is refused with
// "Quantity can not be zero.".
bool lineMayOpen(const ui::EntryGrid& grid, int row, int col, int prdIdCol, int qtyCol, int qtyGatedFrom)
{
    const QString title = QStringLiteral("Validation message");
    if (col > ColName && text::val(grid.textMatrix(row, prdIdCol)) <= 0) {
        ShowMessage(QStringLiteral("Please select the product first."), MsgInformation, title);
        return false;
    }
    if (col >= qtyGatedFrom && text::val(grid.textMatrix(row, qtyCol)) <= 0) {
        ShowMessage(QStringLiteral("Quantity can not be zero."), MsgInformation, title);
        return false;
    }
    return true;
}

// The serial number is always read from column 0; the other cells come from the given column set.
StockLine readLine(const ui::EntryGrid& grid, int row, const LineColumns& cols)
{
    StockLine l;
    l.srNo = int(text::val(grid.textMatrix(row, 0)));
    l.prdCode = grid.textMatrix(row, cols.code);
    l.prdName = grid.textMatrix(row, cols.name);
    l.qty = text::val(grid.textMatrix(row, cols.qty));
    l.unitName = grid.textMatrix(row, cols.unit);
    l.rate = text::val(grid.textMatrix(row, cols.rate));
    l.amount = text::val(grid.textMatrix(row, cols.amount));
    l.dispatch.remark = grid.textMatrix(row, cols.remark);
    l.prdId = qint64(text::val(grid.textMatrix(row, cols.prdId)));
    l.unitId = qint64(text::val(grid.textMatrix(row, cols.unitId)));
    return l;
}

// At most 15 significant digits and no trailing zeros, so 2.50 gives "2.5". Very large or small
// values may come out in exponent form.
QString plainNumber(double v)
{
    return QString::number(text::decimalValue(v), 'g', 15);
}

// Pads the text to width on the left when right is true, otherwise on the right. Longer text is
// not cut.
QString caption(const char* text, int width, bool right)
{
    const QString t = QString::fromLatin1(text);
    return right ? t.rightJustified(width) : t.leftJustified(width);
}

// Does nothing without a label. Otherwise it totals the amount cells of all data rows and shows
// the result with 0 decimals.
void showNetTotal(const ui::EntryGrid& grid, int amountCol, QLabel* net)
{
    if (!net)
        return;
    QStringList cells;
    for (int r = 1; r < grid.rows(); ++r)
        cells << grid.textMatrix(r, amountCol);
    net->setText(FormatDecimal(NetTotal(cells), 0));
}

// Both lists are filled even when the first query fails. The product list's error is returned in
// preference to the unit list's.
db::Error loadLists(ui::ComboBox* CboPrd, ui::ComboBox* CboUnit, const db::Connection& masters, int companyId)
{
    db::Error e;
    ui::fillItems(CboPrd, ui::itemsOf(ProductList(masters, companyId, &e)));
    db::Error u;
    ui::fillItems(CboUnit, ui::itemsOf(UnitShortNames(masters, &u)));
    return e ? e : u;
}

// The last row is kept; for example, with rows() at 4, clearing row 3 only empties it, while
// clearing row 2 deletes it.
void emptyCode(ui::EntryGrid& grid, const ui::GridCommit& c, const DeleteRow& deleteRow)
{
    grid.setTextMatrix(c.row, ColCode, QString());
    grid.setTextMatrix(c.row, ColName, QString());
    if (c.row < grid.rows() - 1)
        deleteRow(c.row);
}

// Clears the product id and name, and the code too when the commit came from Enter.
void emptyName(ui::EntryGrid& grid, const ui::GridCommit& c, int prdIdCol, const DeleteRow& deleteRow)
{
    grid.setTextMatrix(c.row, prdIdCol, QString());
    grid.setTextMatrix(c.row, ColName, QString());
    if (c.reason == ui::CommitReason::Enter)
        grid.setTextMatrix(c.row, ColCode, QString());
    // Enter leaves the list too, and a line without a product left on the screen would look
    // saved while the save passes it by.
    if (c.row < grid.rows() - 1)
        deleteRow(c.row);
}

// Empty text clears the unit and its id and is accepted. A short name with no unit id of 1 or more
// refuses the commit. Otherwise the list index is kept at 0 or above and the unit id is set as the
// item's data.
bool commitUnit(ui::EntryGrid& grid, ui::GridCommit& c, int unitCol, int unitIdCol, const db::Connection& masters)
{
    if (c.text.isEmpty()) {
        grid.setTextMatrix(c.row, unitIdCol, QString());
        grid.setTextMatrix(c.row, unitCol, QString());
        return true;
    }
    const qint64 unitId = UnitByShortName(masters, c.text);
    if (unitId < 1)
        return false;
    c.listIndex = qMax(c.listIndex, 0);
    c.itemData = unitId;
    return true;
}

// While an editor is open, the item is removed and the serial numbers from that row down are
// rewritten. Otherwise the grid removes the row itself.
void removeLine(ui::EntryGrid& grid, int row)
{
    if (grid.editorBusy()) {
        grid.removeItem(row);
        for (int r = row; r < grid.rows(); ++r)
            grid.setTextMatrix(r, 0, QString::number(r));
        grid.ensureEntryRow();
    } else {
        grid.removeRow(row);
    }
}

// Acts only on Delete, outside view mode, in the code or name column, and on a row that has a
// product.
void deleteKey(ui::EntryGrid& grid, int& key, int prdIdCol, const DeleteRow& deleteRow)
{
    if (key != Qt::Key_Delete || grid.viewMode() || (grid.col() != ColCode && grid.col() != ColName)
        || text::val(grid.textMatrix(grid.row(), prdIdCol)) <= 0)
        return;
    // Zeroing the key keeps the grid from acting on Delete itself, whichever answer is given. No
    // is the default button.
    key = 0;
    if (ShowMessage(QStringLiteral("Are you sure to delete the product?"), MsgYesNo | MsgQuestion | MsgDefaultButton2)
        == MsgYes)
        deleteRow(grid.row());
    // Focus returns to the grid after the question box closes.
    grid.setFocus();
}

} // namespace productlines

// Empty text clears the product and deletes the row, and the commit is accepted.
bool ProductLineGrid::CommitProductCode(ui::GridCommit& c)
{
    if (c.text.isEmpty()) {
        productlines::emptyCode(*this, c, [this](int row) { DeleteGridRow(row); });
        return true;
    }
    // The commit is refused when no product has the code or when mayTakeProduct rejects it for
    // this row.
    const std::optional<ProductForLine> p = LineProductByCode(m_productMasters, m_productCompany, c.text);
    if (!p || !mayTakeProduct(c.row, *p))
        return false;
    fillProduct(c.row, *p);
    setTextMatrix(c.row, productlines::ColName, p->name);
    return true;
}

// Mirrors CommitProductCode but finds the product by name. It also fills the code, calls
// productNamed, and points the combo at the product's id.
bool ProductLineGrid::CommitProductName(ui::GridCommit& c)
{
    if (c.text.isEmpty()) {
        productlines::emptyName(*this, c, productIdColumn(), [this](int row) { DeleteGridRow(row); });
        return true;
    }
    const std::optional<ProductForLine> p = productOfName(c.text);
    if (!p || !mayTakeProduct(c.row, *p))
        return false;
    fillProduct(c.row, *p);
    setTextMatrix(c.row, productlines::ColCode, p->code);
    productNamed(c, *p);
    // The list index is kept at 0 or above, and the product id becomes the chosen item's data.
    c.listIndex = qMax(c.listIndex, 0);
    c.itemData = p->productId;
    return true;
}

// Looks the name up in the product masters of m_productCompany.
std::optional<ProductForLine> ProductLineGrid::productOfName(const QString& name)
{
    return LineProductByName(m_productMasters, m_productCompany, name);
}
