#pragma once
// The non-returnable GRN window, of kind 125 or 199 as it is made: the stock-document form with
// the valued receipt grid. A document drawn from a link is not edited; only its rates change.

#include "documents/form/StockDocumentForm.h"

class ValuedReceiptGrid;

class frmGRNNonRet : public StockDocumentForm {
    Q_OBJECT
public:
    frmGRNNonRet(const Books& books, const DocumentKindSettings& kind, QWidget* parent = nullptr);

    // The menu hands over the kind the window was made for; another kind is a program error.
    Q_INVOKABLE void AssignId(int docId);
    bool blnRateOnly() const { return m_rateOnly; }

    void CmdEdit_Click() override;
    void CmdSave_Click() override;
    void CmdsavePrint_Click() override;
    void CmdCancel_Click() override;
    void CmdLink_Click() override;
    // The lines drawn; from an order of any kind, its number and date go to the order boxes.
    void ShowGrid(const LinkPick& pick) override;

private:
    ValuedReceiptGrid* grid() const;
    bool UpdateRatesOnly();
    void leaveRateOnly();

    bool m_rateOnly = false; // blnRateOnly
};
