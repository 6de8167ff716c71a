#pragma once
// The sales challan window: the stock-document form for a challan for sale (128) or an issue to
// departments (209), a new window at each menu click, its kind given when it is made.

#include "documents/dc/challansave.h"
#include "documents/form/StockDocumentForm.h"

class frmDCSale : public StockDocumentForm {
    Q_OBJECT
    // The kind the window serves; the menu item names it, the window was made for it.
    Q_PROPERTY(int intLocDocId READ intLocDocId WRITE setIntLocDocId)
public:
    frmDCSale(const Books& books, int kind, QWidget* parent = nullptr);
    int intLocDocId() const { return kind().docId; }
    // A window serves the one kind it was made for; another is not taken.
    void setIntLocDocId(int) {}
    // The department boxes of an issue to departments (209); none for a sale.
    QLineEdit* txtDept = nullptr;
    ui::ComboBox* cboDept = nullptr;
    // The automatic issue to and receipt from production of the challan shown; none otherwise.
    const SaleAutoDocuments& autoDocuments() const { return m_autos; }

protected:
    void documentChanged() override;

private:
    SaleAutoDocuments m_autos;
};
