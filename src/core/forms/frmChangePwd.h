#pragma once
// "Change Password": the logged-in user (or the super user) changes his own password.

#include "core/books.h"
#include "platform/db/connection.h"
#include "platform/ui/form.h"
#include "platform/ui/layout.h"

#include <QLineEdit>
#include <QPushButton>

class frmChangePwd : public ui::Form {
    Q_OBJECT
public:
    // Refuses (with its message) and returns nullptr when nobody is logged in.
    static frmChangePwd* create(const Books& books);

    QLineEdit* txtUsrName = ui::make<QLineEdit>(this, "txtUsrName");
    QLineEdit* txtOldPass = ui::make<QLineEdit>(this, "txtOldPass");
    QLineEdit* txtNewPass = ui::make<QLineEdit>(this, "txtNewPass");
    QLineEdit* txtConPass = ui::make<QLineEdit>(this, "txtConPass");
    QPushButton* cmdSave = ui::make<QPushButton>(this, "cmdSave", "&Save");
    QPushButton* cmdCancel = ui::make<QPushButton>(this, "cmdCancel", "&Close");

    void cmdSave_Click();

private:
    explicit frmChangePwd(const Books& books, QWidget* parent = nullptr);
    db::Connection m_cn;
    int m_userId = 0; // the user logged in when the window was made (-1 the super user)
};
