#pragma once
// "Product Master Report": the company's product groups, sub groups and products.

#include "core/books.h"
#include "reports/common/forms/reportdialog.h"

class RptPrdMst : public ReportDialogOf<ui::FormDialog> {
public:
    // docId: the report asked for; the product list is 2, and Ok prints nothing for another.
    RptPrdMst(const Books& books, int docId);
    void cmdOk_Click() override;

private:
    int m_docId;
    const Books m_books;
};
