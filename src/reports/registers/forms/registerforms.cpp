#include "reports/registers/forms/registerforms.h"

#include "core/dates.h"
#include "core/messages.h"
#include "platform/ui/controls.h"
#include "platform/ui/events.h"
#include "platform/ui/layout.h"

#include <QButtonGroup>

using namespace ui::layout;


namespace {

bool isProduction(int kind)
{
    return kind == 179 || kind == 180;
}

} // namespace

RegisterDialog::RegisterDialog(const RegisterForm& form, int kind)
    : RunReportDialog(form.name, form.caption, form.frameCaption, registers::RegisterTables()), m_form(form), m_kind(kind)
{
    for (ui::DatePicker* p : {DTPFrDt, DTPToDt})
        p->setCustomFormat(form.dateFormat);
    if (m_books.inYear(QDate::currentDate()))
        DTPToDt->setValue(QDate::currentDate());
    // A picker left outside the year gets the year's nearer end.
    clampDatesOnLeaving();
    if (!form.fileOutput) {
        output.optFile->hide();
        output.txtFileName->hide();
    }

    std::vector<Item> items{Row{Field(QStringLiteral("From Date"), DTPFrDt), Field(QStringLiteral("To Date"), DTPToDt), Stretch{}}};
    switch (form.list) {
    case RegisterForm::List::None:
        break;
    case RegisterForm::List::DateWiseParty: {
        lblParty = ui::make<QLabel>(body, QStringLiteral("lblParty"), QStringLiteral("Party"));
        cboParty = new ui::ComboBox(body, ui::ComboBox::DropDownList);
        cboParty->setObjectName(QStringLiteral("cboParty"));
        // Shown and filled only for the production kinds in force at load; the label stays.
        if (isProduction(kind)) {
            const QList<db::Row> rows = m_books.masters.all(
                QStringLiteral("SELECT ActId, ActName FROM ActMst WHERE NewID = ? ORDER BY ActName"), {m_books.newId});
            cboParty->addItem(QStringLiteral(" "), 0);
            for (const db::Row& r : rows)
                cboParty->addItem(r.text(QStringLiteral("ActName")), r.value(0).toLongLong());
        } else {
            cboParty->hide();
        }
        items.push_back(Row{lblParty, cboParty, Stretch{}});
        break;
    }
    case RegisterForm::List::Parties:
    case RegisterForm::List::Products: {
        const bool parties = form.list == RegisterForm::List::Parties;
        auto* frame = ui::make<QGroupBox>(body, QStringLiteral("fraSelect"));
        frame->setTitle(parties ? QStringLiteral("Parties") : QStringLiteral("Products"));
        OptAll = ui::make<QRadioButton>(frame, QStringLiteral("OptAll"), QStringLiteral("All"));
        OptSelected = ui::make<QRadioButton>(frame, QStringLiteral("OptSelected"), QStringLiteral("Selected"));
        CmbSelected = ui::make<ui::ComboBox>(frame, QStringLiteral("CmbSelected"));
        CmbSelected->setEditable(true);
        const QList<db::Row> rows =
            parties ? m_books.masters.all(QStringLiteral("SELECT ActMst.ActId, ActMst.ActName FROM ActMst JOIN ActGrpMst "
                                                         "ON ActMst.ActGrpId = ActGrpMst.ActGrpId WHERE ActMst.NewID = ? AND "
                                                         "ActGrpType IN ('ASST', 'EMPLY', 'PRTY', 'CASH', 'LIAB') ORDER BY ActName"),
                                          {m_books.newId})
                    : m_books.masters.all(QStringLiteral("SELECT PrdId, PrdName FROM PrdMst WHERE NewID = ? ORDER BY PrdName"),
                                          {m_books.newId});
        for (const db::Row& r : rows)
            CmbSelected->addItem(r.value(1).toString(), r.value(0).toLongLong());
        ui::setTag(CmbSelected, QString());
        auto* pair = new QButtonGroup(frame);
        pair->addButton(OptAll);
        pair->addButton(OptSelected);
        connect(OptSelected, &QRadioButton::toggled, CmbSelected, &QWidget::setEnabled);
        OptAll->setChecked(true);
        CmbSelected->setEnabled(false);
        // The list's Tag holds the id its text names; an unknown name keeps the focus.
        ui::onValidate(CmbSelected, [this, parties](bool& cancel) {
            const QString text = CmbSelected->currentText();
            if (text.trimmed().isEmpty()) {
                ui::setTag(CmbSelected, QString());
                return;
            }
            db::Error e;
            const qint64 id = parties ? registers::FindPartyByName(m_books, text, &e)
                                      : registers::FindProductByName(m_books, text, &e);
            if (e)
                ShowMessage(e.description, MsgExclamation, QStringLiteral("Informative message"));
            ui::setTag(CmbSelected, QString::number(id));
            if (id == 0) {
                ShowMessage(parties ? QStringLiteral("Party Name does not found") : QStringLiteral("Product Name doesn't found"),
                            MsgInformation, QStringLiteral("Validation Message"));
                cancel = true;
            }
        });
        ui::dropApostrophe(CmbSelected);
        ui::onGotFocus(CmbSelected, [] { ui::sendKey(Qt::Key_F4); });
        Column{Row{OptAll, OptSelected, Stretch{}}, Field(QStringLiteral("Selected"), CmbSelected)}.attachTo(frame);
        items.push_back(frame);
        break;
    }
    }
    ui::layout::Layout(ui::layout::Layout::Kind::Column, std::move(items)).attachTo(body);
    orderTabs();
}

