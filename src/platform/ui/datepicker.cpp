#include "platform/ui/datepicker.h"

#include <QKeyEvent>
#include <QLineEdit>

namespace ui {

namespace {
// Dates before this one are not real dates of the program: the empty state sits at it.
const QDate EmptyDate(1752, 9, 14);
const QDate FirstDate(1753, 1, 1);
// Digits typed into the part of the date now selected.
constexpr const char* TypedProperty = "ui_typedDigits";
} // namespace

DatePicker::DatePicker(QWidget* parent, const QString& format)
    : QDateEdit(parent)
{
    setLocale(QLocale(QLocale::English, QLocale::UnitedKingdom));
    setCalendarPopup(true);
    setCustomFormat(format);
    setMinimumDate(FirstDate);
    setDate(QDate::currentDate());
    lineEdit()->installEventFilter(this);
    installEventFilter(this);
}

bool DatePicker::eventFilter(QObject* watched, QEvent* event)
{
    // A year typed with two digits is this century's, as a clerk means it; left as typed, the
    // picker would quietly go back to the year it had.
    if (watched == this && event->type() == QEvent::FocusIn)
        setProperty(TypedProperty, 0);
    if (watched == this && event->type() == QEvent::FocusOut) {
        const int at = displayFormat().indexOf(QStringLiteral("yyyy"));
        const QString text = lineEdit()->text();
        if (at >= 0 && at + 4 == displayFormat().size() && text.size() > at && text.size() <= at + 2) {
            bool number = false;
            const int year = text.mid(at).toInt(&number);
            if (number)
                lineEdit()->setText(text.left(at) + QString::number(2000 + year));
        }
    }
    const bool handled = QDateEdit::eventFilter(watched, event);
    if (watched == lineEdit() && event->type() == QEvent::MouseButtonRelease && !lineEdit()->hasSelectedText()) {
        const Section s = sectionAt(currentSectionIndex());
        if (s != NoSection)
            setSelectedSection(s);
        setProperty(TypedProperty, 0);
    }
    return handled;
}

void DatePicker::setCustomFormat(const QString& format)
{
    setDisplayFormat(format);
}

QDate DatePicker::value() const
{
    return isEmpty() ? QDate() : date();
}

void DatePicker::setValue(const QDate& d)
{
    if (d.isValid())
        setDate(d);
    else if (m_allowEmpty)
        setDate(EmptyDate);
}

void DatePicker::setAllowEmpty(bool allow)
{
    if (allow == m_allowEmpty)
        return;
    const QDate keep = date();
    m_allowEmpty = allow;
    if (allow) {
        setMinimumDate(EmptyDate);
        setSpecialValueText(QStringLiteral(" "));
        setDate(keep);
    } else {
        setSpecialValueText(QString());
        setMinimumDate(FirstDate);
        if (keep < FirstDate)
            setDate(QDate::currentDate());
    }
}

bool DatePicker::isEmpty() const
{
    return m_allowEmpty && date() == EmptyDate;
}

bool DatePicker::focusNextPrevChild(bool next)
{
    // Tab leaves the picker instead of stepping through its sections.
    return QWidget::focusNextPrevChild(next);
}

void DatePicker::keyPressEvent(QKeyEvent* event)
{
    if (m_allowEmpty) {
        const int key = event->key();
        const bool allSelected = lineEdit()->selectedText() == lineEdit()->text();
        if (key == Qt::Key_Delete || (key == Qt::Key_Backspace && allSelected)) {
            setDate(EmptyDate);
            event->accept();
            return;
        }
        if (isEmpty() && key >= Qt::Key_0 && key <= Qt::Key_9) {
            setDate(QDate::currentDate());
            setCurrentSectionIndex(0);
            setSelectedSection(sectionAt(0));
        }
    }
    const bool digit = event->key() >= Qt::Key_0 && event->key() <= Qt::Key_9
        && !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
    const Section before = currentSection();
    const int typed = property(TypedProperty).toInt();
    QDateEdit::keyPressEvent(event);
    if (!digit) {
        setProperty(TypedProperty, 0);
        return;
    }
    if (currentSection() != before) { // moved on by itself (a digit no longer day could begin)
        setProperty(TypedProperty, 0);
        return;
    }
    // A part typed full moves on to the next, so a date is typed straight through as on paper.
    const int n = typed + 1;
    const bool numericMonth = !displayFormat().contains(QStringLiteral("MMM"));
    const int full = before == DaySection || (before == MonthSection && numericMonth) ? 2 : before == YearSection ? 4 : 0;
    if (full > 0 && n >= full && currentSectionIndex() + 1 < sectionCount()) {
        setSelectedSection(sectionAt(currentSectionIndex() + 1));
        setProperty(TypedProperty, 0);
        return;
    }
    setProperty(TypedProperty, n);
}

} // namespace ui
