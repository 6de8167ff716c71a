#pragma once
// The production reports' dialogs: RptPrdn (production report) and RptPrdVar (with variance), and
// the forms library's one register function.

#include "core/forms/appframe.h"
#include "reports/common/forms/rundialog.h"
#include "reports/production/productionreports.h"

#include <QGroupBox>

class RptPrdn : public RunReportDialog {
public:
    explicit RptPrdn(const Books& books);
    void cmdOk_Click() override;

    QRadioButton* optSum = ui::make<QRadioButton>(body, QStringLiteral("optSum"), QStringLiteral("&Summary report"));
    QRadioButton* optDetail = ui::make<QRadioButton>(body, QStringLiteral("optDetail"), QStringLiteral("&Detail report"));
    ProductPick products{body, m_books};
    ui::ComboBox* cmbParty = ui::make<ui::ComboBox>(body, QStringLiteral("cmbParty"));

    // What the dialog's controls choose.
    prdnreport::PrdnChoice choice() const;
};

class RptPrdVar : public RunReportDialog {
public:
    explicit RptPrdVar(const Books& books);
    void cmdOk_Click() override;

    QRadioButton* optDate = ui::make<QRadioButton>(body, QStringLiteral("optDate"), QStringLiteral("Date Range"));
    QRadioButton* optBatch = ui::make<QRadioButton>(body, QStringLiteral("optBatch"), QStringLiteral("Batch No"));
    QLineEdit* txtBatchNo = ui::make<QLineEdit>(body, QStringLiteral("txtBatchNo"));
    ProductPick products{body, m_books};

    prdnreport::PrdVarChoice choice() const;
};

// The consumption report: the dates move into the year when left, a product picked from the list
// narrows the run, Screen or Printer.
class RptCons : public RunReportDialog {
public:
    explicit RptCons(const Books& books);
    void cmdOk_Click() override;

    QRadioButton* OptAll = ui::make<QRadioButton>(body, QStringLiteral("OptAll"), QStringLiteral("All"));
    QRadioButton* OptSelected = ui::make<QRadioButton>(body, QStringLiteral("OptSelected"), QStringLiteral("Selected"));
    ui::ComboBox* CmbSelected = ui::make<ui::ComboBox>(body, QStringLiteral("CmbSelected"));
    QRadioButton* optSum = ui::make<QRadioButton>(body, QStringLiteral("optSum"), QStringLiteral("&Summary"));
    QRadioButton* optDet = ui::make<QRadioButton>(body, QStringLiteral("optDet"), QStringLiteral("&Detail"));

    prdnreport::ConsChoice choice() const;

protected:
    void runFailed(const db::Error& e) override;

private:
    qint64 m_typedProduct = 0; // the list's check: the product its text names (its Tag)
};

// The register of production documents with a bill of materials of the kind its menu item names
// (181 issues, 182 receipts); a file goes into the program's folder as the typed name and ".Txt".
class RptIsuRecProdBom : public ReportDialogOf<ui::Form> {
    Q_OBJECT
public:
    RptIsuRecProdBom(const Books& books, int kind);
    void cmdOk_Click() override;
    // The one window is pointed at the other kind by its menu item.
    Q_INVOKABLE void setKind(int kind) { m_kind = kind; }

    ui::DatePicker* DTPFrDt = ui::make<ui::DatePicker>(body, QStringLiteral("DTPFrDt"));
    ui::DatePicker* DTPToDt = ui::make<ui::DatePicker>(body, QStringLiteral("DTPToDt"));

private:
    int m_kind;
    const Books m_books;
};

// Material reconciliation: a party's dispatches against the bills, or in house the receipts from
// production of the chosen groups. A run needs a party chosen in either mode.
class rptMR : public RunReportDialog {
public:
    explicit rptMR(const Books& books);
    void cmdOk_Click() override;

    QRadioButton* optInHouse = ui::make<QRadioButton>(body, QStringLiteral("optInHouse"), QStringLiteral("&In house"));
    QRadioButton* OptSelPrty = ui::make<QRadioButton>(body, QStringLiteral("OptSelPrty"), QStringLiteral("P&arty"));
    ui::ComboBox* CboParty = ui::make<ui::ComboBox>(body, QStringLiteral("CboParty"));
    QRadioButton* OptDet = ui::make<QRadioButton>(body, QStringLiteral("OptDet"), QStringLiteral("Detail"));
    QRadioButton* OptSum = ui::make<QRadioButton>(body, QStringLiteral("OptSum"), QStringLiteral("Summary"));
    ui::ComboBox* cmbMnGrp = ui::make<ui::ComboBox>(body, QStringLiteral("cmbMnGrp"));
    ui::ComboBox* cmbSubGrp = ui::make<ui::ComboBox>(body, QStringLiteral("cmbSubGrp"));
    ui::ComboBox* cmbMnGrpIn = ui::make<ui::ComboBox>(body, QStringLiteral("cmbMnGrpIn"));
    ui::ComboBox* cmbSubGrpIn = ui::make<ui::ComboBox>(body, QStringLiteral("cmbSubGrpIn"));
    QGroupBox* Frame5;

private:
    void fillSubGroups(ui::ComboBox* main, ui::ComboBox* sub);
};

void registerProductionReportForms(const AddForm& add);
