#pragma once
// "Term Master Report": the user list, shown by the user master's Print.

#include "core/globals.h"
#include "reports/common/forms/reportdialog.h"

class RptTermMst : public ReportDialogOf<ui::FormDialog> {
public:
    RptTermMst();
    void cmdOk_Click() override;

private:
    const Books m_books = OpenBooks(); // the books open when the dialog was made
};
