#pragma once
// "Add/Edit Product Group Master": name, code, main group and remarks of a sub group. Save writes
// the property blnAddOk = true, Cancel false; the close box writes nothing.

#include "masters/productgroups.h"
#include "platform/ui/combobox.h"
#include "core/books.h"
#include "platform/ui/form.h"
#include "platform/ui/layout.h"

#include <QLineEdit>
#include <QPushButton>

class frmAddPrdGrp : public ui::FormDialog {
    Q_OBJECT
public:
    // add: a new sub group of main group `mainId` with the next free code; otherwise the sub group
    // `id`, loaded by TxtDisplay.
    frmAddPrdGrp(const Books& books, bool add, qint64 id, qint64 mainId, QWidget* parent = nullptr);

    QLineEdit* txtName = ui::make<QLineEdit>(this, QStringLiteral("txtName"));
    QLineEdit* txtCode = ui::make<QLineEdit>(this, QStringLiteral("txtCode"));
    ui::ComboBox* CboGroup = ui::make<ui::ComboBox>(this, QStringLiteral("CboGroup"));
    QLineEdit* txtRemarks = ui::make<QLineEdit>(this, QStringLiteral("txtRemarks"));
    QPushButton* cmdSave = ui::make<QPushButton>(this, QStringLiteral("cmdSave"), QStringLiteral("&Save"));
    QPushButton* cmdCancel = ui::make<QPushButton>(this, QStringLiteral("cmdCancel"), QStringLiteral("&Cancel"));

    void TxtDisplay();

private:
    void cmdSave_Click();
    void showMainGroup(qint64 mainId);
    const Books m_books;
    bool m_add;
    SubGroup m_group; // as read for an edit
};
