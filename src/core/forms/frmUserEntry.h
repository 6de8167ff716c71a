#pragma once
// "Add/Edit User Entry": one user of the user master, shown modally from the list.

#include "core/users.h"
#include "platform/db/connection.h"
#include "platform/ui/form.h"

class QLabel;
class QLineEdit;
class QPushButton;

class frmUserEntry : public ui::FormDialog {
    Q_OBJECT
public:
    // termId: the id of the user to edit, "" for a new user; cn: the user list's connection.
    frmUserEntry(const db::Connection& cn, const QString& termId, QWidget* parent = nullptr);

    QLineEdit* txtName = nullptr;
    QLineEdit* txtSName = nullptr;
    QLineEdit* txtCode = nullptr;
    QLineEdit* txtPass = nullptr;
    QLineEdit* txtConfirmPass = nullptr;
    // Command1: 0 Save, 1 Cancel (objectName "Command1", property "Index").
    QPushButton* Command1(int index) const { return m_command1.value(index); }
    QLabel* lblTerm1Id = nullptr;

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
    QList<QPushButton*> m_command1;
};
