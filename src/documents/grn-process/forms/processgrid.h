#pragma once
// The GRN for process's window parts: its line grid, the receipt grid widened by Rate and Amount
// (15 columns; column 13 a line's base, its input quantity in the bill or its link balance), which
// a picked bill fills and closes to new products; and its header block, the bill block with the
// header rate beside it.

#include "core/books.h"
#include "documents/bom/forms/bomsection.h"
#include "documents/form/receiptgrid.h"

class ProcessReceiptGrid : public ReceiptGrid, public BomLineTarget {
    Q_OBJECT
public:
    enum ProcessColumn { ColRate = 8, ColAmount = 9, ColBase = 13 };

    // `valuesHidden`: the kind's DocSet hides Rate and Amount.
    ProcessReceiptGrid(QWidget* parent, bool valuesHidden);

    QList<StockLine> lines() const override;
    void setLines(const QList<StockLine>& lines) override;
    // Drawn lines come without the source's rates.
    void setLinkedLines(const QList<StockLine>& lines, bool plainQuantities) override;

    bool CommitRate(ui::GridCommit& c);
    bool CommitAmount(ui::GridCommit& c);

    // BomLineTarget.
    void takeBomLines(const PickedBom& picked) override;
    void scaleToQuantity(double qty, double opQty) override;
    QList<double> bomQtys() const override;
    void setBomQtys(const QList<double>& qtys) override;

protected:
    QList<ui::GridColumn> valueColumns() override;
    bool mayOpen(int row, int col) override;

private:
    bool commitValue(ui::GridCommit& c);

    bool m_valuesHidden;
};

// The bill block of the GRN for process with its header rate.
class ProcessBomSection : public BomBlockSection {
    Q_OBJECT
public:
    ProcessBomSection(QWidget* form, const Books& books, ProcessReceiptGrid* grid, const DocumentKindSettings& kind);

    QLabel* lblRate;
    QLineEdit* txtRate; // read as a number when saved

protected:
    void extrasTo(BomBlock& b) const override;
    void extrasFrom(const BomBlock& b) override;
    void clearExtras() override { txtRate->clear(); }
    void enableExtras(bool entering, bool isNew) override;
    QStringList extraTabOrder() const override { return {QStringLiteral("txtRate")}; }
};

// The grid of the GRN for process on the open books: its DocSet and its lists.
std::unique_ptr<DocumentLineGrid> MakeProcessGrid(QWidget* form, const Books& books);
std::unique_ptr<DocumentHeaderSection> MakeProcessBomSection(QWidget* form, const Books& books, DocumentLineGrid* lines);
