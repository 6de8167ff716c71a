/*
 * Dialog that prints the stock report chosen by the handover, for the document given by sf1Id.
 */
#include "reports/common/forms/RptStock.h"

#include "core/forms/controlhelpers.h"

RptStock::RptStock(const Books& books, const PrintHandover& printing, qint64 sf1Id)
    : ReportDialogOf(books, QStringLiteral("RptStock"), QStringLiteral("Report View"), QStringLiteral("Out Put")),
      m_sf1Id(sf1Id), m_books(books)
{
    setPrinting(printing);
}

void RptStock::setPrinting(const PrintHandover& printing)
{
    m_printing = printing;
    if (!printing.caption.isEmpty())
        setWindowTitle(printing.caption);
}

void RptStock::cmdOk_Click()
{
    ReportRequest request;
    // StockReport fills the request, and a false result means there is nothing to print.
    if (!StockReport(m_books, m_printing, m_sf1Id, request))
        return;
    // The report window is reset and set up again on each Ok, before the destination is applied.
    Cr.reset();
    SetupReportWindow(Cr);
    if (!output.applyDestination(Cr))
        return;
    RunReportRequest(Cr, request);
}
