#include "reports/production/forms/productionreportforms.h"

#include "core/messages.h"
#include "platform/ui/layout.h"

#include <QButtonGroup>
#include <QLabel>

using namespace ui::layout;

RptPrdn::RptPrdn()
    : RunReportDialog(QStringLiteral("RptPrdn"), QStringLiteral("Production Report"), QStringLiteral("Out Put"),
                      prdnreport::PrdnTables())
{
    // The company's parties; the blank first item is the whole production, in house.
    cmbParty->addItem(QString(), 0);
    for (const db::Row& r : m_books.masters.all(
             QStringLiteral("SELECT ActMst.ActId, ActMst.ActName FROM ActMst JOIN ActGrpMst ON ActMst.ActGrpId = ActGrpMst.ActGrpId "
                            "WHERE ActMst.NewID = ? AND ActGrpType IN ('ASST', 'LIAB', 'PRTY') ORDER BY ActName"),
             {m_books.newId}))
        cmbParty->addItem(r.text(QStringLiteral("ActName")), r.toInt(QStringLiteral("ActId")));
    auto* kind = new QButtonGroup(this);
    kind->addButton(optSum);
    kind->addButton(optDetail);
    optSum->setChecked(true);
    Column{Row{Field(QStringLiteral("From "), DTPFrDt), Field(QStringLiteral("To"), DTPToDt), Stretch{}},
           Row{optSum, optDetail, Stretch{}},
           Row{products.optAllPrd, products.OptSelPrd, products.txtPrdCode, products.cboProduct},
           Field(QStringLiteral("Party"), cmbParty)}
        .attachTo(body);
    orderTabs();
}

prdnreport::PrdnChoice RptPrdn::choice() const
{
    const int party = cmbParty->listIndex();
    return {DTPFrDt->value(), DTPToDt->value(), party >= 0 ? cmbParty->itemData(party) : 0, products.productId()};
}

void RptPrdn::cmdOk_Click()
{
    if (!checkYearDates(QStringLiteral("Vlidation Messgae")) || !products.check() || !output.applyDestination(Cr))
        return;
    const prdnreport::PrdnChoice c = choice();
    const bool detail = optDetail->isChecked();
    const QString partyName = cmbParty->currentText();
    runReport([c](reportrun::RunWriter& w) { return prdnreport::FillPrdn(w, c); },
              [&] { return prdnreport::PrdnReport(m_books, run(), c, detail, partyName); });
}

RptPrdVar::RptPrdVar()
    : RunReportDialog(QStringLiteral("RptPrdVar"), QStringLiteral("Production Report With Variance"), QStringLiteral("Out Put"),
                      prdnreport::PrdVarTables())
{
    auto* lblFrDt = ui::make<QLabel>(body, QStringLiteral("lblFrDt"), QStringLiteral("From "));
    auto* lblToDt = ui::make<QLabel>(body, QStringLiteral("lblToDt"), QStringLiteral("To"));
    // "Batch No" takes the batch box and leaves the dates; "Date Range" empties the box.
    auto follow = [this, lblFrDt, lblToDt] {
        const bool batch = optBatch->isChecked();
        if (!batch)
            txtBatchNo->clear();
        txtBatchNo->setEnabled(batch);
        for (QWidget* w : std::initializer_list<QWidget*>{DTPFrDt, DTPToDt, lblFrDt, lblToDt})
            w->setEnabled(!batch);
    };
    auto* range = new QButtonGroup(this);
    range->addButton(optDate);
    range->addButton(optBatch);
    connect(optDate, &QRadioButton::toggled, this, follow);
    optDate->setChecked(true);
    follow();
    Column{Row{optDate, Field(lblFrDt, DTPFrDt), Field(lblToDt, DTPToDt), Stretch{}},
           Row{optBatch, txtBatchNo, Stretch{}},
           Row{products.optAllPrd, products.OptSelPrd, products.txtPrdCode, products.cboProduct}}
        .attachTo(body);
    orderTabs();
}

prdnreport::PrdVarChoice RptPrdVar::choice() const
{
    return {optBatch->isChecked(), DTPFrDt->value(), DTPToDt->value(), txtBatchNo->text(), products.productId()};
}

void RptPrdVar::cmdOk_Click()
{
    // The dates are checked whichever choice is made.
    if (!checkYearDates(QStringLiteral("Vlidation Messgae")) || !products.check())
        return;
    if (optBatch->isChecked() && txtBatchNo->text().trimmed().isEmpty()) {
        ShowMessage(QStringLiteral("Enter Batch No."), MsgInformation, QStringLiteral("Validation Message"));
        txtBatchNo->setFocus();
        return;
    }
    if (!output.applyDestination(Cr))
        return;
    const prdnreport::PrdVarChoice c = choice();
    runReport([c](reportrun::RunWriter& w) { return prdnreport::FillPrdVar(w, c); },
              [&] { return prdnreport::PrdVarReport(m_books, run()); });
}

void registerProductionReportForms(const AddForm& add)
{
    add(QStringLiteral("RptPrdn"), [](int) { return new RptPrdn; });
    add(QStringLiteral("RptPrdVar"), [](int) { return new RptPrdVar; });
}
