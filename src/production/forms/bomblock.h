#pragma once
// The bill-of-materials block of production with a bill (181, 182): the bill picked through
// "Search for BOM Entry", its output product and quantity, the batch size and number, the produced
// and rejected quantities and the rate. On an issue it drives the line grid: a bill picked
// rebuilds the lines, and the batch size and the quantity rescale them as they are typed.

#include "core/books.h"
#include "documents/form/linegrid.h"
#include "documents/store/kindsettings.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QWidget>
#include <memory>

class BomIssueGrid;

class BomBlockPanel : public QWidget, public DocumentHeaderSection {
    Q_OBJECT
public:
    // `grid` is the issue's line grid; nullptr where the kind shows no lines.
    BomBlockPanel(QWidget* form, BomIssueGrid* grid);

    QPushButton* CmdBOM;
    QLineEdit* TxtBomNo;     // Tag: BOM1Id; empty no bill
    QLineEdit* TxtProduct;   // Tag: the output's PrdId
    QLineEdit* TxtQty;       // Tag: the bill's output quantity
    QLabel* lblUnit;         // Tag: the output's UnitId
    QLineEdit* txtBatchSize;
    QLineEdit* txtBatchNo;
    QLineEdit* txtQtyPrd;
    QLineEdit* txtQtyRej;
    QLineEdit* txtRate;

    // Picks the bill: the search dialog, then the bill of the key it handed back (gSelId).
    void CmdBOM_Click();
    // Takes the bill with this key as the one picked; false when there is none or it has no lines.
    bool pickBom(qint64 bom1Id);

    // DocumentHeaderSection.
    QWidget* widget() override { return this; }
    QStringList tabOrder() const override;
    void toDocument(StockDocument& doc) const override;
    void fromDocument(const StockDocument& doc) override;
    void clear() override;
    void setEntering(bool entering, bool isNew) override;

private:
    bool issue() const { return m_grid != nullptr; }
    bool bomPicked() const;
    void batchSizeChanged();
    void quantitiesChanged();
    void TxtQty_Validate(bool& cancel);
    QString outputQty(double v) const; // with the output's decimals

    Books m_books;
    BomIssueGrid* m_grid;
    int m_outputDecimals = 0;
    bool m_filling = false; // a stored document shown: its figures stand as stored
};

// The block of the kind's window, driving its line grid.
std::unique_ptr<DocumentHeaderSection> MakeBomBlock(QWidget* form, DocumentLineGrid* lines, const DocumentKindSettings& kind);
