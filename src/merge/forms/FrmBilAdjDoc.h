#pragma once
// "Bill Wise Adjustment": one document's amount over its account's open items, oldest first. The
// caller hands the document over with PopGrid and shows the window when a user is to work in it;
// the clerk changes the amount set against an item, lets Auto Adjust spread it again or puts it
// all on account, and saves. The spread, the checks and the save are the model's (billwise.h);
// the window copies them to and from its controls.

#include "core/books.h"
#include "merge/billwise.h"
#include "platform/ui/controls.h"
#include "platform/ui/form.h"
#include "platform/ui/gridmodel.h"
#include "platform/ui/layout.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

class FrmBilAdjDoc : public ui::FormDialog {
    Q_OBJECT
public:
    explicit FrmBilAdjDoc(const Books& books, QWidget* parent = nullptr);

    QLabel* lblAcc = ui::make<QLabel>(this, "lblAcc", "Account");
    QLabel* lblAccount = ui::make<QLabel>(this, "lblAccount");
    ui::EntryGrid* Fg = ui::make<ui::EntryGrid>(this, "Fg");
    QCheckBox* ChZero = ui::make<QCheckBox>(this, "ChZero", "Accept &Total Amount On Account");
    QGroupBox* Frame1 = ui::make<QGroupBox>(this, "Frame1");
    QLabel* Label1 = ui::make<QLabel>(Frame1, "Label1", "Total Document Amount :");
    QLabel* lblTotal = ui::make<QLabel>(Frame1, "lblTotal");
    QLabel* Label5 = ui::make<QLabel>(Frame1, "Label5", "Adjusted By Other Document :");
    QLabel* lblAdjBy = ui::make<QLabel>(Frame1, "lblAdjBy");
    QLabel* Label2 = ui::make<QLabel>(Frame1, "Label2", "Adjusted Against Other Document :");
    QLabel* lblAdjust = ui::make<QLabel>(Frame1, "lblAdjust");
    QLabel* Label3 = ui::make<QLabel>(Frame1, "Label3", "Avialable for Adjustment :");
    QLabel* lblUnAdjust = ui::make<QLabel>(Frame1, "lblUnAdjust");
    QLabel* lblPreAmt = ui::make<QLabel>(Frame1, "lblPreAmt", "lblPreAmt");
    QPushButton* CmdAdjust = ui::make<QPushButton>(this, "CmdAdjust", "&Auto Adjust");
    QPushButton* CmdSaveClose = ui::make<QPushButton>(this, "CmdSaveClose", "&Save && Close (F12)");
    QLineEdit* txtGrid = nullptr; // the grid's own editor

    // Mode "1" lists the open items and spreads the amount, "2" re-opens the saved adjustment,
    // "3" reverses it in the books (inside the caller's transaction); any other only keeps the
    // document. A failed read gives false and `error`, reported by nobody here.
    bool PopGrid(const merge::BillDoc& doc, const QString& mode, db::Error* error = nullptr);
    // Saves through the model inside a transaction (a savepoint when the caller holds one) and
    // closes the window when it saved; a refusal leaves everything as it was.
    SaveResult CmdSaveClose_Click();
    void CmdAdjust_Click();

    const merge::BillAdjustment& adjustment() const { return m_adj; }

protected:
    void keyDown(int& key, Qt::KeyboardModifiers shift) override;

private:
    void showAdjustment();
    void showAmounts();
    void ChZero_Click(bool ticked);
    bool commitAdjusted(ui::GridCommit& c);

    Books m_books;
    merge::BillAdjustment m_adj;
};
