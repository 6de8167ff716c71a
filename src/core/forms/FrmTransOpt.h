#pragma once
// "Transaction option": which type codes a stock-movement report counts as receipts and issues.

#include "platform/ui/form.h"
#include "platform/ui/layout.h"

#include <QCheckBox>
#include <QPushButton>

class FrmTransOpt : public ui::FormDialog {
    Q_OBJECT
public:
    explicit FrmTransOpt(QWidget* parent = nullptr);

    // Issues, then receipts; the previous choice is not shown.
    QCheckBox* ChDelCh = ui::make<QCheckBox>(this, "ChDelCh", "Delivery Challan");
    QCheckBox* ChSale = ui::make<QCheckBox>(this, "ChSale", "Sales Invoice");
    QCheckBox* ChPurRet = ui::make<QCheckBox>(this, "ChPurRet", "Purchase Return");
    QCheckBox* ChShStk = ui::make<QCheckBox>(this, "ChShStk", "Shortage of Stock");
    QCheckBox* ChGRN = ui::make<QCheckBox>(this, "ChGRN", "GRN");
    QCheckBox* ChPur = ui::make<QCheckBox>(this, "ChPur", "Purchase Voucher");
    QCheckBox* ChSalRet = ui::make<QCheckBox>(this, "ChSalRet", "Sales Return");
    QCheckBox* ChExcStk = ui::make<QCheckBox>(this, "ChExcStk", "Excess of Stock");
    QCheckBox* ChOpStk = ui::make<QCheckBox>(this, "ChOpStk", "Opening Stock"); // hidden
    QPushButton* CmdOk = ui::make<QPushButton>(this, "CmdOk", "&Ok");
    QPushButton* CmdCancel = ui::make<QPushButton>(this, "CmdCancel", "&Cancel");

    // Sets gInDocTypes and gOutDocTypes from the ticks: "'DLCH','SHST'".
    void ok();
};
