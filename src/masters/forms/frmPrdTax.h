#pragma once
// "Product Tax": one line per tax of the tax list with the product's rate or value, by date.

#include "masters/forms/datedsetform.h"
#include "masters/prdtax.h"

namespace ui {
struct GridCommit;
}

class frmPrdTax : public DatedSetForm {
    Q_OBJECT
public:
    frmPrdTax(const Books& books, qint64 intId, QWidget* parent = nullptr);

protected:
    void showSetOfDate() override;
    void showEmptySet() override;
    void dayWithoutSet() override;
    void ResetForm() override;
    SaveResult saveSet(const QDate& day) override;
    void setEntryControls(bool on) override;
    QWidget* firstEntryControl() const override;
    DateSearchDialog* newSearchDialog() override;

private:
    void SetupGrid();
    void fillGrid(const QList<TaxLine>& lines, bool zerosAsZero);
    bool CommitGridCell(ui::GridCommit& c);
};
