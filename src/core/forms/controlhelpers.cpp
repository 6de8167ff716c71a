/*
 * Form-wide control routines walk every control of a form through ui::visitControls and act on
 * each one by its ui::controlKind. The small helpers in the unnamed namespace do the per-type work
 * by trying Qt casts in turn. ClearAllControls and EnableAllControls wrap the walk in
 * visitReporting, which turns a thrown std::exception into a critical message box titled for the
 * routine. ClearAndDisableControls and SetDefaultDates call the walk directly. The remaining
 * functions forward to ui helpers, pick a combo item by text or data, and reset a report's window
 * options.
 */
#include "core/forms/controlhelpers.h"

#include "core/handover.h"
#include "core/messages.h"
#include "platform/report/ui/reportcontrol.h"
#include "platform/ui/combobox.h"
#include "platform/ui/controls.h"
#include "platform/ui/datepicker.h"
#include "platform/ui/events.h"
#include "platform/ui/flexgrid.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTextEdit>

using ui::ControlKind;

void SelectAllText(QLineEdit* box)
{
    ui::selectOnFocus(box);
}

void EnterAsTabPress(QWidget* active, int keyAscii)
{
    // With no active control nothing happens; the same guard is used for the KeyDown variant
    // below.
    if (active)
        ui::enterAsTabPress(active, keyAscii);
}

void EnterAsTabDown(QWidget* active, int keyCode)
{
    if (active)
        ui::enterAsTabDown(active, keyCode);
}

namespace {
void clearText(QWidget* w)
{
    // Each cast is tried in turn, and a widget of any other type is left as it is.
    if (auto* e = qobject_cast<QLineEdit*>(w))
        e->clear();
    else if (auto* p = qobject_cast<QPlainTextEdit*>(w))
        p->clear();
    else if (auto* t = qobject_cast<QTextEdit*>(w))
        t->clear();
}

void clearList(QWidget* w)
{
    // ui::ComboBox is tried before the plain QComboBox cast so that its own setListIndex handles
    // it. Index or row -1 leaves nothing selected.
    if (auto* c = qobject_cast<ui::ComboBox*>(w))
        c->setListIndex(-1);
    else if (auto* c = qobject_cast<QComboBox*>(w))
        c->setCurrentIndex(-1);
    else if (auto* l = qobject_cast<QListWidget*>(w))
        l->setCurrentRow(-1);
}

void setToday(QWidget* w)
{
    // A widget that is neither picker type keeps its date.
    if (auto* p = qobject_cast<ui::DatePicker*>(w))
        p->setValue(QDate::currentDate());
    else if (auto* d = qobject_cast<QDateEdit*>(w))
        d->setDate(QDate::currentDate());
}

void uncheck(QWidget* w)
{
    if (auto* b = qobject_cast<QAbstractButton*>(w)) {
        // an option button of an exclusive group cannot be unchecked without this
        const bool exclusive = b->autoExclusive();
        b->setAutoExclusive(false);
        b->setChecked(false);
        // The earlier exclusive setting is put back so the group behaves as before.
        b->setAutoExclusive(exclusive);
    }
}

// Runs the visit and reports the first error in the routine's box.
template <class F>
void visitReporting(QWidget* form, const QString& title, F each)
{
    // When a control throws, the exception leaves visitControls, so the controls after it are not
    // visited. The message carries e.what() decoded from the local 8-bit encoding.
    try {
        ui::visitControls(form, each);
    } catch (const std::exception& e) {
        ShowMessage(QStringLiteral("Please note down the following error message, and contact Vantrel.\n\n-1, ")
                        + QString::fromLocal8Bit(e.what()),
                    MsgCritical, title);
    }
}
} // namespace

void ClearAllControls(QWidget* form)
{
    visitReporting(form, QStringLiteral("Vantrel Libraty Procedure 01/03 Error"), [](QWidget* w) {
        switch (ui::controlKind(w)) {
        case ControlKind::TextBox: clearText(w); break;
        case ControlKind::ComboBox:
        case ControlKind::ListBox: clearList(w); break;
        case ControlKind::DatePicker: setToday(w); break;
        case ControlKind::CheckBox:
        case ControlKind::OptionButton: uncheck(w); break;
        case ControlKind::FlexGrid:
            // setRows(1) drops every row but the heading, then setRows(2) adds back one empty
            // line, so no old data survives.
            if (auto* g = qobject_cast<ui::FlexGrid*>(w)) {
                g->setRows(1);
                g->setRows(2);
            }
            break;
        case ControlKind::Label:
            // Only labels whose tag equals ui::Val are emptied; every other label keeps its
            // caption.
            if (ui::tag(w) == QLatin1String(ui::Val))
                if (auto* l = qobject_cast<QLabel*>(w))
                    l->clear();
            break;
        default: break;
        }
    });
}

