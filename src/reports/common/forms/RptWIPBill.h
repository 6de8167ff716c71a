#pragma once
// "Report View": prints one stock document through the graphics format the company chose for its
// kind.

#include "core/books.h"
#include "core/handover.h"
#include "reports/common/forms/reportdialog.h"

class RptWIPBill : public ReportDialogOf<ui::FormDialog> {
    Q_OBJECT
    // What the kind's print section hands over: the report's data files.
    Q_PROPERTY(PrintHandover printing READ printing WRITE setPrinting)
public:
    // docId: the document's kind; spId: its SPId.
    RptWIPBill(const Books& books, int docId, qint64 spId);
    PrintHandover printing() const { return m_printing; }
    void setPrinting(const PrintHandover& printing) { m_printing = printing; }
    void cmdOk_Click() override;

private:
    PrintHandover m_printing;
    int m_docId;
    qint64 m_spId;
    const Books m_books;
};
