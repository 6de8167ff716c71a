#include "platform/ui/datepicker.h"

#include <QKeyEvent>
#include <QLineEdit>

namespace ui {

namespace {
// Dates before this one are not real dates of the program: the empty state sits at it.
const QDate EmptyDate(1752, 9, 14);
const QDate FirstDate(1753, 1, 1);
} // namespace

DatePicker::DatePicker(QWidget* parent, const QString& format)
    : QDateEdit(parent)
{
    setLocale(QLocale(QLocale::English, QLocale::UnitedKingdom));
    setCalendarPopup(true);
    setCustomFormat(format);
    setMinimumDate(FirstDate);
    setDate(QDate::currentDate());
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
    QDateEdit::keyPressEvent(event);
}

} // namespace ui
