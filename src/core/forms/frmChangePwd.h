#pragma once
// "Change Password": the logged-in user (or the super user) changes his own password.

#include "platform/db/connection.h"
#include "platform/ui/form.h"

class QLineEdit;
class QPushButton;

class frmChangePwd : public ui::Form {
    Q_OBJECT
public:
    // Refuses (with its message) and returns nullptr when nobody is logged in.
    static frmChangePwd* create();

    QLineEdit* txtUsrName = nullptr;
    QLineEdit* txtOldPass = nullptr;
    QLineEdit* txtNewPass = nullptr;
    QLineEdit* txtConPass = nullptr;
    QPushButton* cmdSave = nullptr;
    QPushButton* cmdCancel = nullptr;

    void cmdSave_Click();

private:
    explicit frmChangePwd(QWidget* parent = nullptr);
    db::Connection m_cn;
    int m_userId = 0; // the user logged in when the window was made (-1 the super user)
};
