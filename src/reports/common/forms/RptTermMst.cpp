#include "reports/common/forms/RptTermMst.h"

#include "core/globals.h"

RptTermMst::RptTermMst()
    : ReportDialogOf(QStringLiteral("RptTermMst"), QStringLiteral("Term Master Report"), QStringLiteral("Out Put"))
{
}

void RptTermMst::cmdOk_Click()
{
    if (output.applyDestination(Cr))
        RunReportRequest(Cr, UserListReport(m_books));
}
