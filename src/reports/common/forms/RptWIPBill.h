#pragma once
// "Report View": prints one stock document through the graphics format the company chose for its
// kind.

#include "core/books.h"
#include "reports/common/forms/reportdialog.h"

class RptWIPBill : public ReportDialogOf<ui::FormDialog> {
public:
    // docId: the document's kind; spId: its SPId.
    RptWIPBill(const Books& books, int docId, qint64 spId);
    void cmdOk_Click() override;

private:
    int m_docId;
    qint64 m_spId;
    const Books m_books;
};
