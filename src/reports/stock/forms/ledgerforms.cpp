/*
 * Builds the four stock ledger dialogs and registers each of them by name. In cmdOk_Click each
 * dialog validates its controls, gathers a choice, and hands runLedger a fill that writes the
 * ledger rows under the run. runLedger sets the print destination from the output options and has
 * the base dialog run the fill, then build the ledger template's request over the run. All four
 * dialogs run once per opening and start on the screen destination. They differ in what is picked:
 * one product, the products of ticked groups, one party with one or all products, or ticked
 * products listed by date.
 */
#include "reports/stock/forms/ledgerforms.h"

#include "core/dates.h"
#include "core/forms/controlhelpers.h"
#include "core/handover.h"
#include "core/messages.h"
#include "masters/forms/frmSrchPrd.h"
#include "masters/lookup.h"
#include "masters/product.h"
#include "platform/ui/codename.h"
#include "platform/ui/controls.h"
#include "platform/ui/events.h"

#include <QDir>

using namespace ui::layout;

// RunsPerOpening::One: once the ledger has run, this dialog cannot run again until it is reopened.
LedgerDialog::LedgerDialog(const Books& books, const QString& name, const QString& caption, QList<reportrun::WorkTable> tables)
    : RunReportDialog(books, name, caption, QStringLiteral("Destination"), std::move(tables), reportrun::RunsPerOpening::One)
{
    // The file is a fixed one of the program folder.
    output.txtFileName->hide();
    cmdClose->setText(QStringLiteral("&Cancel"));
    output.optScreen->setChecked(true);
    // The range runs from the year's start to a default end date, worked out from the books' today
    // or, when that is unset, from the system date.
    DTPFrDt->setValue(m_books.yearFrom);
    DTPToDt->setValue(DefaultEndDate(m_books, m_books.today.isValid() ? m_books.today : QDate::currentDate()));
}

bool LedgerDialog::checkLedgerDates()
{
    // Passes the caption and the start-after-end message to the base dialog's date check; a false
    // result stops the Ok.
    return checkYearDates(QStringLiteral("Billing.."), QStringLiteral("Start Date should not be greater than end date"));
}

void LedgerDialog::runLedger(const reportrun::Fill& fill, const QString& templateName, const QString& fileName,
                             report::PrintFileType fileType)
{
    // Printer, then file, then the window when neither of those is ticked.
    if (output.optPrinter->isChecked()) {
        Cr.setDestination(report::Destination::Printer);
    } else if (output.optFile->isChecked()) {
        Cr.setDestination(report::Destination::File);
        // Into the program folder, over an earlier file of the name.
        Cr.setPrintFileName(QDir(m_books.appPath).absoluteFilePath(fileName));
        Cr.setPrintFileType(fileType);
    } else {
        Cr.setDestination(report::Destination::Window);
    }
    // The dates are read after cmdOk_Click's clamps and checks and captured by value, so the
    // report request uses the same dates the fill was given.
    const QDate from = DTPFrDt->value(), to = DTPToDt->value();
    // The second callable builds the request after the fill; it calls run() then, so the template
    // selects the new run's id.
    runReport(fill, [this, templateName, from, to] { return stockledger::LedgerReport(m_books, run(), templateName, from, to); });
}

// ---- One product -----------------------------------------------------------------------------

RptStockLedger::RptStockLedger(const Books& books) : LedgerDialog(books, QStringLiteral("RptStockLedger"), QStringLiteral("Stock Ledger Report"),
                                                stockledger::StkLdgrTables())
{
    placeTwips(3000, 1500, 7530, 3795);
    products.txtPrdCode->setObjectName(QStringLiteral("txtPrdId"));
    products.OptSelPrd->setChecked(true);
    // Only one picked product is allowed: both product options are hidden, with the selected one
    // ticked.
    products.optAllPrd->hide();
    products.OptSelPrd->hide();
    products.setNotFoundMessages(QStringLiteral("Product Not found"), QStringLiteral("Product not found."));
    clampDatesOnLeaving();
    connect(cmdAdvSrchPrd, &QPushButton::clicked, this, [this] {
        // Reset before the search, so a search closed without a pick sets id 0 rather than an
        // earlier pick.
        gSelPrdId = 0;
        frmSrchPrd search(m_books, this);
        search.exec();
        products.setId(gSelPrdId);
    });
    Column{Row{Field(QStringLiteral("Product"), products.txtPrdCode), products.cboProduct, cmdAdvSrchPrd}, chkNoOpStk,
           Row{Field(QStringLiteral("Start Date :"), DTPFrDt), Field(QStringLiteral("End Date :"), DTPToDt)}, Stretch{}}
        .attachTo(body);
}

