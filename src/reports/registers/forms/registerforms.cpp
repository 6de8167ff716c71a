/*
 * Builds each register's dialog from its settings record and turns the controls into a
 * registers::RegisterChoice. The constructor lays out the two date pickers and then, for each of
 * the form's lists, either the date-wise party combo or an All/Selected frame made by addPick.
 * Each pick's combo keeps in its Tag the id that its typed text names, and that Tag is set when
 * the text is validated. cmdOk_Click checks the dates under the form's YearCheck, then the picks,
 * then that a template exists, then the output destination, and only after all of these fills
 * RegLine and builds the request. RegisterForms is the static table of registers, and
 * registerRegisterForms hands each record to the add callback as a factory.
 */
#include "reports/registers/forms/registerforms.h"

#include "core/dates.h"
#include "core/messages.h"
#include "core/parties.h"
#include "masters/lookup.h"
#include "platform/ui/controls.h"
#include "platform/ui/events.h"
#include "platform/ui/layout.h"

#include <QButtonGroup>

using namespace ui::layout;
using namespace Qt::StringLiterals;


namespace {

// Kinds 179 and 180, issue to and receipt from production, are the only kinds for which the
// date-wise party list is filled and read.
bool isProduction(int kind)
{
    return kind == 179 || kind == 180;
}

} // namespace

// A form with a fixed kind (non-zero) overrides the kind it is opened with, and m_kind is set
// before the body runs so that isProduction below sees the kind in force.
RegisterDialog::RegisterDialog(const Books& books, const RegisterForm& form, int kind)
    : RunReportDialog(books, form.name, form.caption, form.frameCaption, registers::RegisterTables()), m_form(form),
      m_kind(form.kind != 0 ? form.kind : kind)
{
    for (ui::DatePicker* p : {DTPFrDt, DTPToDt})
        p->setCustomFormat(form.dateFormat);
    // The to-date becomes today only when today falls inside the books' year; otherwise the picker
    // keeps the value the base dialog gave it.
    if (m_books.inYear(QDate::currentDate()))
        DTPToDt->setValue(QDate::currentDate());
    // A picker left outside the year gets the year's nearer end.
    clampDatesOnLeaving();
    // Without file output the file option and its name box are hidden, so a file cannot be chosen
    // as the destination.
    if (!form.fileOutput) {
        output.optFile->hide();
        output.txtFileName->hide();
    }

    // The list items go below the dates in form.lists order, and addPick appends to m_picks in
    // that same order, so checkLists reports the topmost unfinished pick first.
    std::vector<Item> items{Row{Field(QStringLiteral("From Date"), DTPFrDt), Field(QStringLiteral("To Date"), DTPToDt), Stretch{}}};
    const bool twoLists = form.lists.size() == 2;
    for (const RegisterForm::List list : form.lists) {
        if (list != RegisterForm::List::DateWiseParty) {
            items.push_back(addPick(list == RegisterForm::List::Parties, twoLists));
            continue;
        }
        lblParty = ui::make<QLabel>(body, QStringLiteral("lblParty"), QStringLiteral("Party"));
        cboParty = new ui::ComboBox(body, ui::ComboBox::DropDownList);
        cboParty->setObjectName(QStringLiteral("cboParty"));
        // Shown and filled only for the production kinds in force at load; the label stays.
        if (isProduction(m_kind)) {
            // The blank first item carries 0, and choice() reads only index 1 and up, so leaving
            // the blank chosen means no party.
            const QList<MasterRecord> rows = AccountList(m_books.masters, m_books.newId);
            cboParty->addItem(QStringLiteral(" "), 0);
            for (const MasterRecord& r : rows)
                cboParty->addItem(r.name, r.id);
        } else {
            // The combo is filled only here, at construction. A later setKind to a production kind
            // leaves it hidden and empty, and choice() ignores it while it is hidden.
            cboParty->hide();
        }
        items.push_back(Row{lblParty, cboParty, Stretch{}});
    }
    ui::layout::Layout(ui::layout::Layout::Kind::Column, std::move(items)).attachTo(body);
}

