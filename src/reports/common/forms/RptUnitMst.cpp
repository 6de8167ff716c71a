#include "reports/common/forms/RptUnitMst.h"

RptUnitMst::RptUnitMst()
    : ReportDialogOf(QStringLiteral("RptUnitMst"), QStringLiteral("Unit Master Report"), QStringLiteral("Out Put"))
{
    setAttribute(Qt::WA_DeleteOnClose);
}

void RptUnitMst::cmdOk_Click()
{
    if (output.applyDestination(Cr))
        RunReportRequest(Cr, UnitListReport(m_books));
}
