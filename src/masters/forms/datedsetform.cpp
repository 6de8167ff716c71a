/*
 * Builds and drives the shared window for a product's dated sets. The constructor makes the
 * controls and wires their signals, and finishLayout places them around the kind's own row. The
 * first show runs Form_Load, which reads the product's name and hands over to the kind's
 * ResetForm. A change of day in the picker either shows that day's set or lets the kind react to
 * an empty day; leaving the picker on an empty day asks the kind's question and either starts
 * entry on an empty set or puts the picker back. Save and Delete each run in one transaction on
 * the masters file and end in ResetForm, and m_settingDate marks the picker moves made by code so
 * that they trigger no lookup.
 */
#include "masters/forms/datedsetform.h"

#include "core/messages.h"
#include "masters/forms/datesearchdialog.h"
#include "platform/ui/controls.h"
#include "platform/ui/datepicker.h"
#include "platform/ui/events.h"
#include "platform/ui/gridmodel.h"

#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <memory>

DatedSetForm::DatedSetForm(const Books& books, qint64 prdId, const Kind& kind, QWidget* parent)
    : ui::FormDialog(parent), m_books(books), m_prdId(prdId), m_kind(kind)
{
    lblPrdName = ui::make<QLabel>(this, QStringLiteral("lblPrdName"));
    lblPrdName->setFrameShape(QFrame::Panel);
    lblPrdName->setFrameShadow(QFrame::Sunken);
    dtpDate = ui::make<ui::DatePicker>(this, QStringLiteral("dtpDate"));
    dtpDate->setCustomFormat(QStringLiteral("dd/MM/yyyy"));
    Fg = ui::make<ui::EntryGrid>(this, QStringLiteral("Fg"));
    Fg->setCurrentCellColor(ui::CurrentCellColor);
    txtGrid = Fg->textEditor();
    txtGrid->setObjectName(QStringLiteral("txtGrid"));
    cmdEdit = ui::make<QPushButton>(this, QStringLiteral("cmdEdit"), QStringLiteral("&Edit"));
    cmdDelete = ui::make<QPushButton>(this, QStringLiteral("cmdDelete"), QStringLiteral("&Delete"));
    CmdSearch = ui::make<QPushButton>(this, QStringLiteral("CmdSearch"), QStringLiteral("Sea&rch"));
    cmdSave = ui::make<QPushButton>(this, QStringLiteral("cmdSave"), QStringLiteral("&Save"));
    cmdCancel = ui::make<QPushButton>(this, QStringLiteral("cmdCancel"), QStringLiteral("&Cancel"));
    // Cancel is marked as raising no validation, so clicking it should not first run the picker's
    // dateConfirmed check.
    ui::setCausesValidation(cmdCancel, false);
    setCancelButton(cmdCancel);

    connect(dtpDate, &QDateEdit::dateChanged, this, [this] { dateChanged(); });
    // Setting cancel refuses the validation, and the picker keeps the focus.
    ui::onValidate(dtpDate, [this](bool& cancel) { dateConfirmed(cancel); });
    connect(cmdEdit, &QPushButton::clicked, this, [this] { setEntryMode(); });
    connect(cmdDelete, &QPushButton::clicked, this, [this] { cmdDelete_Click(); });
    connect(CmdSearch, &QPushButton::clicked, this, [this] { CmdSearch_Click(); });
    connect(cmdSave, &QPushButton::clicked, this, [this] { cmdSave_Click(); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { unload(); });
}

// kindControls is optional; with none, the grid sits directly under the name and date rows.
void DatedSetForm::finishLayout(const std::optional<ui::layout::Row>& kindControls)
{
    using namespace ui::layout;
    std::vector<Item> items;
    items.push_back(Grid{"Product Name :", Span{lblPrdName, 3}, br, Field("Date :", dtpDate)}.columnStretch(3, 1));
    if (kindControls)
        items.push_back(*kindControls);
    items.push_back(Fg);
    items.push_back(Row{Stretch{}, cmdEdit, cmdDelete, CmdSearch, cmdSave, cmdCancel});
    Column(std::move(items)).attachTo(this);
}

void DatedSetForm::showEvent(QShowEvent* event)
{
    // m_loaded limits Form_Load to the first show, so showing the window again does not reread the
    // name or reset the form.
    if (!m_loaded) {
        m_loaded = true;
        Form_Load();
    }
    ui::FormDialog::showEvent(event);
}

void DatedSetForm::Form_Load()
{
    // The product tree may have put the product on itself rather than on this form.
    if (m_prdId == 0 && parentWidget())
        m_prdId = parentWidget()->property("intId").toLongLong();
    // The flag keeps this first date from triggering a lookup before the product's name is read
    // and ResetForm has run.
    m_settingDate = true;
    dtpDate->setValue(QDate::currentDate());
    m_settingDate = false;
    // Today becomes the day the picker falls back to when the user declines a new day.
    m_dateShown = dtpDate->value();
    db::Error e;
    const QVariant name = m_books.masters.scalar(QStringLiteral("SELECT PrdName FROM PrdMst WHERE PrdId = ?"), {m_prdId}, &e);
    // A failed read is reported, but the load still goes on to ResetForm.
    if (e)
        showError(QStringLiteral("(Reading the product) "), e);
    lblPrdName->setText(name.toString());
    ResetForm();
}

// Save being off is what entryMode() reads as view mode; only the picker, and Edit and Delete when
// asked, stay usable.
void DatedSetForm::setViewMode(bool editDeleteOn)
{
    cmdEdit->setEnabled(editDeleteOn);
    cmdDelete->setEnabled(editDeleteOn);
    cmdSave->setEnabled(false);
    setEntryControls(false);
    dtpDate->setEnabled(true);
}

// The picker is locked while entering, so the day cannot change under the set being typed.
void DatedSetForm::setEntryMode()
{
    cmdSave->setEnabled(true);
    setEntryControls(true);
    cmdEdit->setEnabled(false);
    cmdDelete->setEnabled(false);
    dtpDate->setEnabled(false);
    firstEntryControl()->setFocus();
}

void DatedSetForm::setDateShown(const QDate& d)
{
    m_dateShown = d;
    // The picker is moved only when it differs, and under the flag, so the move shows nothing. For
    // example, declining a new 05/03 while 01/03 is shown puts the picker back on 01/03 quietly.
    if (dtpDate->value() != d) {
        m_settingDate = true;
        dtpDate->setValue(d);
        m_settingDate = false;
    }
}

bool DatedSetForm::dayHasSet(const QDate& d)
{
    db::Error e;
    const bool has = DayHasSet(m_books, m_kind.table, m_prdId, d, &e);
    if (e)
        showError(QStringLiteral("(Reading the dates) "), e);
    return has;
}

void DatedSetForm::showError(const QString& tag, const db::Error& e)
{
    ReportSaveError(tag, e);
}

// Moves made by code are ignored; a move by the user shows the day's set, or calls dayWithoutSet
// when the day has none.
void DatedSetForm::dateChanged()
{
    if (m_settingDate)
        return;
    if (dayHasSet(dtpDate->value()))
        showSetOfDate();
    else
        dayWithoutSet();
}

void DatedSetForm::dateConfirmed(bool& cancel)
{
    // A locked picker means entry mode, and then the focus leaves it with no check.
    if (!dtpDate->isEnabled())
        return;
    if (dayHasSet(dtpDate->value())) {
        showSetOfDate();
        return;
    }
    // Only a Yes starts a new set; any other answer falls through and is treated as a refusal.
    if (ShowMessage(m_kind.question, MsgYesNo, QStringLiteral("Question")) == MsgYes) {
        showEmptySet();
        // The focus is on its way elsewhere: entry begins where the kind says once it arrives.
        QTimer::singleShot(0, this, [this] { setEntryMode(); });
        return;
    }
    // On a refusal, the validation is cancelled and the picker returns to the last day shown.
    cancel = true;
    setDateShown(m_dateShown);
}

void DatedSetForm::cmdSave_Click()
{
    const QDate day = dtpDate->value();
    // What was typed stays on the screen when the save fails.
    if (SaveInTransaction(m_books.masters, [&] { return saveSet(day); }, QStringLiteral("(Saving) ")).saved())
        ResetForm();
}

void DatedSetForm::cmdDelete_Click()
{
    if (ShowMessage(m_kind.deleteQuestion, MsgYesNo, QStringLiteral("Confirmation Message")) != MsgYes)
        return;
    const QString tag = QStringLiteral("(Deleting) ");
    // The form is reset whichever way the delete ends; a failure has already been reported from
    // inside the transaction.
    SaveInTransaction(
        m_books.masters,
        [&] {
            db::Error e;
            return DeleteDaySet(m_books, m_kind.table, m_prdId, dtpDate->value(), &e) ? SaveResult{}
                                                                                      : ReportSaveError(tag, e);
        },
        tag);
    ResetForm();
}

void DatedSetForm::CmdSearch_Click()
{
    {
        // The dialog is owned by the block and destroyed at its end, before the lookup below.
        std::unique_ptr<DateSearchDialog> search(newSearchDialog());
        search->PopListView(m_prdId);
        search->exec();
    }
    // After the dialog closes, the day now in the picker is shown when it has a set.
    if (dayHasSet(dtpDate->value()))
        showSetOfDate();
}
