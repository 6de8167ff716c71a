#pragma once
// "Add/Edit Main Group Master": name, code and remarks of a main group of products. Save writes
// the property blnAddOk = true, Cancel false; the close box writes nothing.

#include "masters/productgroups.h"
#include "core/books.h"
#include "platform/ui/form.h"
#include "platform/ui/layout.h"

#include <QLineEdit>
#include <QPushButton>

class FrmMGroupAddMaster : public ui::FormDialog {
    Q_OBJECT
public:
    // add: a new group with the next free code; otherwise the group `id`, loaded by TxtNameChange.
    FrmMGroupAddMaster(const Books& books, bool add, qint64 id, QWidget* parent = nullptr);

    QLineEdit* txtName = ui::make<QLineEdit>(this, QStringLiteral("txtName"));
    QLineEdit* txtCode = ui::make<QLineEdit>(this, QStringLiteral("txtCode"));
    QLineEdit* txtRemarks = ui::make<QLineEdit>(this, QStringLiteral("txtRemarks"));
    QPushButton* cmdSave = ui::make<QPushButton>(this, QStringLiteral("cmdSave"), QStringLiteral("&Save"));
    QPushButton* cmdCancel = ui::make<QPushButton>(this, QStringLiteral("cmdCancel"), QStringLiteral("&Cancel"));

    void TxtNameChange();

private:
    void cmdSave_Click();
    const Books m_books;
    bool m_add;
    MainGroup m_group; // as read for an edit
};
