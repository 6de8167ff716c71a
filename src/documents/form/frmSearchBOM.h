#pragma once
// "Search for BOM Entry": the company's bills of materials; Ok hands the chosen BOM1Id back in
// gSelId, Cancel 0.

#include "core/books.h"
#include "documents/form/picklistdialog.h"

class frmSearchBOM : public PickListDialog {
    Q_OBJECT
public:
    explicit frmSearchBOM(const Books& books, QWidget* parent = nullptr);

private:
    Books m_books;
};
