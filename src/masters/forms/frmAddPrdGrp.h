#pragma once
// "Add/Edit Product Group Master": name, code, main group and remarks of a sub group. Save writes
// the property blnAddOk = true, Cancel false; the close box writes nothing.

#include "platform/ui/form.h"

class QLineEdit;
class QPushButton;
namespace ui {
class ComboBox;
}

class frmAddPrdGrp : public ui::FormDialog {
    Q_OBJECT
public:
    // add: a new sub group of main group `mainId` with the next free code; otherwise the sub group
    // `id`, loaded by TxtDisplay.
    frmAddPrdGrp(bool add, qint64 id, qint64 mainId, QWidget* parent = nullptr);

    QLineEdit* txtName = nullptr;
    QLineEdit* txtCode = nullptr;
    ui::ComboBox* CboGroup = nullptr;
    QLineEdit* txtRemarks = nullptr;
    QPushButton* cmdSave = nullptr;
    QPushButton* cmdCancel = nullptr;

    void TxtDisplay();

private:
    void cmdSave_Click();
    void showMainGroup(qint64 mainId);
    bool m_add;
    qint64 m_id;
    int m_lockedIndex = -1;
};
