#pragma once
// The receipt grid `Fg` of the stock-document forms: one product per line with its challan,
// received, rejected and accepted quantities, entered through the floating editors `txtGrid`
// (code, quantities), `CboPrd` (product name) and `CboUnit` (unit). Each column's commit rule keeps
// the line's quantities in agreement, and a line with a product may be left only when they add up.
//
// The form embeds it through DocumentLineGrid: the document's lines in and out as StockLine, view
// mode (a saved document shown, Edit not chosen) and linked (lines drawn from a link: the products
// locked, the challan quantity limited by the line's link balance).

#include "documents/form/productlines.h"
#include "platform/db/connection.h"
#include "platform/ui/gridmodel.h"

#include <memory>

struct ReceiptQuantities;

class ReceiptGrid : public ProductLineGrid {
    Q_OBJECT
public:
    // Columns 8 to 12 are hidden.
    enum Column {
        ColCode = 1, ColName, ColChallan, ColUnit, ColReceived, ColRejected, ColAccepted,
        ColUnitId, ColPrdId, ColSourceOffer, ColLinkBalance, ColDecimals,
    };

    // The parent is the form: the editors float over the grid on it.
    explicit ReceiptGrid(QWidget* parent) : ReceiptGrid(parent, 0, 0) {}

    ui::GridComboEditor* CboPrd;
    ui::GridComboEditor* CboUnit;

    // The masters file the look-ups read and the company whose products they find.
    void setMasters(const db::Connection& masters, int companyId);
    // The product and unit lists (the company's products by name, every unit by short name). A
    // failed query leaves its list empty and is returned for the form to report.
    db::Error LoadLists();

    // The columns, the font, the row height and the current cell's colour; clears the grid.
    void SetupGrid();

    // DocumentLineGrid.
    QList<StockLine> lines() const override;
    void setLines(const QList<StockLine>& lines) override;
    void setLinkedLines(const QList<StockLine>& lines, bool plainQuantities) override;

    // The row's quantities as its cells show them.
    ReceiptQuantities quantities(int row) const;
    bool hasProduct(int row) const;

    // The commit rule of a column, on the text typed (GridCommit::text); true accepts.
    virtual bool CommitGridCell(ui::GridCommit& commit);
    bool CommitUnit(ui::GridCommit& commit);
    // True when the row may be left; else says why.
    bool ValidateGridRow(int row);
    // Removes a line; the lines below move up and keep their numbers in order.
    void DeleteGridRow(int row) override;
    // The document's total; the receipt kinds have none. Called after each quantity commit, a
    // removed line and lines loaded.
    virtual void RecalcTotal() {}

protected:
    // A receipt grid widened by `valueColumns` columns after Qty Accepted (which shift the hidden
    // ones) and `trailingHidden` hidden columns after them. A widened grid calls SetupGrid again
    // once it is made, so its own columns take their places.
    ReceiptGrid(QWidget* parent, int valueColumns, int trailingHidden);
    // The columns after Qty Accepted, as many as the grid was made with.
    virtual QList<ui::GridColumn> valueColumns() { return {}; }
    // Whether a key may open the cell's editor; may say why not.
    virtual bool mayOpen(int row, int col);
    // After a quantity commit changed the row's quantities.
    virtual void quantitiesCommitted(int row) { (void)row; }
    // The lines with each one's rate and amount from the grid's value columns.
    QList<StockLine> valuedLines(int rateCol, int amountCol) const;
    // The hidden columns where this grid has them.
    int colUnitId() const { return ColUnitId + m_valueColumns; }
    int colPrdId() const { return ColPrdId + m_valueColumns; }
    int colSourceOffer() const { return ColSourceOffer + m_valueColumns; }
    int colLinkBalance() const { return ColLinkBalance + m_valueColumns; }
    int colDecimals() const { return ColDecimals + m_valueColumns; }
    const db::Connection& masters() const { return m_masters; }
    int companyId() const { return m_companyId; }

    void fillProduct(int row, const ProductForLine& p) override;

private:
    int productIdColumn() const override { return colPrdId(); }
    void writeQuantities(int row, int col, const ReceiptQuantities& before, const ReceiptQuantities& q);

    int m_valueColumns = 0;
    int m_trailingHidden = 0;
    db::Connection m_masters;
    int m_companyId = 0;
};

// The receipt grid of a stock-document form on the books' masters and company,
// its product and unit lists filled; a list that could not be read is reported.
std::unique_ptr<DocumentLineGrid> MakeReceiptGrid(QWidget* form, const Books& books);