// Only the party frame of a two-list form takes the *Prty names; a one-list party form and the
// product frame of a two-list form both use fraSelect, OptAll and CmbSelected.
QGroupBox* RegisterDialog::addPick(bool parties, bool twoLists)
{
    // Beside a product list the party list has names of its own.
    const bool second = parties && twoLists;
    auto* frame = ui::make<QGroupBox>(body, second ? QStringLiteral("FramePrty") : QStringLiteral("fraSelect"));
    frame->setTitle(parties ? QStringLiteral("Parties") : QStringLiteral("Products"));
    auto* all = ui::make<QRadioButton>(frame, second ? QStringLiteral("OptAllPrty") : QStringLiteral("OptAll"), QStringLiteral("All"));
    auto* selected = ui::make<QRadioButton>(frame, second ? QStringLiteral("OptSelPrty") : QStringLiteral("OptSelected"),
                                            QStringLiteral("Selected"));
    auto* list = ui::make<ui::ComboBox>(frame, second ? QStringLiteral("CmbSelPrty") : QStringLiteral("CmbSelected"));
    if (second) {
        FramePrty = frame;
        OptAllPrty = all;
        OptSelPrty = selected;
        CmbSelPrty = list;
    } else {
        OptAll = all;
        OptSelected = selected;
        CmbSelected = list;
    }
    // m_picks is read by both choice() and checkLists(), each in creation order.
    m_picks.push_back({parties, selected, list});

    list->setEditable(true);
    if (parties) {
        for (const PartyEntry& p : PartyList(m_books.masters, m_books.newId))
            list->addItem(p.name, p.actId);
    } else {
        for (const MasterRecord& r : ProductList(m_books.masters, m_books.newId))
            list->addItem(r.name, r.id);
    }
    // The Tag starts empty, and an empty Tag reads as id 0, so a Selected pick with no validated
    // name fails checkLists.
    ui::setTag(list, QString());
    auto* pair = new QButtonGroup(frame);
    pair->addButton(all);
    pair->addButton(selected);
    connect(selected, &QRadioButton::toggled, list, &QWidget::setEnabled);
    // With two lists, "All" forgets the name found, so "Selected" again wants a new one.
    if (twoLists)
        connect(all, &QRadioButton::toggled, list, [list](bool on) {
            // toggled fires for the button going off as well as on, so only switching All on
            // clears the text and the id.
            if (!on)
                return;
            list->setText(QString());
            ui::setTag(list, QString());
        });
    all->setChecked(true);
    list->setEnabled(false);
    // The list's Tag holds the id its text names; an unknown name keeps the focus.
    ui::onValidate(list, [this, list, parties](bool& cancel) {
        const QString text = list->currentText();
        if (text.trimmed().isEmpty()) {
            ui::setTag(list, QString());
            return;
        }
        db::Error e;
        const qint64 id = parties ? registers::FindPartyByName(m_books, text, &e) : registers::FindProductByName(m_books, text, &e);
        if (e)
            ShowMessage(e.description, MsgExclamation, QStringLiteral("Informative message"));
        ui::setTag(list, QString::number(id));
        // The Tag already holds "0" here, so even if the focus moves on, checkLists still refuses
        // the pick.
        if (id == 0) {
            ShowMessage(parties ? QStringLiteral("Party Name does not found") : QStringLiteral("Product Name doesn't found"),
                        MsgInformation, QStringLiteral("Validation Message"));
            cancel = true;
        }
    });
    ui::dropApostrophe(list);
    ui::onGotFocus(list, [] { ui::sendKey(Qt::Key_F4); });
    Column{Row{all, selected, Stretch{}}, Field(QStringLiteral("Selected"), list)}.attachTo(frame);
    return frame;
}

// The party list is not refilled or shown here, so it keeps following the kind the window was made
// for.
void RegisterDialog::setKind(int kind)
{
    if (m_form.kind == 0)
        m_kind = kind;
}

// The date-wise party combo is read first, and a checked party pick then overwrites partyId. The
// rejected flag comes from the form and not from any control.
registers::RegisterChoice RegisterDialog::choice() const
{
    registers::RegisterChoice c{m_form.layout, m_kind, DTPFrDt->value(), DTPToDt->value()};
    c.rejected = m_form.rejected;
    if (cboParty && cboParty->isVisibleTo(this) && isProduction(c.kind) && cboParty->listIndex() >= 1)
        c.partyId = cboParty->itemData(cboParty->listIndex());
    for (const Pick& p : m_picks)
        if (p.selected->isChecked())
            (p.parties ? c.partyId : c.productId) = ui::tag(p.list).toLongLong();
    return c;
}

bool RegisterDialog::checkDates()
{
    // Refusing checks the dates as typed. Clamping first moves both dates into the year. Shared
    // checks each date with CheckFinYearDate and focuses the failing picker before the common
    // check.
    switch (m_form.yearCheck) {
    case registers::YearCheck::Refusing:
        return checkYearDates(QString());
    case registers::YearCheck::Clamping:
        for (ui::DatePicker* p : {DTPFrDt, DTPToDt})
            p->setValue(ClampToYear(m_books.yearFrom, m_books.yearTo, p->value()));
        return checkYearDates(QString());
    case registers::YearCheck::Shared:
        if (!CheckFinYearDate(m_books, DTPFrDt->value())) {
            DTPFrDt->setFocus();
            return false;
        }
        if (!CheckFinYearDate(m_books, DTPToDt->value())) {
            DTPToDt->setFocus();
            return false;
        }
        return checkYearDates(QString());
    }
    // Reached only for a YearCheck value the switch does not list, and such a value is refused.
    return false;
}

bool RegisterDialog::checkLists()
{
    for (const Pick& p : m_picks) {
        if (!p.selected->isChecked() || ui::tag(p.list).toLongLong() != 0)
            continue;
        ShowMessage(p.parties ? QStringLiteral("Please Select the Party.") : QStringLiteral("Please Select the product."),
                    MsgInformation, QStringLiteral("Validation Message"));
        p.list->setFocus();
        return false;
    }
    return true;
}

