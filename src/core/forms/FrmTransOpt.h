#pragma once
// "Transaction option": which type codes a stock-movement report counts as receipts and issues.

#include "platform/ui/form.h"

class QCheckBox;
class QPushButton;

class FrmTransOpt : public ui::FormDialog {
    Q_OBJECT
public:
    explicit FrmTransOpt(QWidget* parent = nullptr);

    QCheckBox *ChDelCh, *ChSale, *ChPurRet, *ChShStk, *ChGRN, *ChPur, *ChSalRet, *ChExcStk, *ChOpStk;
    QPushButton* CmdOk = nullptr;
    QPushButton* CmdCancel = nullptr;

    // Sets gInDocTypes and gOutDocTypes from the ticks: "'DLCH','SHST'".
    void ok();
};
