#pragma once
// "Recalculate Weighted Average Rates": rebuilds the company's weighted-average ledger.

#include "core/books.h"
#include "platform/ui/form.h"
#include "platform/ui/layout.h"

#include <QProgressBar>
#include <QPushButton>

class frmRecalWTR : public ui::Form {
    Q_OBJECT
public:
    explicit frmRecalWTR(const Books& books, QWidget* parent = nullptr);

    QLabel* Label1 = ui::make<QLabel>(this, "Label1", "This will recalculate the weighter average rates of all products.");
    QProgressBar* pg = ui::make<QProgressBar>(this, "pg");
    QPushButton* cmdStart = ui::make<QPushButton>(this, "cmdStart", "&Start");
    QPushButton* cmdClose = ui::make<QPushButton>(this, "cmdClose", "C&lose"); // the cancel button: Escape

public slots:
    void cmdStart_Click();
    void cmdClose_Click();

private:
    Books m_books; // the books of the company the window was opened for
};
