#pragma once
// "Recalculate Weighted Average Rates": rebuilds the company's weighted-average ledger.

#include "platform/ui/form.h"

class QLabel;
class QProgressBar;
class QPushButton;

class frmRecalWTR : public ui::Form {
    Q_OBJECT
public:
    explicit frmRecalWTR(QWidget* parent = nullptr);

    QLabel* Label1 = nullptr;
    QProgressBar* pg = nullptr;
    QPushButton* cmdStart = nullptr;
    QPushButton* cmdClose = nullptr; // the cancel button: Escape

public slots:
    void cmdStart_Click();
    void cmdClose_Click();
};