stockledger::ProductLedgerChoice RptStockLedger::choice() const
{
    return {DTPFrDt->value(), DTPToDt->value(), products.pickedId(), products.txtPrdCode->text(), chkNoOpStk->isChecked()};
}

void RptStockLedger::cmdOk_Click()
{
    // Both dates are put into the year before any check: an end date past the year end becomes
    // yearTo, and choice() then reads the clamped values.
    for (ui::DatePicker* p : {DTPFrDt, DTPToDt})
        p->setValue(ClampToYear(m_books.yearFrom, m_books.yearTo, p->value()));
    // The test is on the combo's text, not on the picked id.
    if (products.cboProduct->currentText().trimmed().isEmpty()) {
        ShowMessage(QStringLiteral("Please select a product for Ledger"), MsgInformation, QStringLiteral("Billing.."));
        return;
    }
    if (!checkLedgerDates())
        return;
    const stockledger::ProductLedgerChoice c = choice();
    // The choice is captured by value, so the fill never reads the controls while the run writes.
    runLedger([c](reportrun::RunWriter& w) { return stockledger::FillStockLedger(w, c); }, stockledger::kLedgerTemplate,
              QStringLiteral("StkLdgr.doc"), report::PrintFileType::WordProcessor);
}

// ---- The products of ticked groups -----------------------------------------------------------

RptStkLdgrTree::RptStkLdgrTree(const Books& books) : LedgerDialog(books, QStringLiteral("RptStkLdgrTree"), QStringLiteral("Stock Ledger Report"),
                                                stockledger::StkLdgrTables())
{
    placeTwips(1100, 100, 10125, 6825);
    // This dialog has no source or company filter, only the group tree and the dates.
    for (QWidget* w : std::initializer_list<QWidget*>{tree.lblSource, tree.cmbSource, tree.CboComp})
        w->hide();
    output.optScreen->setText(QStringLiteral("&Screen"));
    output.optPrinter->setText(QStringLiteral("&Printer"));
    output.optFile->setText(QStringLiteral("&File"));
    clampDatesOnLeaving();
    Column{tree.chSel, tree.TvwPrd, Row{Field(QStringLiteral("Start Date :"), DTPFrDt), Field(QStringLiteral("End Date :"), DTPToDt)}}
        .attachTo(body);
}

stockledger::TreeLedgerChoice RptStkLdgrTree::choice() const
{
    // Only the sub-groups of the ticked tree go into the choice; the fill finds their products.
    return {DTPFrDt->value(), DTPToDt->value(), tree.productSet().subGroups};
}

void RptStkLdgrTree::cmdOk_Click()
{
    // No clamp at Ok here, unlike the single-product ledger; the dates are clamped when the fields
    // are left, then checked.
    if (!checkLedgerDates())
        return;
    const stockledger::TreeLedgerChoice c = choice();
    runLedger([c](reportrun::RunWriter& w) { return stockledger::FillStockLedgerTree(w, c); }, stockledger::kTreeLedgerTemplate,
              QStringLiteral("StkLdgr.doc"), report::PrintFileType::WordProcessor);
}

// ---- One party -------------------------------------------------------------------------------

