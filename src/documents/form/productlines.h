#pragma once
// What the line grids of the stock documents share about a line's product and unit: the product
// and unit lists, an emptied code or name, the unit found by its short name, Delete on a line and
// a line taken away. Columns 1 and 2 are the code and the name in every such grid.

#include "documents/form/linegrid.h"
#include "documents/store/gridrules.h"
#include "platform/db/connection.h"
#include "platform/ui/gridmodel.h"

#include <functional>

class QLabel;
#include <optional>

namespace productlines {

enum { ColCode = 1, ColName = 2 };

// Removes a line, from a commit rule or not: the lines below move up and keep their numbers in
// order, and one entry row stays last.
using DeleteRow = std::function<void(int row)>;

// Names the grid ("Fg") and its lists ("CboPrd", "CboUnit"), lays the product list out for a
// company's thousands of products, and gives the grid its key gate, its row check and Delete on a
// line (the product id in `prdIdCol`).
void wireGrid(ui::EntryGrid& grid, ui::GridComboEditor* CboPrd, ui::GridComboEditor* CboUnit, int prdIdCol,
              std::function<bool(int row, int col)> editable, std::function<bool(int row)> rowCheck,
              const DeleteRow& deleteRow);
// The company's products by name and every unit by short name, with their ids. A failed query
// leaves its list empty and is returned.
db::Error loadLists(ui::ComboBox* CboPrd, ui::ComboBox* CboUnit, const db::Connection& masters, int companyId);

// An emptied code: the line loses its code and name and goes, unless it is the entry row.
void emptyCode(ui::EntryGrid& grid, const ui::GridCommit& c, const DeleteRow& deleteRow);
// An emptied name: the line loses its product and goes, unless it is the entry row (which Enter
// also empties of its code), whether the list is left with Enter or otherwise.
void emptyName(ui::EntryGrid& grid, const ui::GridCommit& c, int prdIdCol, const DeleteRow& deleteRow);
// The unit typed in the unit list: emptied, the line has none; else its id by the short name
// (the cell keeps the text as typed), or false after the not-found message.
bool commitUnit(ui::EntryGrid& grid, ui::GridCommit& c, int unitCol, int unitIdCol, const db::Connection& masters);

// The key gate of a line's later columns: past the name a line needs its product (its id in
// `prdIdCol`), and from column `qtyGatedFrom` on a quantity above 0; each refusal says why.
bool lineMayOpen(const ui::EntryGrid& grid, int row, int col, int prdIdCol, int qtyCol, int qtyGatedFrom);

// Where a grid keeps the fields every valued product line has.
struct LineColumns {
    int code = ColCode, name = ColName, qty = 0, unit = 0, rate = 0, amount = 0, remark = 0, prdId = 0, unitId = 0;
};
// The row's line as those columns hold it, with its number from column 0.
StockLine readLine(const ui::EntryGrid& grid, int row, const LineColumns& cols);

// A number as a cell keeps it unformatted: the shortest text of the value (10, 10.5).
QString plainNumber(double v);
// A column's caption: its blanks give the column its width; a number's stands to the right.
QString caption(const char* text, int width, bool right = false);
// The Net total of the amounts of the lines (column `amountCol`) into `net` with two decimals;
// nothing without a label.
void showNetTotal(const ui::EntryGrid& grid, int amountCol, QLabel* net);

// removeRow that also serves a commit rule: there the editor closes as its commit ends, and
// closing it here would pull the focus back from the control the user is leaving for.
void removeLine(ui::EntryGrid& grid, int row);
// Delete on the code or name of a line with a product asks first (No the default); the grid keeps
// the focus. Other keys, other columns and view mode are left alone.
void deleteKey(ui::EntryGrid& grid, int& key, int prdIdCol, const DeleteRow& deleteRow);

} // namespace productlines

struct ProductForLine;

// A line grid of a stock-document form: the entry grid as the form sees it, and the commit rules
// of its code and name columns. A linked grid (lines drawn from a link, strSttsId "2") keeps its
// products: code and name take no keys.
class ProductLineGrid : public ui::EntryGrid, public DocumentLineGrid {
public:
    using ui::EntryGrid::EntryGrid;
    QWidget* widget() override { return this; }
    void clearLines() override { clear(); }
    void setViewMode(bool on) override { ui::EntryGrid::setViewMode(on); }
    void setLinked(bool linked) override { m_linked = linked; }
    bool linked() const { return m_linked; }
    bool commitPending() override { return ui::EntryGrid::commitPending(); }
    void setCurrentRow(int row) override { setRow(row); }
    void hideEditors() override { abandonEdit(); }

    // The code typed: the product of that code written into the line (the cell keeps the text as
    // typed); emptied, the line goes unless it is the entry row.
    bool CommitProductCode(ui::GridCommit& c);
    // The name typed: the product of that name, whichever list item the text matched; emptied, the
    // line loses its product and goes unless it is the entry row.
    bool CommitProductName(ui::GridCommit& c);
    // Removes a line; the lines below move up and keep their numbers in order.
    virtual void DeleteGridRow(int row) = 0;

protected:
    // Where the product look-ups read: the masters file and the company whose products they find.
    void setProductSource(const db::Connection& masters, int companyId)
    {
        m_productMasters = masters;
        m_productCompany = companyId;
    }
    // The hidden column of the line's product id.
    virtual int productIdColumn() const = 0;
    // The product a typed name stands for: by default the masters' product of that name, or nothing
    // after the not-found message. A grid that offers to add a missing product finds it otherwise.
    virtual std::optional<ProductForLine> productOfName(const QString& name);
    // Whether the row may take the product found (a grid that refuses a product standing in another
    // row says why); false keeps the editor open and fills nothing.
    virtual bool mayTakeProduct(int row, const ProductForLine& p)
    {
        (void)row;
        (void)p;
        return true;
    }
    // Writes the product found into the row: its id and unit and what else the grid keeps of it.
    virtual void fillProduct(int row, const ProductForLine& p) = 0;
    // After the product found by its name is written: what the grid adds (a quantity, a rate).
    virtual void productNamed(ui::GridCommit& c, const ProductForLine& p)
    {
        (void)c;
        (void)p;
    }

    bool m_linked = false;

private:
    db::Connection m_productMasters;
    int m_productCompany = 0;
};
