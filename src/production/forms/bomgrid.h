#pragma once
// The line grid `Fg` of production with a bill of materials: an issue's (181) inputs with their
// quantity, unit, rate, amount and remark, and hidden the product, unit and each line's quantity
// for one bill, the base the bill block scales the quantities from. While a bill is picked the
// products are the bill's: the code and name take no keys and Delete removes no line. A receipt
// (182) has no lines on the screen: its grid stays hidden.

#include "core/books.h"
#include "documents/form/bomsection.h"
#include "documents/form/productlines.h"
#include "production/bomentry.h"
#include "documents/store/kindsettings.h"

#include <memory>

class QLabel;

class BomIssueGrid : public ProductLineGrid, public BomLineTarget {
    Q_OBJECT
public:
    enum Column { ColCode = 1, ColName, ColQty, ColUnit, ColRate, ColAmount, ColRemark, ColPrdId, ColUnitId, ColBomQty };

    // The parent is the form: the editors float over the grid on it.
    BomIssueGrid(QWidget* parent, const DocumentKindSettings& kind, const Books& books);

    ui::GridComboEditor* CboPrd;
    ui::GridComboEditor* CboUnit;

    db::Error LoadLists();
    void setNetLabel(QLabel* label) { m_net = label; }

    // The bill's lines for one bill (each line's quantity its base), then the entry row.
    void setBomLines(const QList<StockLine>& lines);
    // Each line's quantity for one bill, in line order, and set back on a stored document's lines.
    QList<double> bomQtys() const override;
    void setBomQtys(const QList<double>& qtys) override;
    // A bill picked: the products stay as the bill has them.
    void setBomPicked(bool picked) override { m_bomPicked = picked; }
    bool bomPicked() const { return m_bomPicked; }
    // The quantities for `batchSize` bills, as the numbers stand; for `qty` units of output of a
    // bill making `opQty`, two decimals. The amounts and the total follow.
    void scaleToBatch(double batchSize);
    void scaleToQuantity(double qty, double opQty) override;
    void takeBomLines(const PickedBom& picked) override { setBomLines(picked.lines); }

    // DocumentLineGrid.
    QList<StockLine> lines() const override;
    void setLines(const QList<StockLine>& lines) override;
    void setContext(std::function<LineContext()> context) override { m_context = std::move(context); }
    bool showsNet() const override { return m_shown; }
    bool shown() const override { return m_shown; }

    bool CommitIssueQty(ui::GridCommit& c);
    bool CommitUnit(ui::GridCommit& c);
    bool CommitRate(ui::GridCommit& c);
    bool CommitAmount(ui::GridCommit& c);
    bool CommitRemark(ui::GridCommit& c);
    void DeleteGridRow(int row) override;
    // The Net total of the amounts, written into the Net label with two decimals.
    void RecalcTotal();

private:
    int productIdColumn() const override { return ColPrdId; }
    void fillProduct(int row, const ProductForLine& p) override;
    void productNamed(ui::GridCommit& c, const ProductForLine& p) override;
    bool hasProduct(int row) const;
    // Writes the lines' quantities and amounts back into their rows.
    void writeQuantities(const QList<StockLine>& lines, bool twoDecimals);
    bool commitValues(ui::GridCommit& c, bool rate);

    Books m_books;
    bool m_shown = true;
    bool m_bomPicked = false;
    std::function<LineContext()> m_context;
    QLabel* m_net = nullptr;
};

// The grid of an issue or receipt with a bill on the open books, its lists filled, the form's
// LblNet its Net label.
std::unique_ptr<DocumentLineGrid> MakeBomIssueGrid(QWidget* form, const DocumentKindSettings& kind);
