#pragma once
// The production reports' dialogs: RptPrdn (production report) and RptPrdVar (with variance), and
// the forms library's one register function.

#include "core/forms/appframe.h"
#include "reports/common/forms/rundialog.h"
#include "reports/production/productionreports.h"

class RptPrdn : public RunReportDialog {
public:
    RptPrdn();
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
    RptPrdVar();
    void cmdOk_Click() override;

    QRadioButton* optDate = ui::make<QRadioButton>(body, QStringLiteral("optDate"), QStringLiteral("Date Range"));
    QRadioButton* optBatch = ui::make<QRadioButton>(body, QStringLiteral("optBatch"), QStringLiteral("Batch No"));
    QLineEdit* txtBatchNo = ui::make<QLineEdit>(body, QStringLiteral("txtBatchNo"));
    ProductPick products{body, m_books};

    prdnreport::PrdVarChoice choice() const;
};

void registerProductionReportForms(const AddForm& add);
