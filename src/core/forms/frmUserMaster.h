#pragma once
// "User Master": the users of the selected company, with New, Edit, Delete and Print.

#include "core/books.h"
#include "platform/db/connection.h"
#include "platform/ui/form.h"
#include "platform/ui/layout.h"
#include "platform/ui/listview.h"

#include <QPointer>
#include <QPushButton>

class frmUserMaster : public ui::Form {
    Q_OBJECT
public:
    explicit frmUserMaster(const Books& books, QWidget* parent = nullptr);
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
    Books m_books; // the company and user the window was opened for
    QPointer<QWidget> m_report;
};
