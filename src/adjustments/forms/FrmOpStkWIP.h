#pragma once
// "Opening Stock": the opening stock of the open year, for the store (intDecide 1, one window) or
// for the stock lying with one party (intDecide 2, a window per menu choice). Show loads the rows
// stored for the products of a group choice; the grid is edited and saved back whole.

#include "adjustments/forms/stockentrygrid.h"
#include "adjustments/openingstock.h"
#include "platform/ui/combobox.h"
#include "platform/ui/form.h"
#include "platform/ui/layout.h"
#include "platform/ui/statusbar.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

class FrmOpStkWIP : public ui::Form {
    Q_OBJECT
    Q_PROPERTY(int intDecide READ intDecide WRITE setIntDecide)
public:
    // kind: 1 the store, 2 a party; the menu sets intDecide again once the window shows.
    FrmOpStkWIP(const Books& books, int kind);

    int intDecide() const { return int(m_owner.place); }
    void setIntDecide(int mode);
    // The single store window told the kind of the menu item: the same as intDecide.
    Q_INVOKABLE void setKind(int kind) { setIntDecide(kind); }

    QLabel* lblParty = ui::make<QLabel>(this, "lblParty", "Party ");
    QLineEdit* TxtParty = ui::make<QLineEdit>(this, "TxtParty");
    ui::ComboBox* CboParty = ui::make<ui::ComboBox>(this, "CboParty");
    ui::ComboBox* cboMnGrp = ui::make<ui::ComboBox>(this, "cboMnGrp");
    ui::ComboBox* cboSubGrp = ui::make<ui::ComboBox>(this, "cboSubGrp");
    QPushButton* cmdShow = ui::make<QPushButton>(this, "cmdShow", "S&how");
    ui::ComboBox* CboSrchPrd = ui::make<ui::ComboBox>(this, "CboSrchPrd");
    QPushButton* CmdSearch = ui::make<QPushButton>(this, "CmdSearch", "Sea&rch");
    StockEntryGrid* Fg;
    QLabel* lblTotQty = ui::make<QLabel>(this, "lblTotQty");
    QLabel* LblTotAmt = ui::make<QLabel>(this, "LblTotAmt");
    QPushButton* CmdSave = ui::make<QPushButton>(this, "CmdSave", "&Save");
    QPushButton* CmdPrint = ui::make<QPushButton>(this, "CmdPrint", "&Print");
    QPushButton* CmdClose = ui::make<QPushButton>(this, "CmdClose", "C&lose");
    QLabel* pic = ui::make<QLabel>(this, "pic");
    ui::ProgressBar* pg = ui::make<ui::ProgressBar>(this, "pg");

    void cmdShow_Click();
    void CmdSave_Click();
    void CmdSearch_Click();
    void CmdPrint_Click();
    void CmdClose_Click();

    // The party the window works for: 0 for the store or while none is chosen.
    qint64 partyId() const;

private:
    void ClearScreen();
    void LoadProductList(ChosenProducts& chosen);
    void ShowOpeningStock(const ChosenProducts& chosen);
    void LoadSubGroups();
    void RecalcTotal();
    void FillSearchCombo();
    void TxtParty_Validate(bool& cancel);
    void CboParty_Validate(bool& cancel);
    void CboSrchPrd_Validate(bool& cancel);
    void partyChosen(qint64 id);
    bool partyMissing();
    void reportError(const db::Error& e);

    Books m_books;
    OpeningStockOwner m_owner;
    bool m_shown = false;        // rows shown since the last clear: Save may write them
    qint64 m_shownParty = 0;     // the party whose rows are shown
    qint64 m_searchId = 0;
    bool m_addingParty = false;
};
