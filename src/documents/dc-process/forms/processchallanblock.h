#pragma once
// The processing challan's bill block: the shared bill block with the bill's date, the output
// quantity in its second unit (txtQty2, which may lead the quantity) and the output's rate. The
// lines follow the quantity as it changes. No bill is picked on a challan drawn from a link, nor
// while one is edited.

#include "documents/dc-process/processchallan.h"
#include "documents/bom/forms/bomsection.h"
#include "platform/ui/datepicker.h"

#include <memory>

class ProcessChallanBomSection : public BomBlockSection {
    Q_OBJECT
public:
    ProcessChallanBomSection(QWidget* form, const Books& books, BomLineTarget* lines);

    QLabel* lblBomDate;
    ui::DatePicker* DTPBomNo; // the bill's date, shown only
    QLabel* lblQty2;
    QLineEdit* txtQty2;       // Tag: the output's quantity decimals
    QLabel* lblUnit2;
    QLabel* Label1;
    QLineEdit* txtRate;

protected:
    bool pickAllowed(const PickedBom& p) override;
    void picked(const PickedBom& p) override;
    void extrasTo(BomBlock& b) const override;
    void extrasFrom(const BomBlock& b) override;
    void clearExtras() override;
    void enableExtras(bool entering, bool isNew) override;
    QStringList extraTabOrder() const override { return {QStringLiteral("txtQty2"), QStringLiteral("txtRate")}; }

private:
    void TxtQty_Change();
    void txtQty2_Validate();
    // The output's units and factor for the block's boxes; the second quantity follows the first.
    void showOutput(qint64 bom1Id, qint64 outputId);
    void showSecondQty();

    ChallanBomOutput m_output;
    int m_stkCtrl = 1;
};

std::unique_ptr<DocumentHeaderSection> MakeProcessChallanBomSection(QWidget* form, const Books& books,
                                                                     DocumentLineGrid* lines);
