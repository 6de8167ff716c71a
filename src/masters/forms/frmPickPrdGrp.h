#pragma once
// "Select Sub Group": the sub group a product made without the entry form goes under. Shown
// modally by quick product creation; its list CboGroup carries each sub group's PrdGrpId.

#include "platform/db/connection.h"
#include "platform/ui/form.h"

class QPushButton;
namespace ui {
class ComboBox;
}

class frmPickPrdGrp : public ui::FormDialog {
    Q_OBJECT
public:
    frmPickPrdGrp(const db::Connection& cn, int companyId, QWidget* parent = nullptr);

    // The PrdGrpId selected, 0 for none.
    qint64 selectedGroup() const;

    ui::ComboBox* CboGroup = nullptr;
    QPushButton* cmdOk = nullptr;
};

// Shows the dialog and returns the sub group chosen (0 for none).
qint64 PickSubGroup(const db::Connection& cn, int companyId);
