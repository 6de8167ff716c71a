#pragma once
// The bill-of-materials block of a stock document's header, for any family whose documents may be
// made from a bill: the bill picked through "Search for BOM Entry", its output product and the
// header quantity. A bill picked replaces the lines with the bill's inputs and closes their
// products; the quantity left with a bill picked rescales them. A family adds its own boxes
// (production's batch, a receipt's rate) as rows under the block by deriving from it.

#include "core/books.h"
#include "documents/bom/bomblock.h"
#include "documents/form/linegrid.h"
#include "documents/store/kindsettings.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWidget>

class StockDocumentForm;

// What the block asks of the line grid it drives.
class BomLineTarget {
public:
    virtual ~BomLineTarget() = default;
    // The picked bill's lines replace the grid's; each line's input quantity is its base.
    virtual void takeBomLines(const PickedBom& picked) = 0;
    // A bill picked: the products stay as the bill has them (no product typed, no line deleted).
    void setBomPicked(bool picked) { m_bomPicked = picked; }
    bool bomPicked() const { return m_bomPicked; }
    // The quantities for `qty` units of output of a bill making `opQty`.
    virtual void scaleToQuantity(double qty, double opQty) = 0;
    // Each line's input quantity in the bill, in line order, and set back on a stored document's lines.
    virtual QList<double> bomQtys() const = 0;
    virtual void setBomQtys(const QList<double>& qtys) = 0;

private:
    bool m_bomPicked = false;
};

class BomBlockSection : public QWidget, public DocumentHeaderSection {
    Q_OBJECT
public:
    // `lines`: the grid the bill fills; nullptr where the kind shows no lines.
    BomBlockSection(QWidget* form, const Books& books, BomLineTarget* lines, const DocumentKindSettings& kind);

    QPushButton* CmdBOM;
    QLabel* lblBomNo;
    QLineEdit* TxtBomNo;     // Tag: BOM1Id; empty no bill
    QLineEdit* TxtProduct;   // Tag: the output's PrdId
    QLabel* lblQty;
    QLineEdit* TxtQty;       // Tag: the bill's output quantity
    QLabel* lblUnit;         // Tag: the output's UnitId

    // Picks the bill: the search dialog, then the bill of the key it handed back (gSelId).
    void CmdBOM_Click();
    // Takes the bill with this key as the one picked; false when there is none or it has no lines.
    bool pickBom(qint64 bom1Id);
    bool bomPicked() const;

    // DocumentHeaderSection.
    QWidget* widget() override { return this; }
    QStringList tabOrder() const override;
    void toDocument(StockDocument& doc) const override;
    void fromDocument(const StockDocument& doc) override;
    void clear() override;
    void setEntering(bool entering, bool isNew) override;

protected:
    // A row of the family's own boxes under the block.
    void addRow(QWidget* row) { m_rows->addWidget(row); }
    // Boxes of the family's own at the end of the block's row; the DocSet does not hide them.
    void addBeside(std::initializer_list<QWidget*> widgets);
    // A quantity box: its text selected on entry, only a quantity's keys taken.
    static void quantityBox(QLineEdit* box);
    // A read of the masters that failed, said.
    static void reportReadError(const db::Error& e);
    BomLineTarget* lines() const { return m_lines; }
    StockDocumentForm* form() const { return m_form; }
    const Books& books() const { return m_books; }
    bool filling() const { return m_filling; }
    QString outputQty(double v) const; // with the output's decimals

    // Whether the bill read may be taken (a family's refusal says why); nothing changes when not.
    virtual bool pickAllowed(const PickedBom& p) { (void)p; return true; }
    // What the family's rows add: after a pick, to and from the document, emptied, enabled.
    virtual void picked(const PickedBom& p);
    virtual void extrasTo(BomBlock& b) const { (void)b; }
    virtual void extrasFrom(const BomBlock& b) { (void)b; }
    virtual void clearExtras() {}
    virtual void enableExtras(bool entering, bool isNew) { (void)entering; (void)isNew; }
    virtual QStringList extraTabOrder() const { return {}; }

private:
    void TxtQty_Validate(bool& cancel);
    void showProductName(const QString& name);
    // The kind's DocSet may hide the block (its seventh character "0").
    void showByDocSet();

    StockDocumentForm* m_form; // the window whose Load From Link a bill closes
    Books m_books;
    BomLineTarget* m_lines;
    int m_docId;
    bool m_docSetHides;
    QVBoxLayout* m_rows;
    QWidget* m_head = nullptr;
    int m_outputDecimals = 0;
    bool m_filling = false; // a stored document shown: its figures stand as stored
};
