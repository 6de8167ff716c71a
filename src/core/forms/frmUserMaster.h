#pragma once
// "User Master": the users of the selected company, with New, Edit, Delete and Print.

#include "platform/db/connection.h"
#include "platform/ui/form.h"

#include <QPointer>

class QLabel;
class QPushButton;
namespace ui {
class ListView;
}

class frmUserMaster : public ui::Form {
    Q_OBJECT
public:
    explicit frmUserMaster(QWidget* parent = nullptr);
    ~frmUserMaster() override;

    ui::ListView* lvwTermMst = nullptr;
    // The button array Command1: 0 New, 1 Edit, 2 Delete, 3 Print, 4 Close (objectName "Command1",
    // property "Index").
    QPushButton* Command1(int index) const { return m_command1.value(index); }
    QLabel* lblTermId = nullptr; // hidden: the user handed to the entry window

    // The users-and-rights file, shared with the entry window.
    const db::Connection& cnSecure() const { return m_cnSecure; }

    void FillList();
    void Command1_Click(int index);
    void DeleteUser();

private:
    db::Connection m_cnSecure;
    int m_companyId = 0; // the company and user when the window was made
    int m_userId = 0;
    QList<QPushButton*> m_command1;
    QPointer<QWidget> m_report;
};
