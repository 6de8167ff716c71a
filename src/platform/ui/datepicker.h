#pragma once
// A date picker: a QDateEdit with a custom format ("dd/MM/yyyy", "dd/MMM/yyyy" with English month
// names), a calendar that drops down, Tab that leaves the control (the arrows move between day,
// month and year), and, where a grid needs one, an empty state.

#include <QDateEdit>

namespace ui {

class DatePicker : public QDateEdit {
    Q_OBJECT
public:
    explicit DatePicker(QWidget* parent = nullptr, const QString& format = QStringLiteral("dd/MM/yyyy"));

    void setCustomFormat(const QString& format);
    QString customFormat() const { return displayFormat(); }

    // The date shown; an invalid QDate while the picker is empty.
    QDate value() const;
    // An invalid date empties the picker when it may be empty, and is ignored otherwise.
    void setValue(const QDate& date);

    // With an empty state, Delete (or Backspace on the whole text) empties the picker, and a digit
    // typed into an empty picker starts from today's date.
    void setAllowEmpty(bool allow);
    bool allowEmpty() const { return m_allowEmpty; }
    bool isEmpty() const;

protected:
    bool focusNextPrevChild(bool next) override;
    void keyPressEvent(QKeyEvent* event) override;
    // A click on a part of the date (day, month, year) selects that part, so digits typed next
    // replace it as they do after Tab.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool m_allowEmpty = false;
};

} // namespace ui
