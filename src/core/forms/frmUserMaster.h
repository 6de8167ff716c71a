#pragma once
// "User Master": the users of the selected company, with New, Edit, Delete and Print.

#include "platform/db/connection.h"
#include "platform/ui/form.h"
#include "platform/ui/layout.h"
#include "platform/ui/listview.h"

#include <QPointer>
#include <QPushButton>

class frmUserMaster : public ui::Form {
    Q_OBJECT
public:
    explicit frmUserMaster(QWidget* parent = nullptr);
    ~frmUserMaster() override;

    ui::ListView* lvwTermMst = ui::make<ui::ListView>(this, "lvwTermMst");
    QLabel* lblTermId = ui::make<QLabel>(this, "lblTermId"); // hidden: the user handed to the entry window
    ui::ControlArray<QPushButton> Command1{this, "Command1", {"&New", "&Edit", "&Delete", "&Print", "&Close"}};

    // The users-and-rights file, shared with the entry window.
    const db::Connection& cnSecure() const { return m_cnSecure; }

    void FillList();
    void Command1_Click(int index);
    void DeleteUser();

private:
    db::Connection m_cnSecure;
    int m_companyId = 0; // the company and user when the window was made
    int m_userId = 0;
    QPointer<QWidget> m_report;
};
