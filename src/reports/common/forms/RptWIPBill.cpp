/*
 * Dialog that prints one stock document through the format set for its kind. It requires a report
 * file and shows a validation message when none is set.
 */
#include "reports/common/forms/RptWIPBill.h"

#include "core/messages.h"
#include "masters/printformats.h"

RptWIPBill::RptWIPBill(const Books& books, int docId, qint64 spId)
    : ReportDialogOf(books, QStringLiteral("RptWIPBill"), QStringLiteral("Report View"), QStringLiteral("Destination"),
                     QStringLiteral("File Name")),
      m_docId(docId), m_spId(spId), m_books(books)
{
    output.frame->setObjectName(QStringLiteral("fraDestination"));
    output.enableFileBoxWithFile();
}

void RptWIPBill::cmdOk_Click()
{
    if (!output.applyDestination(Cr))
        return;
    // The first entry is the report file and the second is passed on with it. The 1 selects the
    // format, as GetDocPrintFormat reads it.
    const QStringList format = GetDocPrintFormat(m_books, m_docId, 1);
    if (format.value(0).isEmpty()) {
        ShowMessage(QStringLiteral("Please set Report File"), MsgOkOnly, QStringLiteral("Validation Message"));
        return;
    }
    RunReportRequest(Cr, StockDocumentReport(m_books, m_spId, format.value(0), format.value(1), m_printing));
}
