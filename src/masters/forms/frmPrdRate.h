/*
 * Declares a form for one product's rates that is built on DatedSetForm. The base class runs the
 * date, view and save flow, and it calls the protected overrides to show a day's set, show an
 * empty set, reset, save and open a search. The public boxes and the grid's party editor hold the
 * entry, and the private helpers set up the grid and handle its commits and party removal.
 */
#pragma once
// "Product Rate": a product's general purchase and sales rates and its party rates, by date.

#include "masters/forms/datedsetform.h"
#include "masters/prdrate.h"

class QLineEdit;
namespace ui {
class GridComboEditor;
struct GridCommit;
} // namespace ui

class frmPrdRate : public DatedSetForm {
    Q_OBJECT
public:
    frmPrdRate(const Books& books, qint64 intId, QWidget* parent = nullptr);

    QLineEdit* txtPurRate = nullptr;
    QLineEdit* txtSalRate = nullptr;
    ui::GridComboEditor* cmbAct = nullptr;

protected:
    void showSetOfDate() override;
    void showEmptySet() override;
    void ResetForm() override;
    SaveResult saveSet(const QDate& day) override;
    void setEntryControls(bool on) override;
    QWidget* firstEntryControl() const override;
    DateSearchDialog* newSearchDialog() override;

private:
    void SetupGrid();
    void LoadLists();
    void clearGrid();
    bool CommitPartyCode(ui::GridCommit& c);
    bool commitPartyName(ui::GridCommit& c);
    void removeParty(int row, bool deleteLine);
};