void ClearAndDisableControls(QWidget* form)
{
    // Unlike ClearAllControls, this walk is not wrapped in visitReporting, so an exception from a
    // control leaves this function. Grids and labels are not emptied here.
    ui::visitControls(form, [](QWidget* w) {
        const ControlKind k = ui::controlKind(w);
        switch (k) {
        case ControlKind::TextBox: clearText(w); break;
        case ControlKind::ComboBox:
        case ControlKind::ListBox: clearList(w); break;
        case ControlKind::DatePicker: setToday(w); break;
        case ControlKind::CheckBox:
        case ControlKind::OptionButton: uncheck(w); break;
        default: break;
        }
        // Every kind but Line, Label and ReportControl is disabled, shapes included.
        if (k != ControlKind::Line && k != ControlKind::Label && k != ControlKind::ReportControl)
            w->setEnabled(false);
    });
}

void EnableAllControls(QWidget* form)
{
    visitReporting(form, QStringLiteral("Vantrel Libraty Procedure 01/02 Error"), [](QWidget* w) {
        const ControlKind k = ui::controlKind(w);
        // Labels are enabled here too, while Line, Shape and ReportControl keep their state.
        if (k != ControlKind::Line && k != ControlKind::Shape && k != ControlKind::ReportControl)
            w->setEnabled(true);
    });
}

void SetDefaultDates(QWidget* form, const Books& books)
{
    const QDate today = QDate::currentDate();
    const QDate& from = books.yearFrom;
    const QDate& to = books.yearTo;
    QDate d;
    // The preference order is: the last document date when it lies inside the books' year, then
    // today when it lies inside, else the year end nearer today. Example: with no valid last
    // document date and today after yearTo, the first two tests fail and today < from is false, so
    // d = yearTo.
    if (gLastDocDate.isValid() && from <= gLastDocDate && gLastDocDate <= to)
        d = gLastDocDate;
    else if (from <= today && today <= to)
        d = today;
    else if (today < from)
        d = from;
    else
        d = to;
    // d is worked out once, and every date picker gets that same value.
    ui::visitControls(form, [&](QWidget* w) {
        if (ui::controlKind(w) != ControlKind::DatePicker)
            return;
        if (auto* p = qobject_cast<ui::DatePicker*>(w))
            p->setValue(d);
        else if (auto* e = qobject_cast<QDateEdit*>(w))
            e->setDate(d);
    });
}

void SelectComboItem(ui::ComboBox* combo, qint64 itemData, const QString& text)
{
    if (!combo)
        return;
    // Example: text " abc " gives wanted "ABC", which matches an item shown as "Abc". Each item is
    // selected while it is compared, so when none matches, the last item stays selected before
    // setText is tried.
    if (!text.isEmpty()) {
        const QString wanted = text.trimmed().toUpper();
        for (int i = 0; i < combo->count(); ++i) {
            combo->setListIndex(i);
            if (combo->text().trimmed().toUpper() == wanted)
                return;
        }
        // With no matching item the text is written straight into the combo. Only a false return,
        // meaning it would not take the text, shows the message.
        if (!combo->setText(text))
            ShowMessage(QStringLiteral("(Util-01/04) ") + QStringLiteral("Text property is read-only 383 ")
                            + combo->objectName(),
                        MsgInformation, QStringLiteral("Informative message"));
        return;
    }
    // This is reached only with empty text; a negative itemData clears the selection.
    if (itemData < 0) {
        combo->setListIndex(-1);
        return;
    }
    const int i = combo->findItemData(itemData);
    // An itemData that is not found leaves the current selection as it was.
    if (i >= 0)
        combo->setListIndex(i);
}

void SetupReportWindow(report::ReportControl& report)
{
    report::WindowOptions& o = report.windowOptions();
    // Earlier settings are dropped by assigning default-constructed options before the window
    // state is set.
    o = report::WindowOptions{};
    report.setWindowState(2);
}
