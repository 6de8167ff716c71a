#pragma once
// "Report View": prints one stock document through the graphics format the company chose for its
// kind.

#include "core/globals.h"
#include "reports/common/forms/reportdialog.h"

class RptWIPBill : public ReportDialogOf<ui::FormDialog> {
public:
    // docId: the document's kind; spId: its SPId.
    RptWIPBill(int docId, qint64 spId);
    void cmdOk_Click() override;

private:
    int m_docId;
    qint64 m_spId;
    const Books m_books = OpenBooks(); // the books open when the dialog was made
};
