#pragma once
// The material requirement report: "Show" lists the pending orders and schedules of a link in a
// period; "Ok" explodes the ticked ones through their bills of materials and prints them.

#include "core/forms/appframe.h"
#include "platform/ui/listview.h"
#include "reports/common/forms/rundialog.h"
#include "reports/production/materialrequirement.h"

#include <QCheckBox>
#include <QPushButton>

class RptMtrlRqmt : public RunReportDialog {
public:
    explicit RptMtrlRqmt(const Books& books);
    void cmdOk_Click() override;
    void CmdShow_Click();

    ui::ComboBox* CboLink = ui::make<ui::ComboBox>(body, QStringLiteral("CboLink"));
    ui::DatePicker* DTPDate = DTPToDt; // the period's end and the as-on date
    QPushButton* CmdShow = ui::make<QPushButton>(body, QStringLiteral("CmdShow"), QStringLiteral("S&how"));
    ui::ListView* LVWDoc = ui::make<ui::ListView>(body, QStringLiteral("LVWDoc"));
    QCheckBox* ChkSelAll = ui::make<QCheckBox>(body, QStringLiteral("ChkSelAll"), QStringLiteral("Select All"));
    QCheckBox* ChkStock = ui::make<QCheckBox>(body, QStringLiteral("ChkStock"), QStringLiteral("Show Available Stock"));
    QRadioButton* OptGenSum = ui::make<QRadioButton>(body, QStringLiteral("OptGenSum"), QStringLiteral("&General Summary"));
    QRadioButton* OptDet = ui::make<QRadioButton>(body, QStringLiteral("OptDet"), QStringLiteral("&Detail"));
    QRadioButton* OptSum = ui::make<QRadioButton>(body, QStringLiteral("OptSum"), QStringLiteral("S&ummary"));
    QRadioButton* OptParty = ui::make<QRadioButton>(body, QStringLiteral("OptParty"), QStringLiteral("Par&ty"));
    QRadioButton* OptPrd = ui::make<QRadioButton>(body, QStringLiteral("OptPrd"), QStringLiteral("&Product"));
    // The output frame's first choice: the report in a preview window, as "&Screen".
    QRadioButton* OptPrintView = ui::make<QRadioButton>(output.frame, QStringLiteral("OptPrintView"), QStringLiteral("Print Previe&w"));

    // The link the list's check found; 0 before.
    qint64 linkId() const { return m_linkId; }

private:
    void FillDocKinds();

    qint64 m_linkId = 0;
    int m_ticked = 0;
    QString m_heading; // the last ticked order of an earlier Ok
};

void registerMaterialRequirementForms(const AddForm& add);
