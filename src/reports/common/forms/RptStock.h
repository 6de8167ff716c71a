#pragma once
// "Report View": prints the opening stock (85), or a shortage (82) or excess (83) document.

#include "core/books.h"
#include "reports/common/forms/reportdialog.h"

class RptStock : public ReportDialogOf<ui::FormDialog> {
    Q_OBJECT
    // The shortage or excess document to print: the showing form hands over its lngTemp.
    Q_PROPERTY(qint64 lngTemp READ document WRITE setDocument)
public:
    // docId: 85, 82 or 83; sf1Id: the shortage or excess document shown by the form that opens
    // the dialog (its lngTemp).
    RptStock(const Books& books, int docId, qint64 sf1Id = 0);
    qint64 document() const { return m_sf1Id; }
    void setDocument(qint64 sf1Id) { m_sf1Id = sf1Id; }
    void cmdOk_Click() override;

private:
    int m_docId;
    qint64 m_sf1Id;
    const Books m_books;
};
