#pragma once
// "Add/Edit Main Group Master": name, code and remarks of a main group of products. Save writes
// the property blnAddOk = true, Cancel false; the close box writes nothing.

#include "platform/ui/form.h"

class QLineEdit;
class QPushButton;

class FrmMGroupAddMaster : public ui::FormDialog {
    Q_OBJECT
public:
    // add: a new group with the next free code; otherwise the group `id`, loaded by TxtNameChange.
    FrmMGroupAddMaster(bool add, qint64 id, QWidget* parent = nullptr);

    QLineEdit* txtName = nullptr;
    QLineEdit* txtCode = nullptr;
    QLineEdit* txtRemarks = nullptr;
    QPushButton* cmdSave = nullptr;
    QPushButton* cmdCancel = nullptr;

    void TxtNameChange();

private:
    void cmdSave_Click();
    bool m_add;
    qint64 m_id;
};
