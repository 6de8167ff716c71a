#pragma once
// "Login ERP - Sales": the super user "su" or a user of the selected company.

#include "platform/ui/form.h"
#include "platform/ui/layout.h"

#include <QLineEdit>
#include <QPushButton>

class frmLoginInv : public ui::Form {
    Q_OBJECT
public:
    explicit frmLoginInv(QWidget* parent = nullptr);

    QLineEdit* txtUserName = ui::make<QLineEdit>(this, "txtUserName");
    QLineEdit* txtPassword = ui::make<QLineEdit>(this, "txtPassword");
    QPushButton* cmdOK = ui::make<QPushButton>(this, "cmdOK", "&OK");
    QPushButton* cmdCancel = ui::make<QPushButton>(this, "cmdCancel", "&Close");

    void login();

private:
    QString m_section;
};
