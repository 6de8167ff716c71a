#pragma once
// "Search Accounts": the company's accounts by name; the choice goes back into the account
// master's id label, Close empties its id, name and code.

#include "platform/db/connection.h"
#include "platform/ui/form.h"

class QPushButton;
class frmActMst;
namespace ui {
class ListView;
}

class frmSrchAct : public ui::FormDialog {
    Q_OBJECT
public:
    frmSrchAct(frmActMst* owner, const db::Connection& cn, int newId);

    ui::ListView* lvS = nullptr;
    QPushButton* cmdSelect = nullptr;
    QPushButton* cmdClose = nullptr;

private:
    void cmdSelect_Click();
    void cmdClose_Click();
    frmActMst* m_owner;
};
