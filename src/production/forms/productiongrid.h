#pragma once
// The line grid `Fg` of issues to production (179) and receipts from production (180): one
// product per line with its closing stock, quantity, unit, rejected and OK quantities (a receipt's
// only), rate, amount and remark, entered through the floating editors `txtGrid`, `CboPrd` and
// `CboUnit`. A typed quantity meets the issue's stock rule and both kinds' monthly minimum-level
// rule (production/pdnentry.h); the amounts make the Net total.

#include "documents/form/productlines.h"
#include "documents/store/kindsettings.h"
#include "production/pdnentry.h"

#include <memory>

class QLabel;

class ProductionGrid : public ProductLineGrid {
    Q_OBJECT
public:
    // Columns 11 to 13 are hidden; 6 and 7 on an issue, 8 and 9 where the settings hide the values.
    enum Column {
        ColCode = 1, ColName, ColBalance, ColQty, ColUnit, ColRejected, ColOk, ColRate, ColAmount, ColRemark,
        ColPrdId, ColUnitId, ColOkAsLoaded,
    };

    // The parent is the form: the editors float over the grid on it.
    ProductionGrid(QWidget* parent, const DocumentKindSettings& kind, const Books& books,
                   const ProductionEntrySettings& settings);

    ui::GridComboEditor* CboPrd;
    ui::GridComboEditor* CboUnit;

    // The product and unit lists. A failed query leaves its list empty and is returned.
    db::Error LoadLists();
    // The label the Net total is written into (LblNet).
    void setNetLabel(QLabel* label) { m_net = label; }
    const ProductionEntrySettings& settings() const { return m_settings; }

    // DocumentLineGrid.
    QList<StockLine> lines() const override;
    void setLines(const QList<StockLine>& lines) override;
    void setContext(std::function<LineContext()> context) override { m_context = std::move(context); }
    bool showsNet() const override { return true; }

    // The commit rule of each column, on the text typed (GridCommit::text); true accepts. The code
    // and the name are ProductLineGrid's.
    bool CommitIssueQty(ui::GridCommit& c);
    bool CommitUnit(ui::GridCommit& c);
    bool CommitRejectedQty(ui::GridCommit& c);
    bool CommitAcceptedQty(ui::GridCommit& c);
    bool CommitRate(ui::GridCommit& c);
    bool CommitAmount(ui::GridCommit& c);
    bool CommitRemark(ui::GridCommit& c);
    // Removes a line; the lines below move up, the numbers stay in order, the total follows.
    void DeleteGridRow(int row) override;
    // The Net total of the amounts, written into the Net label with two decimals.
    void RecalcTotal();

private:
    int productIdColumn() const override { return ColPrdId; }
    void fillProduct(int row, const ProductForLine& p) override;
    void productNamed(ui::GridCommit& c, const ProductForLine& p) override;
    bool hasProduct(int row) const;
    LineContext context() const;
    ProductionAmounts amounts(int row) const;
    // The line's figures as a rule left them, the cell being committed getting its own text.
    void writeAmounts(ui::GridCommit& c, const ProductionAmounts& a);
    // A receipt's rate of the product from its newest order; amount = quantity x rate.
    void defaultRate(int row, qint64 prdId);

    DocumentKindSettings m_kind;
    Books m_books;
    ProductionEntrySettings m_settings;
    std::function<LineContext()> m_context;
    QLabel* m_net = nullptr;
};

// The production grid of a kind on the open books: its settings read (with the warning of values
// neither shown nor hidden), its lists filled, the form's LblNet its Net label.
std::unique_ptr<DocumentLineGrid> MakeProductionGrid(QWidget* form, const DocumentKindSettings& kind);
