/*
 * Dialog that prints the product list to the chosen destination, and only when it was opened for
 * report 2.
 */
#include "reports/common/forms/RptPrdMst.h"


RptPrdMst::RptPrdMst(const Books& books, int docId)
    : ReportDialogOf(books, QStringLiteral("RptPrdMst"), QStringLiteral("Product Master Report"), QStringLiteral("Out Put")),
      m_docId(docId), m_books(books)
{
}

void RptPrdMst::cmdOk_Click()
{
    if (m_docId != 2)
        return;
    // Nothing runs if the destination cannot be applied.
    if (output.applyDestination(Cr))
        RunReportRequest(Cr, ProductListReport(m_books));
}
