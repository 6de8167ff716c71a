#pragma once
// The document register dialogs: one frame (RegisterDialog, a run-table report dialog) and each
// register a record of its settings (RegisterForms). The window reports the kind it was made for
// or pointed at last (setKind); the date-wise party list follows the kind it was made for.

#include "core/forms/appframe.h"
#include "reports/common/forms/rundialog.h"
#include "reports/registers/registers.h"

#include <QGroupBox>
#include <QLabel>

#include <vector>

// What a register's dialog is beyond the frame.
struct RegisterForm {
    enum class List {
        DateWiseParty, // the date-wise party list: a blank item, then every account; for kinds 179, 180
        Parties,       // "Parties": All or one account typed or picked
        Products,      // "Products": All or one product typed or picked
    };
    QString name;         // the window's name (RptWIPDatewise)
    QString caption;      // its caption until a menu item sets one
    QString frameCaption; // the output frame's
    registers::Layout layout;
    registers::YearCheck yearCheck;
    std::vector<List> lists; // top to bottom; their checks run in this order
    bool fileOutput;         // File among the destinations
    QString dateFormat;
    int kind = 0;          // the one kind it reports whatever it is opened with; 0: the opener's
    bool rejected = false; // only rejected quantities
};

class RegisterDialog : public RunReportDialog {
    Q_OBJECT
public:
    RegisterDialog(const Books& books, const RegisterForm& form, int kind);
    void cmdOk_Click() override;

    // A menu item points the open window at another kind: its dates and choices stay. A register
    // of one kind keeps it.
    Q_INVOKABLE void setKind(int kind);
    int kind() const { return m_kind; }

    const RegisterForm& form() const { return m_form; }

    // The date-wise party list (RegisterForm::List::DateWiseParty).
    QLabel* lblParty = nullptr;
    ui::ComboBox* cboParty = nullptr;
    // The one-list layouts' frame, and the products frame of the two-list layouts.
    QRadioButton* OptAll = nullptr;
    QRadioButton* OptSelected = nullptr;
    ui::ComboBox* CmbSelected = nullptr;
    // The parties frame of the two-list layouts.
    QGroupBox* FramePrty = nullptr;
    QRadioButton* OptAllPrty = nullptr;
    QRadioButton* OptSelPrty = nullptr;
    ui::ComboBox* CmbSelPrty = nullptr;

    // What the controls choose, with the kind in force now.
    registers::RegisterChoice choice() const;

private:
    // A frame of "All" or "Selected" over an editable list of parties or products.
    struct Pick {
        bool parties;
        QRadioButton* selected;
        ui::ComboBox* list;
    };
    QGroupBox* addPick(bool parties, bool twoLists);
    bool checkDates();
    bool checkLists();

    const RegisterForm m_form;
    int m_kind;
    std::vector<Pick> m_picks; // top to bottom
};

// The registers by their window names: the document registers by date, in summary, by party, by
// product, by party and product, by product and party, the consumption register and the six
// rejection registers.
const std::vector<RegisterForm>& RegisterForms();
// nullptr for a name that is no register.
const RegisterForm* FindRegisterForm(const QString& name);

void registerRegisterForms(const AddForm& add);
