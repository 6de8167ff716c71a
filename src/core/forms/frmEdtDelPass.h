#pragma once
// "Edit / Delete Passward": asks for the company's edit/delete password (see
// CheckEditDeletePassword). OK accepts what was typed; Cancel (Esc) gives up.

#include "platform/ui/form.h"
#include "platform/ui/layout.h"

#include <QLineEdit>
#include <QPushButton>

class frmEdtDelPass : public ui::FormDialog {
    Q_OBJECT
public:
    explicit frmEdtDelPass(QWidget* parent = nullptr);

    QLabel* Label1 = ui::make<QLabel>(this, "Label1", "&Password for edit / delete?");
    QLineEdit* txtPassword = ui::make<QLineEdit>(this, "txtPassword");
    QPushButton* cmdOK = ui::make<QPushButton>(this, "cmdOK", "&OK");
    QPushButton* cmdCancel = ui::make<QPushButton>(this, "cmdCancel", "&Cancel");
};
