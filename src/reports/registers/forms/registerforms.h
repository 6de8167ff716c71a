#pragma once
// The document register dialogs: one frame (RegisterDialog, a run-table report dialog) and each
// register a record of its settings. The window reports the kind it was made for or pointed at
// last (setKind); the date-wise party list follows the kind it was made for.

#include "core/forms/appframe.h"
#include "reports/common/forms/rundialog.h"
#include "reports/registers/registers.h"

#include <QLabel>

// What a register's dialog is beyond the frame.
struct RegisterForm {
    enum class List {
        None,
        DateWiseParty, // the date-wise party list: a blank item, then every account; for kinds 179, 180
        Parties,       // "Parties": All or one account typed or picked
        Products,      // "Products": All or one product typed or picked
    };
    QString name;         // the window's name (RptWIPDatewise)
    QString caption;      // its caption until a menu item sets one
    QString frameCaption; // the output frame's
    registers::Layout layout;
    registers::YearCheck yearCheck;
    List list;
    bool fileOutput;      // File among the destinations
    QString dateFormat;
};

class RegisterDialog : public RunReportDialog {
    Q_OBJECT
public:
    RegisterDialog(const RegisterForm& form, int kind);
    void cmdOk_Click() override;

    // A menu item points the open window at another kind: its dates and choices stay.
    Q_INVOKABLE void setKind(int kind) { m_kind = kind; }
    int kind() const { return m_kind; }

    const RegisterForm& form() const { return m_form; }

    // The date-wise party list (RegisterForm::List::DateWiseParty).
    QLabel* lblParty = nullptr;
    ui::ComboBox* cboParty = nullptr;
    // The one-list layouts' frame.
    QRadioButton* OptAll = nullptr;
    QRadioButton* OptSelected = nullptr;
    ui::ComboBox* CmbSelected = nullptr;

    // What the controls choose, with the kind in force now.
    registers::RegisterChoice choice() const;

private:
    bool checkDates();
    bool checkList();

    const RegisterForm m_form;
    int m_kind;
};

// The registers: date-wise, summary, party-wise and product-wise.
const RegisterForm& DateWiseRegister();
const RegisterForm& SummaryRegister();
const RegisterForm& PartyWiseRegister();
const RegisterForm& ProductWiseRegister();

void registerRegisterForms(const AddForm& add);