void RegisterDialog::cmdOk_Click()
{
    if (!checkDates() || !checkLists())
        return;
    const registers::RegisterChoice c = choice();
    // A kind the layout has no template for (or whose template is missing) is refused before
    // anything runs.
    if (!registers::HasTemplate(m_books, c.layout, c.kind)) {
        ShowMessage(registers::NoTemplateMessage(c.layout, c.kind), MsgInformation, QStringLiteral("Validation Message"));
        return;
    }
    if (!output.applyDestination(Cr))
        return;
    // The name is read only from the date-wise combo. RegisterTitle adds it only in the DateWise
    // layout when a party is chosen.
    const QString partyName = c.partyId != 0 && cboParty ? cboParty->currentText() : QString();
    runReport([c](reportrun::RunWriter& w) { return registers::FillRegister(w, c); },
              [&] {
                  ReportRequest r;
                  registers::RegisterReport(m_books, run(), c, partyName, r);
                  return r;
              });
}

// The table is built once, on the first call. The positional fields are name, caption, frame
// caption, layout, year check, lists, file output, date format, then the optional fixed kind and
// the rejected-only flag.
const std::vector<RegisterForm>& RegisterForms()
{
    using registers::Layout;
    using registers::YearCheck;
    using List = RegisterForm::List;
    const QString outPut = QStringLiteral("Out Put"), destination = QStringLiteral("Destination");
    const QString dashes = QStringLiteral("dd-MM-yyyy"), slashes = QStringLiteral("dd/MM/yyyy");
    // The rejection registers list what receipts of non-returnable goods rejected.
    const int receipt = 125;
    static const std::vector<RegisterForm> forms{
        {u"RptWIPDatewise"_s, u"Date Wise Report"_s, outPut, Layout::DateWise, YearCheck::Refusing, {List::DateWiseParty}, true, dashes},
        {u"RptWIPSummary"_s, u"Summary Report"_s, outPut, Layout::Summary, YearCheck::Clamping, {}, true, dashes},
        {u"RptWIPPrtyWse"_s, u"Party wise Report"_s, destination, Layout::PartyWise, YearCheck::Refusing, {List::Parties}, false,
         slashes},
        {u"RptWIPPrdWse"_s, u"Product Wise Report"_s, destination, Layout::ProductWise, YearCheck::Refusing, {List::Products},
         false, slashes},
        {u"RptWIPPrtyPrdWse"_s, u"Party wise Report"_s, destination, Layout::PartyProduct, YearCheck::Shared,
         {List::Parties, List::Products}, false, slashes},
        {u"RptWIPPrdPrtyWse"_s, u"Product Wise Party wise Report"_s, destination, Layout::ProductParty, YearCheck::Shared,
         {List::Products, List::Parties}, false, slashes},
        {u"RptWIPPrdGrpWse"_s, u"Product Wise Report"_s, destination, Layout::Consumption, YearCheck::Refusing, {List::Products},
         false, slashes, 179},
        {u"RptRejDatewise"_s, u"Date Wise Rejection Report"_s, outPut, Layout::DateWise, YearCheck::Refusing, {}, true, dashes,
         receipt, true},
        {u"RptRejSummary"_s, u"Summary Report"_s, outPut, Layout::Summary, YearCheck::Refusing, {}, true, dashes, receipt, true},
        {u"RptRejPrtyWse"_s, u"Party wise Rejection Report"_s, destination, Layout::PartyWise, YearCheck::Refusing,
         {List::Parties}, false, slashes, receipt, true},
        {u"RptRejPrdWse"_s, u"Product Wise Rejection Report"_s, destination, Layout::ProductWise, YearCheck::Refusing,
         {List::Products}, false, slashes, receipt, true},
        {u"RptRejPrtyPrdWse"_s, u"Party wise Rejection Report"_s, destination, Layout::PartyProduct, YearCheck::Shared,
         {List::Parties, List::Products}, false, slashes, receipt, true},
        {u"RptRejPrdPrtyWse"_s, u"Product Wise Rejection Party wise Report"_s, destination, Layout::ProductParty,
         YearCheck::Shared, {List::Products, List::Parties}, false, slashes, receipt, true},
    };
    return forms;
}

// A linear search by window name. The returned pointer stays valid because the static vector never
// changes.
const RegisterForm* FindRegisterForm(const QString& name)
{
    for (const RegisterForm& f : RegisterForms())
        if (f.name == name)
            return &f;
    return nullptr;
}

// Each factory captures a pointer into the static table, and the dialog keeps its own const copy
// of the record.
void registerRegisterForms(const AddForm& add)
{
    for (const RegisterForm& f : RegisterForms())
        add(f.name, [f = &f](const Books& books, int kind) { return new RegisterDialog(books, *f, kind); });
}
