#pragma once
// The line grid `Fg` of the processing challan: the dispatch line grid widened by the quantity in
// the product's second unit and that unit after Units (22 columns), with the line's base quantity
// (its input quantity in a bill, or its link balance), link rate, second unit, factor, decimals
// and the quantity as loaded hidden at the end. A bill picked in the header fills it with the
// bill's inputs, whose products then stay and whose lines are not deleted, and the header quantity
// rescales them.

#include "documents/bom/forms/bomsection.h"
#include "documents/gdn/forms/dispatchgrid.h"

#include <memory>

class ProcessChallanGrid : public DispatchGrid, public BomLineTarget {
    Q_OBJECT
public:
    enum Column {
        ColCode = 1, ColName, ColPackNos, ColPack, ColQty, ColUnit, ColConvQty, ColConvUnit, ColRate, ColAmount,
        ColRemark, ColPrdId, ColUnitId, ColPackId, ColSource, ColBase, ColLinkRate, ColUnit2Id, ColFactor,
        ColDecimals, ColLoadedQty,
    };

    // The parent is the form: the editors float over the grid on it.
    ProcessChallanGrid(QWidget* parent, const DocumentKindSettings& kind, const Books& books);

    // A quantity keeps its converted quantity in step; a converted quantity typed may lead it.
    bool CommitIssueQty(ui::GridCommit& c) override;
    bool CommitConvQty(ui::GridCommit& c);

    // Drawn lines take their products' second units and decimals from the masters.
    void setLinkedLines(const QList<StockLine>& lines, bool plainQuantities) override;

    // BomLineTarget.
    void takeBomLines(const PickedBom& picked) override;
    void scaleToQuantity(double qty, double opQty) override;
    QList<double> bomQtys() const override;
    void setBomQtys(const QList<double>& qtys) override;

protected:
    bool mayOpen(int row, int col) override;

private:
    int decimalsOf(int row) const;
    // The stock test of a quantity typed on the row, with this window's question.
    IssueCheck challanIssueCheck(int row) const;
    void showQuantities(int row, const StockLine& l);
    void writeLine(int row, const StockLine& l) override;
    void readLine(int row, StockLine& l) const override;
    void fillProduct(int row, const ProductForLine& p) override;
    void productNamed(ui::GridCommit& c, const ProductForLine& p) override;

};

// The processing challan grid on the open books, its lists filled and its stock control read, the
// form's LblNet its Net label.
std::unique_ptr<DocumentLineGrid> MakeProcessChallanGrid(QWidget* form, const Books& books, const DocumentKindSettings& kind);
