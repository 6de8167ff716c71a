#pragma once
// The line grid `Fg` of the resale challan: the dispatch line grid with the product's quantity
// decimals in a seventeenth column, every quantity shown with them, and a typed quantity always
// refused above what the product's stock leaves after the challan's other lines of it.

#include "documents/gdn/forms/dispatchgrid.h"

#include <memory>

class ResaleChallanGrid : public DispatchGrid {
    Q_OBJECT
public:
    enum Column {
        ColCode = 1, ColName, ColPackNos, ColPack, ColQty, ColUnit, ColRate, ColAmount, ColRemark,
        ColPrdId, ColUnitId, ColPackId, ColSource, ColBalance, ColLinkRate, ColDecimals,
    };

    // The parent is the form: the editors float over the grid on it.
    ResaleChallanGrid(QWidget* parent, const DocumentKindSettings& kind, const Books& books);

    bool CommitIssueQty(ui::GridCommit& c) override;

private:
    int decimalsOf(int row) const;
    void writeLine(int row, const StockLine& l) override;
    void readLine(int row, StockLine& l) const override;
    void fillProduct(int row, const ProductForLine& p) override;
    void productNamed(ui::GridCommit& c, const ProductForLine& p) override;
};

// The resale challan grid on the open books, its lists filled, the form's LblNet its Net label.
std::unique_ptr<DocumentLineGrid> MakeResaleChallanGrid(QWidget* form, const Books& books, const DocumentKindSettings& kind);
