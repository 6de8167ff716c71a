#pragma once
// "Edit / Delete Passward": asks for the company's edit/delete password (see
// CheckEditDeletePassword). OK accepts what was typed; Cancel (Esc) gives up.

#include "platform/ui/form.h"

class QLineEdit;
class QPushButton;

class frmEdtDelPass : public ui::FormDialog {
    Q_OBJECT
public:
    explicit frmEdtDelPass(QWidget* parent = nullptr);

    QLineEdit* txtPassword = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;
};
