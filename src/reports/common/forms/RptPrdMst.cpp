#include "reports/common/forms/RptPrdMst.h"

#include "core/globals.h"

RptPrdMst::RptPrdMst(int docId)
    : ReportDialogOf(QStringLiteral("RptPrdMst"), QStringLiteral("Product Master Report"), QStringLiteral("Out Put")),
      m_docId(docId)
{
}

void RptPrdMst::cmdOk_Click()
{
    if (m_docId != 2)
        return;
    if (output.applyDestination(Cr))
        RunReportRequest(Cr, ProductListReport(m_books));
}
