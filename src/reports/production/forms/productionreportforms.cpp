/*
 * Dialogs for the production, variance, consumption, BOM register and material reconciliation
 * reports. Each constructor fills its lists, groups its radio buttons, sets defaults and lays out
 * the body. cmdOk_Click checks the input and applies the output destination to Cr. It then either
 * fills the run's work tables and prints from them (runReport, or startRun followed by
 * RunReportRequest), or, for the BOM register, prints directly. registerProductionReportForms maps
 * each form key to a factory.
 */
#include "reports/production/forms/productionreportforms.h"

#include "core/dates.h"
#include "core/forms/controlhelpers.h"
#include "core/messages.h"
#include "core/parties.h"
#include "masters/lookup.h"
#include "platform/ui/events.h"
#include "platform/ui/layout.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QLabel>

using namespace ui::layout;

RptPrdn::RptPrdn(const Books& books)
    : RunReportDialog(books, QStringLiteral("RptPrdn"), QStringLiteral("Production Report"), QStringLiteral("Out Put"),
                      prdnreport::PrdnTables())
{
    // The company's parties; the blank first item is the whole production, in house.
    cmbParty->addItem(QString(), 0);
    for (const PartyEntry& p : PartyList(m_books.masters, m_books.newId))
        cmbParty->addItem(p.name, p.actId);
    // QButtonGroup keeps the two options exclusive, apart from other radio buttons in the same
    // parent.
    auto* kind = new QButtonGroup(this);
    kind->addButton(optSum);
    kind->addButton(optDetail);
    optSum->setChecked(true);
    // The to-date takes the focus at load.
    openOn(DTPToDt);
    Column{Row{Field(QStringLiteral("From "), DTPFrDt), Field(QStringLiteral("To"), DTPToDt), Stretch{}},
           Row{optSum, optDetail, Stretch{}},
           Row{products.optAllPrd, products.OptSelPrd, products.txtPrdCode, products.cboProduct},
           Field(QStringLiteral("Party"), cmbParty)}
        .attachTo(body);
}

prdnreport::PrdnChoice RptPrdn::choice() const
{
    // A negative list index gives party 0, the same as the blank first item.
    const int party = cmbParty->listIndex();
    return {DTPFrDt->value(), DTPToDt->value(), party >= 0 ? cmbParty->itemData(party) : 0, products.productId()};
}

void RptPrdn::cmdOk_Click()
{
    // The checks run in order and stop at the first failure: year dates, then the product pick,
    // then the destination.
    if (!checkYearDates(QStringLiteral("Vlidation Messgae")) || !products.check() || !output.applyDestination(Cr))
        return;
    const prdnreport::PrdnChoice c = choice();
    // The report type and party name are read now, for the print request that follows the fill.
    const bool detail = optDetail->isChecked();
    const QString partyName = cmbParty->currentText();
    // The fill gets the choice by value.
    runReport([c](reportrun::RunWriter& w) { return prdnreport::FillPrdn(w, c); },
              [&] { return prdnreport::PrdnReport(m_books, run(), c, detail, partyName); });
}

RptPrdVar::RptPrdVar(const Books& books)
    : RunReportDialog(books, QStringLiteral("RptPrdVar"), QStringLiteral("Production Report With Variance"), QStringLiteral("Out Put"),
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
    // Connected only to optDate. The two options share one exclusive group, so checking optBatch
    // also toggles optDate off, and one connection follows both.
    connect(optDate, &QRadioButton::toggled, this, follow);
    optDate->setChecked(true);
    // Run once directly, so the controls match the options even if setChecked emitted no change.
    follow();
    // The to-date takes the focus at load, while the dates are in use.
    openOn(DTPToDt);
    Column{Row{optDate, Field(lblFrDt, DTPFrDt), Field(lblToDt, DTPToDt), Stretch{}},
           Row{optBatch, txtBatchNo, Stretch{}},
           Row{products.optAllPrd, products.OptSelPrd, products.txtPrdCode, products.cboProduct}}
        .attachTo(body);
}

prdnreport::PrdVarChoice RptPrdVar::choice() const
{
    // The batch number is passed as typed; cmdOk_Click only checks that its trimmed text is not
    // empty.
    return {optBatch->isChecked(), DTPFrDt->value(), DTPToDt->value(), txtBatchNo->text(), products.productId()};
}

