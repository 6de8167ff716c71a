/*
 * Dialog that prints the user list to the chosen destination when Ok is pressed.
 */
#include "reports/common/forms/RptTermMst.h"

RptTermMst::RptTermMst(const Books& books)
    : ReportDialogOf(books, QStringLiteral("RptTermMst"), QStringLiteral("Term Master Report"), QStringLiteral("Out Put")),
      m_books(books)
{
}

void RptTermMst::cmdOk_Click()
{
    if (output.applyDestination(Cr))
        RunReportRequest(Cr, UserListReport(m_books));
}