registers::RegisterChoice RegisterDialog::choice() const
{
    registers::RegisterChoice c{m_form.layout, m_kind, DTPFrDt->value(), DTPToDt->value()};
    if (cboParty && cboParty->isVisibleTo(this) && isProduction(c.kind) && cboParty->listIndex() >= 1)
        c.partyId = cboParty->itemData(cboParty->listIndex());
    if (OptSelected && OptSelected->isChecked()) {
        const qint64 id = ui::tag(CmbSelected).toLongLong();
        (m_form.list == RegisterForm::List::Parties ? c.partyId : c.productId) = id;
    }
    return c;
}

bool RegisterDialog::checkDates()
{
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
    return false;
}

bool RegisterDialog::checkList()
{
    if (!OptSelected || !OptSelected->isChecked() || ui::tag(CmbSelected).toLongLong() != 0)
        return true;
    ShowMessage(m_form.list == RegisterForm::List::Parties ? QStringLiteral("Please Select the Party.")
                                                          : QStringLiteral("Please Select the product."),
                MsgInformation, QStringLiteral("Validation Message"));
    CmbSelected->setFocus();
    return false;
}

void RegisterDialog::cmdOk_Click()
{
    if (!checkDates() || !checkList())
        return;
    const registers::RegisterChoice c = choice();
    // A kind the layout has no template for is refused before anything runs.
    if (registers::TemplateName(c.layout, c.kind).isEmpty()) {
        ShowMessage(registers::NoTemplateMessage(c.layout, c.kind), MsgInformation, QStringLiteral("Validation Message"));
        return;
    }
    if (!output.applyDestination(Cr))
        return;
    const QString partyName = c.partyId != 0 && cboParty ? cboParty->currentText() : QString();
    runReport([c](reportrun::RunWriter& w) { return registers::FillRegister(w, c); },
              [&] {
                  ReportRequest r;
                  registers::RegisterReport(m_books, run(), c, partyName, r);
                  return r;
              });
}

const RegisterForm& DateWiseRegister()
{
    static const RegisterForm f{QStringLiteral("RptWIPDatewise"), QStringLiteral("Date Wise Report"), QStringLiteral("Out Put"),
                                registers::Layout::DateWise, registers::YearCheck::Refusing, RegisterForm::List::DateWiseParty, true,
                                QStringLiteral("dd-MM-yyyy")};
    return f;
}

const RegisterForm& SummaryRegister()
{
    static const RegisterForm f{QStringLiteral("RptWIPSummary"), QStringLiteral("Summary Report"), QStringLiteral("Out Put"),
                                registers::Layout::Summary, registers::YearCheck::Clamping, RegisterForm::List::None, true,
                                QStringLiteral("dd-MM-yyyy")};
    return f;
}

const RegisterForm& PartyWiseRegister()
{
    static const RegisterForm f{QStringLiteral("RptWIPPrtyWse"), QStringLiteral("Party wise Report"), QStringLiteral("Destination"),
                                registers::Layout::PartyWise, registers::YearCheck::Refusing, RegisterForm::List::Parties, false,
                                QStringLiteral("dd/MM/yyyy")};
    return f;
}

const RegisterForm& ProductWiseRegister()
{
    static const RegisterForm f{QStringLiteral("RptWIPPrdWse"), QStringLiteral("Product Wise Report"), QStringLiteral("Destination"),
                                registers::Layout::ProductWise, registers::YearCheck::Refusing, RegisterForm::List::Products, false,
                                QStringLiteral("dd/MM/yyyy")};
    return f;
}

void registerRegisterForms(const AddForm& add)
{
    for (const RegisterForm* f : {&DateWiseRegister(), &SummaryRegister(), &PartyWiseRegister(), &ProductWiseRegister()})
        add(f->name, [f](int kind) { return new RegisterDialog(*f, kind); });
}
