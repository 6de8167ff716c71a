#pragma once
// "Report View": prints a stock report as the opening window hands it over: the opening stock, or a
// shortage or excess document.

#include "core/books.h"
#include "core/handover.h"
#include "reports/common/forms/reportdialog.h"

class RptStock : public ReportDialogOf<ui::FormDialog> {
    Q_OBJECT
    // The shortage or excess document to print: the showing form hands over its lngTemp.
    Q_PROPERTY(qint64 lngTemp READ document WRITE setDocument)
    // The report of the opening window's kind; none prints nothing.
    Q_PROPERTY(PrintHandover printing READ printing WRITE setPrinting)
public:
    // sf1Id: the shortage or excess document shown by the form that opens the dialog (its lngTemp).
    explicit RptStock(const Books& books, const PrintHandover& printing = {}, qint64 sf1Id = 0);
    qint64 document() const { return m_sf1Id; }
    void setDocument(qint64 sf1Id) { m_sf1Id = sf1Id; }
    PrintHandover printing() const { return m_printing; }
    void setPrinting(const PrintHandover& printing);
    void cmdOk_Click() override;

private:
    PrintHandover m_printing;
    qint64 m_sf1Id;
    const Books m_books;
};
