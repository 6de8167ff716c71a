#pragma once
// "Unit Master Report": the unit list (a child window of the main window).

#include "reports/common/forms/reportdialog.h"

class RptUnitMst : public ReportDialogOf<ui::Form> {
public:
    RptUnitMst();
    void cmdOk_Click() override;
};