RptStkLdgParty::RptStkLdgParty(const Books& books)
    : LedgerDialog(books, QStringLiteral("RptStkLdgParty"), QStringLiteral("Party Wise Stock Ledger Report"), stockledger::StkLdgrTables())
{
    placeTwips(3000, 1500, 7530, 4560);
    products.txtPrdCode->setObjectName(QStringLiteral("txtPrdId"));
    products.optAllPrd->setText(QStringLiteral("All"));
    products.setNotFoundMessages(QStringLiteral("Product Not found"), QStringLiteral("Product not found."));
    clampDatesOnLeaving();
    connect(cmdAdvSrchPrd, &QPushButton::clicked, this, [this] {
        gSelPrdId = 0;
        frmSrchPrd search(m_books, this);
        search.exec();
        // A pick from the search switches to the selected-product option, so the picked id is the
        // one that counts.
        products.OptSelPrd->setChecked(true);
        products.setId(gSelPrdId);
    });

    // The parties: the accounts of the party groups, by code or by name.
    CmbParty->setEditable(true);
    // The connection and newId are captured by value in the look-ups below, which run long after
    // the constructor returns.
    const db::Connection masters = m_books.masters;
    const int newId = m_books.newId;
    for (const QString& name : SourceAccountNames(masters, newId))
        CmbParty->addItem(name, FindSourceAccountByName(masters, newId, name).actId);
    m_party = new ui::CodeNamePair(TxtParty, CmbParty, this);
    // Found gives the record, Failed gives a failed lookup, and any other result gives an empty
    // one, so the pair shows its not-found message.
    auto record = [](const SourceAccount& a) -> ui::CodeNamePair::Lookup {
        if (a.result == SourceAccountLookup::Failed)
            return ui::CodeNamePair::failed();
        if (a.result != SourceAccountLookup::Found)
            return std::nullopt;
        return ui::CodeNamePair::Record{a.actId, a.code, a.name};
    };
    // Codes are looked up through the source-account search and ids through PartyById, whose
    // database error is shown and fails the lookup.
    m_party->setLookup([masters, newId, record](const QString& code) { return record(FindSourceAccountByCode(masters, newId, code)); },
                       [masters](qint64 id) -> ui::CodeNamePair::Lookup {
                           db::Error e;
                           const auto party = PartyById(masters, id, &e);
                           if (e) {
                               ShowMessage(e.description, MsgExclamation, QStringLiteral("Informative message"));
                               return ui::CodeNamePair::failed();
                           }
                           if (!party)
                               return std::nullopt;
                           return ui::CodeNamePair::Record{party->id, party->code, party->name};
                       });
    m_party->setNotFoundMessage(QStringLiteral("There is no party with this code."));
    m_party->setNameNotFoundMessage(QStringLiteral("There is no party with this name."), MsgInformation,
                                    QStringLiteral("Validation Message"));
    ui::dropApostrophe(TxtParty);
    ui::dropApostrophe(CmbParty);
    ui::selectOnFocus(TxtParty);
    // Entering the party combo sends F4, which opens its list.
    ui::onGotFocus(CmbParty, [] { ui::sendKey(Qt::Key_F4); });

    auto* fraProduct = ui::make<QGroupBox>(body, QStringLiteral("fraProduct"));
    fraProduct->setTitle(QStringLiteral("Product"));
    Column{Row{products.optAllPrd, products.OptSelPrd, Stretch{}, cmdAdvSrchPrd}, Row{products.txtPrdCode, products.cboProduct}}
        .attachTo(fraProduct);
    Column{Row{Field(QStringLiteral("Party"), TxtParty), CmbParty}, fraProduct,
           Row{Field(QStringLiteral("Start Date :"), DTPFrDt), Field(QStringLiteral("End Date :"), DTPToDt)}, Stretch{}}
        .attachTo(body);
}

qint64 RptStkLdgParty::partyId() const
{
    return m_party->id();
}

stockledger::PartyLedgerChoice RptStkLdgParty::choice() const
{
    // The party name is the combo's text as typed or picked; productId() comes from the product
    // option.
    return {DTPFrDt->value(), DTPToDt->value(), partyId(), CmbParty->currentText(), products.productId()};
}

void RptStkLdgParty::cmdOk_Click()
{
    // An id of 0 or less means no party was found or picked.
    if (partyId() <= 0) {
        ShowMessage(QStringLiteral("Select the party."), MsgInformation, QStringLiteral("Validation Message"));
        CmbParty->setFocus();
        return;
    }
    if (products.OptSelPrd->isChecked() && products.pickedId() <= 0) {
        ShowMessage(QStringLiteral("Please select a product for Ledger"), MsgInformation, QStringLiteral("Billing.."));
        products.cboProduct->setFocus();
        return;
    }
    // Each date must pass the shared year check, which shows its own message; either one failing
    // returns focus to the start date.
    for (ui::DatePicker* p : {DTPFrDt, DTPToDt})
        if (!CheckFinYearDate(m_books, p->value())) {
            DTPFrDt->setFocus();
            return;
        }
    if (!checkLedgerDates())
        return;
    const stockledger::PartyLedgerChoice c = choice();
    runLedger([c](reportrun::RunWriter& w) { return stockledger::FillPartyLedger(w, c); }, stockledger::kPartyLedgerTemplate,
              QStringLiteral("StkLdgr.doc"), report::PrintFileType::WordProcessor);
}

