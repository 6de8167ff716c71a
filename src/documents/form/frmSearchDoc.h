#pragma once
// "Search for Document": the stored documents of one kind in the company and year; Ok hands the
// chosen SPId back in gSelId, Cancel 0.

#include "core/books.h"
#include "documents/form/picklistdialog.h"

class frmSearchDoc : public PickListDialog {
    Q_OBJECT
public:
    // kind: the document kind listed (gRptDocId of the caller).
    frmSearchDoc(const Books& books, int kind, QWidget* parent = nullptr);

private:
    Books m_books;
};
