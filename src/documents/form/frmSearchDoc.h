#pragma once
// "Search for Document": the stored documents of one kind in the company and year; Ok hands the
// chosen SPId back in gSelId, Cancel 0.

#include "core/globals.h"
#include "documents/form/picklistdialog.h"

class frmSearchDoc : public PickListDialog {
    Q_OBJECT
public:
    // kind: the document kind listed (gRptDocId of the caller).
    explicit frmSearchDoc(int kind, QWidget* parent = nullptr);

private:
    Books m_ctx = OpenBooks();
};
