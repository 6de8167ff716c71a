#pragma once
// "Product Master Report": the company's product groups, sub groups and products.

#include "core/globals.h"
#include "reports/common/forms/reportdialog.h"

class RptPrdMst : public ReportDialogOf<ui::FormDialog> {
public:
    // docId: the report asked for; the product list is 2, and Ok prints nothing for another.
    explicit RptPrdMst(int docId);
    void cmdOk_Click() override;

private:
    int m_docId;
    const Books m_books = OpenBooks(); // the books open when the dialog was made
};
