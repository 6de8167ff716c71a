#pragma once
// "Search for Stock": the documents of a kind kept as stock headers alone (SF1; the store's
// `stockHeadersOnly`) of the company and year, read on a connection of the dialog's own. Ok writes
// the chosen SF1Id into the property `lngSF1Id` of the target; Cancel writes nothing.

#include "core/books.h"
#include "documents/form/picklistdialog.h"

#include <QPointer>

class frmSearchStk : public PickListDialog {
    Q_OBJECT
public:
    // target: the form that gets the choice.
    frmSearchStk(const Books& books, int kind, QObject* target, QWidget* parent = nullptr);
    ~frmSearchStk() override;

    void OpenStockConnection();

private:
    QList<PickRow> rows(db::Error* error);

    int m_kind;
    Books m_books;
    db::Connection m_cn;
    db::Error m_openError;
    QPointer<QObject> m_target;
};