void RptPrdVar::cmdOk_Click()
{
    // The dates are checked whichever choice is made.
    if (!checkYearDates(QStringLiteral("Vlidation Messgae")) || !products.check())
        return;
    // Checked only in batch mode; a batch number of spaces alone counts as empty.
    if (optBatch->isChecked() && txtBatchNo->text().trimmed().isEmpty()) {
        ShowMessage(QStringLiteral("Enter Batch No."), MsgInformation, QStringLiteral("Validation Message"));
        txtBatchNo->setFocus();
        return;
    }
    // The destination is applied only after every input check passes.
    if (!output.applyDestination(Cr))
        return;
    const prdnreport::PrdVarChoice c = choice();
    runReport([c](reportrun::RunWriter& w) { return prdnreport::FillPrdVar(w, c); },
              [&] { return prdnreport::PrdVarReport(m_books, run()); });
}

RptCons::RptCons(const Books& books)
    : RunReportDialog(books, QStringLiteral("RptCons"), QStringLiteral("Consumption Report"), QStringLiteral("Destination"),
                      prdnreport::ConsTables())
{
    // Each item's data is the product's id, which choice() reads.
    for (const MasterRecord& r : ProductList(m_books.masters, m_books.newId))
        CmbSelected->addItem(r.name, r.id);
    // A failed report is told in the dialog's own box (runFailed), not the control's.
    Cr.setShowErrors(false);
    // No file output here.
    output.optFile->hide();
    output.txtFileName->hide();
    output.optScreen->setChecked(true);
    DTPFrDt->setValue(m_books.yearFrom);
    const QDate today = QDate::currentDate();
    // Today when it falls in the books' year, otherwise the year's last day, even when today is
    // before the year starts.
    DTPToDt->setValue(today >= m_books.yearFrom && today <= m_books.yearTo ? today : m_books.yearTo);
    clampDatesOnLeaving();

    auto* products = new QButtonGroup(this);
    products->addButton(OptAll);
    products->addButton(OptSelected);
    // Unchecking clears the pick, so choice() and the check in cmdOk_Click see no product.
    connect(OptSelected, &QRadioButton::toggled, this, [this](bool selected) {
        CmbSelected->setEnabled(selected);
        if (!selected)
            CmbSelected->setListIndex(-1);
    });
    OptAll->setChecked(true);
    CmbSelected->setEnabled(false);
    // Typed text is looked up by name when the box is left. m_typedProduct is reset first so a
    // stale id never survives. Empty text passes; a read error or an unknown name shows a message
    // and cancels leaving the box.
    ui::onValidate(CmbSelected, [this](bool& cancel) {
        const QString name = CmbSelected->text().trimmed();
        m_typedProduct = 0;
        if (name.isEmpty())
            return;
        db::Error e;
        const auto found = ProductByName(m_books.masters, m_books.newId, name, &e);
        if (e) {
            ShowMessage(e.description, MsgExclamation, QStringLiteral("Informative message"));
            cancel = true;
            return;
        }
        m_typedProduct = found ? found->id : 0;
        if (m_typedProduct == 0) {
            ShowMessage(QStringLiteral("Product Name doesn't found"), MsgInformation, QStringLiteral("Validation Message"));
            cancel = true;
        }
    });
    auto* kind = new QButtonGroup(this);
    kind->addButton(optSum);
    kind->addButton(optDet);
    optSum->setChecked(true);

    auto* fraProducts = ui::make<QGroupBox>(body, QStringLiteral("fraProducts"));
    fraProducts->setTitle(QStringLiteral("Products"));
    Row{OptAll, OptSelected, CmbSelected}.attachTo(fraProducts);
    auto* fraType = ui::make<QGroupBox>(body, QStringLiteral("fraType"));
    fraType->setTitle(QStringLiteral("Report type"));
    Row{optSum, optDet, Stretch{}}.attachTo(fraType);
    Column{Row{Field(QStringLiteral("From Date"), DTPFrDt), Field(QStringLiteral("To Date"), DTPToDt), Stretch{}}, fraProducts,
           fraType}
        .attachTo(body);
}

