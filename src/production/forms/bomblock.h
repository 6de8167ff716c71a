#pragma once
// The bill-of-materials block of production with a bill (181, 182): the shared block (the bill
// picked, its output and quantity) with the batch size and number, the produced and rejected
// quantities and the rate under it. On an issue it drives the line grid: a bill picked rebuilds
// the lines, and the batch size and the quantity rescale them as they are typed.

#include "documents/bom/forms/bomsection.h"

#include <memory>

class BomIssueGrid;

class BomBlockPanel : public BomBlockSection {
    Q_OBJECT
public:
    // `grid` is the issue's line grid; nullptr where the kind shows no lines.
    BomBlockPanel(QWidget* form, const Books& books, BomIssueGrid* grid, const DocumentKindSettings& kind);

    QLineEdit* txtBatchSize;
    QLineEdit* txtBatchNo;
    QLineEdit* txtQtyPrd;
    QLineEdit* txtQtyRej;
    QLineEdit* txtRate;

protected:
    void picked(const PickedBom& p) override;
    void extrasTo(BomBlock& b) const override;
    void extrasFrom(const BomBlock& b) override;
    void clearExtras() override;
    void enableExtras(bool entering, bool isNew) override;
    QStringList extraTabOrder() const override;

private:
    void batchSizeChanged();
    void quantitiesChanged();

    BomIssueGrid* m_grid;
};

// The block of the kind's window, driving its line grid.
std::unique_ptr<DocumentHeaderSection> MakeBomBlock(QWidget* form, const Books& books, DocumentLineGrid* lines,
                                                    const DocumentKindSettings& kind);
