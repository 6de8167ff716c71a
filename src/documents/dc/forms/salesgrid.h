#pragma once
// The line grid `Fg` of the sales challan: the dispatch line grid with the product's balance stock
// beside its name and the reason for removal after the hidden columns. A typed quantity meets the
// company's stock control (refused, asked or let pass) against what the product's stock leaves
// after the challan's other lines of it, and on a challan drawn from a link its line's balance.

#include "documents/gdn/forms/dispatchgrid.h"

#include <memory>

class SalesChallanGrid : public DispatchGrid {
    Q_OBJECT
public:
    enum Column {
        ColCode = 1, ColName, ColStock, ColPackNos, ColPack, ColQty, ColUnit, ColRate, ColAmount, ColRemark,
        ColPrdId, ColUnitId, ColPackId, ColSource, ColBalance, ColLinkRate, ColReason,
    };

    // The parent is the form: the editors float over the grid on it.
    SalesChallanGrid(QWidget* parent, const DocumentKindSettings& kind, const Books& books);

    // The stock-control mode (character 8 of the company's options) and the automatic-production
    // mode, read once: a change reaches only windows opened afterwards.
    void LoadStockSettings();

    bool CommitIssueQty(ui::GridCommit& c) override;
    bool CommitRemovalReason(ui::GridCommit& c);

private:
    void writeLine(int row, const StockLine& l) override;
    void readLine(int row, StockLine& l) const override;
    void fillProduct(int row, const ProductForLine& p) override;

    QString m_autoProduction;
};

// The sales challan grid of a kind on the open books, its lists filled and its settings read, the
// form's LblNet its Net label.
std::unique_ptr<DocumentLineGrid> MakeSalesChallanGrid(QWidget* form, const Books& books, const DocumentKindSettings& kind);