prdnreport::ConsChoice RptCons::choice() const
{
    // A product narrows the run only when it is picked from the list.
    const int picked = CmbSelected->listIndex();
    return {DTPFrDt->value(), DTPToDt->value(), OptSelected->isChecked() && picked >= 0 ? CmbSelected->itemData(picked) : 0};
}

void RptCons::cmdOk_Click()
{
    // Only the order of the two dates is checked here, not the year's bounds.
    if (DTPFrDt->value() > DTPToDt->value()) {
        ShowMessage(QStringLiteral("From Date Should not be Greater than To Date"));
        return;
    }
    // A selected product passes when either the typed name was found or an item is picked.
    if (OptSelected->isChecked() && m_typedProduct == 0 && CmbSelected->listIndex() < 0) {
        ShowMessage(QStringLiteral("Please Select the product."), MsgInformation, QStringLiteral("Validation Message"));
        CmbSelected->setFocus();
        return;
    }
    if (!output.applyDestination(Cr))
        return;
    const prdnreport::ConsChoice c = choice();
    const bool detail = optDet->isChecked();
    // startRun fills the tables and printing is a separate call. A print failure that isn't a
    // cancel reaches runFailed with code -1 and the control's last error.
    if (!startRun([c](reportrun::RunWriter& w) { return prdnreport::FillCons(w, c); }))
        return;
    if (!RunReportRequest(Cr, prdnreport::ConsReport(m_books, run(), c, detail)) && !Cr.lastRunCancelled())
        runFailed({-1, Cr.lastError()});
}

void RptCons::runFailed(const db::Error& e)
{
    // ConsFailure supplies the box's text, flags and title.
    const Message box = prdnreport::ConsFailure(e);
    ShowMessage(box.text, box.flags, box.title);
}

RptIsuRecProdBom::RptIsuRecProdBom(const Books& books, int kind)
    : ReportDialogOf(books, QStringLiteral("RptIsuRecProdBom"), QStringLiteral("Report View "), QStringLiteral("OutPut"),
                     QStringLiteral("File Name")),
      m_kind(kind), m_books(books)
{
    // The dialog deletes itself when closed.
    setAttribute(Qt::WA_DeleteOnClose);
    output.frame->setObjectName(QStringLiteral("frOPut"));
    output.txtFileName->setObjectName(QStringLiteral("TxtFilename"));
    // A typed file name is mapped to the output file by BomRegisterFile.
    output.printFileFor = [this](const QString& typed) { return prdnreport::BomRegisterFile(m_books, typed); };
    // A failed report is told in the library's box (cmdOk_Click), not the control's.
    Cr.setShowErrors(false);
    // The file name box and its label show only with File.
    QWidget* label = findChild<QWidget*>(QStringLiteral("lblFileName"));
    // The label is found by name and may be absent, so it is tested before use.
    auto follow = [this, label] {
        output.txtFileName->setVisible(output.optFile->isChecked());
        if (label)
            label->setVisible(output.optFile->isChecked());
    };
    // Every option's toggle calls follow, which reads optFile itself, so any change of option
    // updates both the box and its label.
    for (QRadioButton* o : {output.optScreen, output.optPrinter, output.optFile})
        connect(o, &QRadioButton::toggled, this, follow);
    output.optScreen->setChecked(true);
    // Called once so the first state holds even without a signal.
    follow();
    Row{Field(QStringLiteral("Date From"), DTPFrDt), Field(QStringLiteral("To Date"), DTPToDt), Stretch{}}.attachTo(body);
    // Both dates the default date: the last document date in the year, else today or a bound of it.
    SetDefaultDates(this, m_books);
}

void RptIsuRecProdBom::cmdOk_Click()
{
    // No extra rule is passed ({}). A failure shows its message, with MsgOkOnly when it has no
    // title, and focuses the date it names.
    const ReportDateCheck c = CheckYearDates(m_books, DTPFrDt->value(), DTPToDt->value(), {});
    if (!c.passed()) {
        ShowMessage(c.message, c.title.isEmpty() ? MsgOkOnly : MsgInformation, c.title);
        (c.focus == ReportDateCheck::To ? DTPToDt : DTPFrDt)->setFocus();
        return;
    }
    if (!output.applyDestination(Cr))
        return;
    // A failure that isn't a cancel is shown in the BOM register's own message box, built from
    // code -1 and the control's last error.
    if (!RunReportRequest(Cr, prdnreport::BomRegisterReport(m_books, m_kind, DTPFrDt->value(), DTPToDt->value()),
                          QStringLiteral("Stock Transfer Out Report ( To File )"))
        && !Cr.lastRunCancelled()) {
        const Message box = prdnreport::BomRegisterFailure({-1, Cr.lastError()});
        ShowMessage(box.text, box.flags, box.title);
    }
}

