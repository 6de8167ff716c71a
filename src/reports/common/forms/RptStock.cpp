#include "reports/common/forms/RptStock.h"

#include "core/forms/controlhelpers.h"

RptStock::RptStock(const Books& books, int docId, qint64 sf1Id)
    : ReportDialogOf(books, QStringLiteral("RptStock"), QStringLiteral("Report View"), QStringLiteral("Out Put")),
      m_docId(docId), m_sf1Id(sf1Id), m_books(books)
{
    const QString caption = StockReportCaption(docId);
    if (!caption.isEmpty())
        setWindowTitle(caption);
}

void RptStock::cmdOk_Click()
{
    ReportRequest request;
    if (!StockReport(m_books, m_docId, m_sf1Id, request))
        return;
    Cr.reset();
    SetupReportWindow(Cr);
    if (!output.applyDestination(Cr))
        return;
    RunReportRequest(Cr, request);
}
