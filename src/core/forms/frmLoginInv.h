#pragma once
// "Login ERP - Sales": the super user "su" or a user of the selected company.

#include "platform/ui/form.h"

class QLineEdit;
class QPushButton;

class frmLoginInv : public ui::Form {
    Q_OBJECT
public:
    explicit frmLoginInv(QWidget* parent = nullptr);

    QLineEdit* txtUserName = nullptr;
    QLineEdit* txtPassword = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;

    void login();

private:
    QString m_section;
};
