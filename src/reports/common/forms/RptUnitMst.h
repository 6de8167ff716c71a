#pragma once
// "Unit Master Report": the unit list (a child window of the main window).

#include "core/globals.h"
#include "reports/common/forms/reportdialog.h"

class RptUnitMst : public ReportDialogOf<ui::Form> {
public:
    RptUnitMst();
    void cmdOk_Click() override;

private:
    const Books m_books = OpenBooks(); // the books open when the dialog was made
};
