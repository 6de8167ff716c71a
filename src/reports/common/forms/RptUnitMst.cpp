/*
 * Window that prints the unit list to the chosen destination when Ok is pressed.
 */
#include "reports/common/forms/RptUnitMst.h"

RptUnitMst::RptUnitMst(const Books& books)
    : ReportDialogOf(books, QStringLiteral("RptUnitMst"), QStringLiteral("Unit Master Report"), QStringLiteral("Out Put")),
      m_books(books)
{
    // Qt deletes the window when it is closed.
    setAttribute(Qt::WA_DeleteOnClose);
}

void RptUnitMst::cmdOk_Click()
{
    if (output.applyDestination(Cr))
        RunReportRequest(Cr, UnitListReport(m_books));
}