rptMR::rptMR(const Books& books)
    : RunReportDialog(books, QStringLiteral("rptMR"), QStringLiteral("Material Reconciliation"), QStringLiteral("Out Put"),
                      prdnreport::MrTables())
{
    // The first party is picked at load.
    for (const PartyEntry& p : PartyList(m_books.masters, m_books.newId))
        CboParty->addItem(p.name, p.actId);
    if (CboParty->count() > 0)
        CboParty->setListIndex(0);
    // Item 0 of each main box is "All main groups" with id 0, picked at load.
    for (ui::ComboBox* main : {cmbMnGrp, cmbMnGrpIn}) {
        main->addItem(QStringLiteral("All main groups"), 0);
        for (const MasterRecord& r : ProductMainGroups(m_books.masters, m_books.newId))
            main->addItem(r.name, r.id);
        main->setListIndex(0);
    }
    // Leaving a main box refills its own sub box; the output and input pairs do not affect each
    // other.
    ui::onValidate(cmbMnGrp, [this](bool&) { fillSubGroups(cmbMnGrp, cmbSubGrp); });
    ui::onValidate(cmbMnGrpIn, [this](bool&) { fillSubGroups(cmbMnGrpIn, cmbSubGrpIn); });
    // The output isn't read by this report; it shows in the report window.
    output.frame->hide();
    output.txtFileName->hide();
    output.optScreen->setChecked(true);
    // ClampToYear keeps today inside the books' year.
    DTPToDt->setValue(ClampToYear(m_books.yearFrom, m_books.yearTo, QDate::currentDate()));

    auto* mode = new QButtonGroup(this);
    mode->addButton(optInHouse);
    mode->addButton(OptSelPrty);
    auto* kind = new QButtonGroup(this);
    kind->addButton(OptDet);
    kind->addButton(OptSum);
    OptSum->setChecked(true);
    Frame5 = ui::make<QGroupBox>(body, QStringLiteral("Frame5"));
    Frame5->setTitle(QStringLiteral("Product Main Group / Sub Group for Output material"));
    Fields{Field(QStringLiteral("Maing Group"), cmbMnGrp), Field(QStringLiteral("Sub Group"), cmbSubGrp)}.attachTo(Frame5);
    auto* Frame6 = ui::make<QGroupBox>(body, QStringLiteral("Frame6"));
    Frame6->setTitle(QStringLiteral("Product Main Group / Sub Group for Intput material"));
    Fields{Field(QStringLiteral("Maing Group"), cmbMnGrpIn), Field(QStringLiteral("Sub Group"), cmbSubGrpIn)}.attachTo(Frame6);
    // In-house disables the party box and shows the output material groups.
    connect(optInHouse, &QRadioButton::toggled, this, [this](bool inHouse) {
        CboParty->setEnabled(!inHouse);
        Frame5->setVisible(inHouse);
    });
    // optInHouse was never checked, so checking OptSelPrty fires no toggle of it; Frame5 is
    // therefore hidden directly.
    OptSelPrty->setChecked(true);
    Frame5->setVisible(false);
    auto* parties = ui::make<QGroupBox>(body, QStringLiteral("fraParties"));
    parties->setTitle(QStringLiteral("Parties"));
    Row{optInHouse, OptSelPrty, CboParty}.attachTo(parties);
    auto* type = ui::make<QGroupBox>(body, QStringLiteral("fraType"));
    type->setTitle(QStringLiteral("Report Type"));
    Row{OptDet, OptSum, Stretch{}}.attachTo(type);
    Column{Row{Field(QStringLiteral("From date"), DTPFrDt), Field(QStringLiteral("To date"), DTPToDt), Stretch{}}, parties, type,
           Frame5, Frame6}
        .attachTo(body);
}

