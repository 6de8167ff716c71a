#pragma once
// "Term Master Report": the user list, shown by the user master's Print.

#include "core/books.h"
#include "reports/common/forms/reportdialog.h"

class RptTermMst : public ReportDialogOf<ui::FormDialog> {
public:
    explicit RptTermMst(const Books& books);
    void cmdOk_Click() override;

private:
    const Books m_books;
};
