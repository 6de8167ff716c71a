#pragma once
// "Add/Edit User Entry": one user of the user master, shown modally from the list.

#include "core/users.h"
#include "platform/db/connection.h"
#include "platform/ui/form.h"
#include "platform/ui/layout.h"

#include <QLineEdit>
#include <QPushButton>

class frmUserEntry : public ui::FormDialog {
    Q_OBJECT
public:
    // termId: the id of the user to edit, "" for a new user; cn: the user list's connection.
    frmUserEntry(const db::Connection& cn, int companyId, const QString& termId, QWidget* parent = nullptr);

    QLineEdit* txtName = ui::make<QLineEdit>(this, "txtName");
    QLineEdit* txtSName = ui::make<QLineEdit>(this, "txtSName");
    QLineEdit* txtCode = ui::make<QLineEdit>(this, "txtCode");
    QLineEdit* txtPass = ui::make<QLineEdit>(this, "txtPass");
    QLineEdit* txtConfirmPass = ui::make<QLineEdit>(this, "txtConfirmPass");
    QLabel* lblTerm1Id = ui::make<QLabel>(this, "lblTerm1Id"); // hidden: the user being edited
    ui::ControlArray<QPushButton> Command1{this, "Command1", {"&Save", "&Cancel"}};

    void Save();

protected:
    void showEvent(QShowEvent* event) override;

private:
    qint64 editedId() const;
    // Whether another user has this value in the column (compared trimmed, without regard to case).
    bool taken(const QString& column, const QString& value);
    // Shows the user as stored now.
    void load(qint64 userId);

    db::Connection m_cn;
    int m_companyId = 0; // the company selected when the entry was made
    UserRecord m_user;   // as read
};
