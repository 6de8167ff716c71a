#pragma once
// The line grid `Fg` of the sales challan: the dispatch line grid with the product's balance stock
// beside its name and the reason for removal after the hidden columns. A typed quantity meets the
// company's stock control (refused, asked or let pass) against what the product's stock leaves
// after the challan's other lines of it, and on a challan drawn from a link its line's balance.

#include "documents/form/productlines.h"
#include "documents/store/dispatchrules.h"
#include "documents/store/kindsettings.h"
#include "platform/db/connection.h"
#include "platform/ui/gridmodel.h"

#include <memory>

class QLabel;

class SalesChallanGrid : public ProductLineGrid {
    Q_OBJECT
public:
    enum Column {
        ColCode = 1, ColName, ColStock, ColPackNos, ColPack, ColQty, ColUnit, ColRate, ColAmount, ColRemark,
        ColPrdId, ColUnitId, ColPackId, ColSource, ColBalance, ColLinkRate, ColReason,
    };

    // The parent is the form: the editors float over the grid on it.
    SalesChallanGrid(QWidget* parent, const DocumentKindSettings& kind, const Books& books);

    ui::GridComboEditor* CboPrd;
    ui::GridComboEditor* CboPack;
    ui::GridComboEditor* CboUnit;

    // The product, unit and packing lists. A failed query leaves its list empty and is returned.
    db::Error LoadLists();
    // The stock-control mode (character 8 of the company's options) and the automatic-production
    // mode, read once: a change reaches only windows opened afterwards.
    void LoadStockSettings();
    void setNetLabel(QLabel* label) { m_net = label; }

    // DocumentLineGrid.
    QList<StockLine> lines() const override;
    void setLines(const QList<StockLine>& lines) override;
    void setContext(std::function<LineContext()> context) override { m_context = std::move(context); }
    bool showsNet() const override { return true; }

    bool hasProduct(int row) const;

    bool CommitPackNos(ui::GridCommit& c);
    bool CommitPack(ui::GridCommit& c);
    bool CommitIssueQty(ui::GridCommit& c);
    bool CommitUnit(ui::GridCommit& c);
    bool CommitRate(ui::GridCommit& c);
    bool CommitAmount(ui::GridCommit& c);
    bool CommitRemark(ui::GridCommit& c);
    bool CommitRemovalReason(ui::GridCommit& c);
    bool ValidateGridRow(int row);
    void DeleteGridRow(int row) override;
    void RecalcTotal();

private:
    void SetupGrid();
    bool mayOpen(int row, int col);
    int productIdColumn() const override { return ColPrdId; }
    void fillProduct(int row, const ProductForLine& p) override;
    void productNamed(ui::GridCommit& c, const ProductForLine& p) override;
    bool commitValue(ui::GridCommit& c, bool (*rule)(DispatchAmounts&, double));
    LineContext context() const;
    DispatchAmounts amounts(int row) const;

    DocumentKindSettings m_kind;
    Books m_books;
    std::function<LineContext()> m_context;
    QLabel* m_net = nullptr;
    int m_stkCtrl = 1;
    QString m_autoProduction;
};

// The sales challan grid of a kind on the open books, its lists filled and its settings read, the
// form's LblNet its Net label.
std::unique_ptr<DocumentLineGrid> MakeSalesChallanGrid(QWidget* form, const DocumentKindSettings& kind);
