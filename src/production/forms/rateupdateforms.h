#pragma once
// The two rate-update utilities' windows: the issue documents valued at the weighted-average rate,
// and the receipts priced from the party's orders. The rules are production/rateupdate.h's.

#include "core/books.h"
#include "platform/ui/form.h"
#include "platform/ui/layout.h"

#include <QGroupBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>

// "Rate Update Utility": a window of its own, fixed.
class FrmRateUpdatWIP : public ui::Form {
    Q_OBJECT
public:
    explicit FrmRateUpdatWIP(const Books& books, QWidget* parent = nullptr);

    QGroupBox* Frame1 = ui::make<QGroupBox>(this, "Frame1");
    QRadioButton* optIus = ui::make<QRadioButton>(Frame1, "optIus", "Issue to production");
    QRadioButton* optGDNProc = ui::make<QRadioButton>(Frame1, "optGDNProc", "GDN Process");
    QGroupBox* Frame2 = ui::make<QGroupBox>(this, "Frame2");
    QRadioButton* OptOverWrite = ui::make<QRadioButton>(Frame2, "OptOverWrite", "&Over Write Existing Rate");
    QRadioButton* OptSkip = ui::make<QRadioButton>(Frame2, "OptSkip", "&Skip Existing Rate");
    QProgressBar* ProgUpdate = ui::make<QProgressBar>(this, "ProgUpdate");
    QPushButton* CmdUpdate = ui::make<QPushButton>(this, "CmdUpdate", "&Update");
    QPushButton* CmdClose = ui::make<QPushButton>(this, "CmdClose", "&Close"); // the cancel button

public slots:
    void CmdUpdate_Click();
    void CmdClose_Click();

private:
    Books m_books; // the books of the company the window was opened for
    bool m_running = false;
    bool m_cancel = false; // Close pressed while the update runs
};

// "Update Rate in GRN Non": a child window of the main window without a maximise button.
class FrmUpdateRateGRN : public ui::Form {
    Q_OBJECT
public:
    explicit FrmUpdateRateGRN(const Books& books, QWidget* parent = nullptr);

    QLabel* lblHead = ui::make<QLabel>(
        this, "lblHead", "This will update Product Rate in \"GRN Non Returnable \" from \" Purchase Order\".");
    QGroupBox* Frame1 = ui::make<QGroupBox>(this, "Frame1");
    QRadioButton* optGRNNonRet = ui::make<QRadioButton>(Frame1, "optGRNNonRet", "GRN Non returnable");
    QRadioButton* optRPRD = ui::make<QRadioButton>(Frame1, "optRPRD", "Receipt from production");
    QProgressBar* ProgUpdate = ui::make<QProgressBar>(this, "ProgUpdate");     // the documents
    QProgressBar* ProgressBar1 = ui::make<QProgressBar>(this, "ProgressBar1"); // the lines of the current one
    QPushButton* cmdUpdate = ui::make<QPushButton>(this, "cmdUpdate", "&Update");
    QPushButton* CmdClose = ui::make<QPushButton>(this, "CmdClose", "C&lose"); // the cancel button

public slots:
    void cmdUpdate_Click();
    void CmdClose_Click();

private:
    Books m_books;
    bool m_running = false;
    bool m_cancel = false;
};