// Example: with a main group of id 7 chosen, the sub box gets "All sub groups" (id 0) and then
// group 7's subgroups, with the first item picked. With "All main groups" (id 0), only the "All
// sub groups" item is added.
void rptMR::fillSubGroups(ui::ComboBox* main, ui::ComboBox* sub)
{
    const int i = main->listIndex();
    const qint64 id = i >= 0 ? main->itemData(i) : 0;
    sub->clear();
    sub->addItem(QStringLiteral("All sub groups"), 0);
    if (id <= 0)
        return;
    for (const MasterRecord& r : ProductGroupsOf(m_books.masters, m_books.newId, id))
        sub->addItem(r.name, r.id);
    sub->setListIndex(0);
}

void rptMR::cmdOk_Click()
{
    // A party is required in both modes, since its id goes into the choice either way.
    const int party = CboParty->listIndex();
    if (party < 0 || CboParty->text().isEmpty()) {
        ShowMessage(QStringLiteral("Please select the party name"), MsgInformation, QStringLiteral("Help message"));
        CboParty->setFocus();
        return;
    }
    // The output and input product lists stay empty unless in-house mode fills them below.
    prdnreport::MrChoice c{optInHouse->isChecked(), DTPFrDt->value(), DTPToDt->value(), CboParty->itemData(party), {}, {}};
    const auto chosen = [](ui::ComboBox* box) {
        const int i = box->listIndex();
        return i >= 0 ? box->itemData(i) : 0;
    };
    const QString fmt = QStringLiteral("dd-MMM-yyyy");
    const QString period = c.from.toString(fmt) + QStringLiteral(" to ") + c.to.toString(fmt);
    db::Error e;
    // The input groups are read only after the output groups were read without error. Empty
    // outputs only bring a warning, and the run goes on.
    if (c.inHouse) {
        c.outputs = prdnreport::MrGroupProducts(m_books, chosen(cmbMnGrp), chosen(cmbSubGrp), &e);
        if (!e)
            c.inputs = prdnreport::MrGroupProducts(m_books, chosen(cmbMnGrpIn), chosen(cmbSubGrpIn), &e);
        if (!e && c.outputs.isEmpty())
            ShowMessage(QStringLiteral("There is no product from the selected groups. Rerport for all products will be displayed."),
                        MsgExclamation, QStringLiteral("Informative message"));
    }
    // MrHasLines runs only when the group reads succeeded; an error from any of these reads is
    // shown and nothing runs.
    const bool found = !e && prdnreport::MrHasLines(m_books, c, &e);
    if (e) {
        ShowMessage(reportrun::RunFailedMessage(e), MsgExclamation, QStringLiteral("Informative message"));
        return;
    }
    // When nothing is found, the message names the period and, for a party, the party's name.
    if (!found) {
        ShowMessage(c.inHouse ? QStringLiteral("There is no production of inhouse material from ") + period
                              : QStringLiteral("Nothing has been dispatched to ") + CboParty->text() + QStringLiteral(" from ")
                                    + period,
                    MsgInformation, QStringLiteral("Informtive message"));
        return;
    }
    const bool detail = OptDet->isChecked();
    const QString partyName = CboParty->text();
    runReport([c](reportrun::RunWriter& w) { return prdnreport::FillMr(w, c); },
              [&] { return prdnreport::MrReport(m_books, run(), c, detail, partyName); });
}

// The int passed to a factory is the form's kind; only RptIsuRecProdBom uses it.
void registerProductionReportForms(const AddForm& add)
{
    add(QStringLiteral("rptMR"), [](const Books& books, int) { return new rptMR(books); });
    // Kinds 181 and 182 each get their own key, and the factory passes the kind it receives on to
    // the dialog.
    for (const int kind : {181, 182})
        add(FormKey(QStringLiteral("RptIsuRecProdBom"), kind), [](const Books& books, int k) { return new RptIsuRecProdBom(books, k); });
    add(QStringLiteral("RptCons"), [](const Books& books, int) { return new RptCons(books); });
    add(QStringLiteral("RptPrdn"), [](const Books& books, int) { return new RptPrdn(books); });
    add(QStringLiteral("RptPrdVar"), [](const Books& books, int) { return new RptPrdVar(books); });
}
