#pragma once
// "Unit Master Report": the unit list (a child window of the main window).

#include "core/books.h"
#include "reports/common/forms/reportdialog.h"

class RptUnitMst : public ReportDialogOf<ui::Form> {
public:
    explicit RptUnitMst(const Books& books);
    void cmdOk_Click() override;

private:
    const Books m_books;
};