// ---- Date-wise -------------------------------------------------------------------------------

rptStkMntDtPrd::rptStkMntDtPrd(const Books& books)
    : LedgerDialog(books, QStringLiteral("rptStkMntDtPrd"), QStringLiteral("Stock Ledger"), stockledger::StkMntDtPrdTables())
{
    placeTwips(2000, 500, 7000, 6500);
    cmdClose->setText(QStringLiteral("C&lose"));
    lvwProducts->setCheckBoxes(true);
    lvwProducts->setGridLines(true);
    lvwProducts->addColumn(QStringLiteral("Prod. Code"), ui::twips(1000));
    lvwProducts->addColumn(QStringLiteral("Product Name"), ui::twips(2650));
    // A hidden third column (width 0) holds the product id that choice() reads back.
    lvwProducts->addColumn(QStringLiteral("Product Id"), 0);
    for (const MasterRecord& r : ProductList(m_books.masters, m_books.newId))
        lvwProducts->addRow({r.code, r.name, QString::number(r.id)});
    // Sorted on column 1, the product name.
    lvwProducts->setSortKey(1);
    lvwProducts->setSorted(true);
    // Ticking or clearing Select All ticks or clears every row.
    connect(chkSelAll, &QCheckBox::toggled, this, [this](bool on) {
        for (int i = 0; i < lvwProducts->rowCount(); ++i)
            lvwProducts->setChecked(i, on);
    });
    auto* frame = ui::make<QGroupBox>(body, QStringLiteral("fraProducts"));
    frame->setTitle(QStringLiteral("    Select Products   "));
    Column{chkSelAll, lvwProducts}.attachTo(frame);
    Column{frame, Row{Field(QStringLiteral("Start Date :"), DTPFrDt), Field(QStringLiteral("End Date :"), DTPToDt)}}.attachTo(body);
    // Both dates the default date (the last document date in the year, else today or a bound of
    // the year); any date is accepted.
    SetDefaultDates(this, m_books);
}

stockledger::DateLedgerChoice rptStkMntDtPrd::choice() const
{
    stockledger::DateLedgerChoice c{DTPFrDt->value(), DTPToDt->value(), {}};
    // Only ticked rows are taken, each with its id from the hidden column and its name; with none
    // ticked the list stays empty.
    for (int i = 0; i < lvwProducts->rowCount(); ++i)
        if (lvwProducts->isChecked(i))
            c.products.append({lvwProducts->text(i, 2).toLongLong(), lvwProducts->text(i, 1)});
    return c;
}

void rptStkMntDtPrd::cmdOk_Click()
{
    // Only the order of the dates is checked; they need not lie in the year.
    if (DTPFrDt->value() > DTPToDt->value()) {
        ShowMessage(QStringLiteral("Start Date should be less than end date"), MsgInformation, QStringLiteral("Billing.."));
        return;
    }
    const stockledger::DateLedgerChoice c = choice();
    // This ledger goes to StkLdgr.txt as text, while the other three write StkLdgr.doc.
    runLedger([c](reportrun::RunWriter& w) { return stockledger::FillStkMntDtPrd(w, c); }, stockledger::kDateLedgerTemplate,
              QStringLiteral("StkLdgr.txt"), report::PrintFileType::Text);
}

// Each name maps to a factory that makes its dialog on the books; the int argument is not used.
void registerStockLedgerForms(const AddForm& add)
{
    add(QStringLiteral("RptStockLedger"), [](const Books& books, int) { return new RptStockLedger(books); });
    add(QStringLiteral("RptStkLdgrTree"), [](const Books& books, int) { return new RptStkLdgrTree(books); });
    add(QStringLiteral("RptStkLdgParty"), [](const Books& books, int) { return new RptStkLdgParty(books); });
    add(QStringLiteral("rptStkMntDtPrd"), [](const Books& books, int) { return new rptStkMntDtPrd(books); });
}
