#pragma once
// What the production grids share: one product per line with its quantity, unit, rate, amount and
// remark, the product and unit ids hidden, the floating lists `CboPrd` and `CboUnit`, and the Net
// total of the amounts. Each grid places these columns by a ProductionColumns map and adds its own.

#include "core/books.h"
#include "documents/form/productlines.h"
#include "documents/store/dispatchrules.h"

#include <functional>
#include <memory>

class QLabel;

using ProductionColumns = productlines::LineColumns;

class ProductionLineGrid : public ProductLineGrid {
public:
    ui::GridComboEditor* CboPrd;
    ui::GridComboEditor* CboUnit;

    // The product and unit lists. A failed query leaves its list empty and is returned.
    db::Error LoadLists();
    // The label the Net total is written into (LblNet).
    void setNetLabel(QLabel* label) { m_net = label; }

    // DocumentLineGrid.
    QList<StockLine> lines() const override;
    void setLines(const QList<StockLine>& lines) override;
    void setContext(std::function<LineContext()> context) override { m_context = std::move(context); }

    // The commit rules of the shared columns, on the text typed (GridCommit::text); true accepts.
    bool CommitUnit(ui::GridCommit& c);
    bool CommitRate(ui::GridCommit& c);
    bool CommitAmount(ui::GridCommit& c);
    bool CommitRemark(ui::GridCommit& c);
    // Removes a line; the lines below move up, the numbers stay in order, the total follows.
    void DeleteGridRow(int row) override;
    // The Net total of the amounts, written into the Net label with two decimals.
    void RecalcTotal();

protected:
    // The parent is the form: the editors float over the grid on it.
    ProductionLineGrid(QWidget* parent, const Books& books, const ProductionColumns& cols);

    using Commit = std::function<bool(ui::GridCommit&)>;
    // The shared columns as each grid lists them.
    ui::GridColumn codeColumn();
    ui::GridColumn nameColumn();
    ui::GridColumn unitColumn();
    ui::GridColumn rateColumn(bool hidden = false);
    ui::GridColumn amountColumn(bool hidden = false);
    ui::GridColumn remarkColumn();
    static ui::GridColumn numberColumn(const QString& caption, Commit commit, bool hidden = false);

    // What a grid keeps of a line beyond the shared columns.
    virtual void readLine(int row, StockLine& l) const
    {
        (void)row;
        (void)l;
    }
    virtual void writeLine(int row, const StockLine& l)
    {
        (void)row;
        (void)l;
    }
    // A rate or amount accepted: by default the two written with two decimals and the total.
    virtual void writeValues(ui::GridCommit& c, const DispatchAmounts& v);

    // The product's id and unit into the row.
    void fillProduct(int row, const ProductForLine& p) override;
    bool hasProduct(int row) const;
    LineContext context() const;

    Books m_books;
    std::function<LineContext()> m_context;
    QLabel* m_net = nullptr;

private:
    int productIdColumn() const override { return m_cols.prdId; }
    bool commitValues(ui::GridCommit& c, bool rate);

    ProductionColumns m_cols;
};

// Amounts and rates in the cells: two decimals.
QString productionTwoDecimals(double v);

// The grid made for a form: the form's LblNet its Net label, its lists filled (a failed query
// said).
std::unique_ptr<DocumentLineGrid> ProductionGridOnForm(QWidget* form, std::unique_ptr<ProductionLineGrid> grid);
