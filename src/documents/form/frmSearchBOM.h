#pragma once
// "Search for BOM Entry": the company's bills of materials; Ok hands the chosen BOM1Id back in
// gSelId, Cancel 0.

#include "documents/form/picklistdialog.h"

class frmSearchBOM : public PickListDialog {
    Q_OBJECT
public:
    explicit frmSearchBOM(QWidget* parent = nullptr);

protected:
    QList<PickRow> rows(db::Error* error) override;
    QStringList cells(const PickRow& row) const override;
    void handBack(bool ok) override;

private:
    StoreContext m_ctx;
};
