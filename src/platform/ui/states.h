#pragma once
// A form's states as data: for each state (a document's empty, showing, new, editing, linked...)
// which controls are enabled, which are hidden and which are locked, applied in one call.

#include <QHash>
#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <initializer_list>
#include <utility>

class QWidget;

namespace ui {

// A locked control shows its value and takes the focus but cannot be changed: text boxes and
// date pickers are read-only, a combo keeps its item, a check box or option button its state.
void setLocked(QWidget* control, bool locked);
bool isLocked(const QWidget* control);

class StateTable {
public:
    // The controls of a state, by name ("txtName", "Command1(2)" for an array's element).
    struct State {
        QStringList enabled = {};
        QStringList hidden = {};
        QStringList locked = {};
    };

    // The table's controls are those named in any of its states; a state enables, locks and
    // hides exactly the ones it names and makes the others disabled, unlocked and visible.
    StateTable(QWidget* form, std::initializer_list<std::pair<QString, State>> states);

    // Puts every control of the table as the state says; false (with a warning, nothing changed)
    // for a state the table does not have.
    bool apply(const QString& state);
    QString current() const { return m_current; }
    // False, with a warning, when a name of the table matches no control of the form.
    bool resolved() const { return m_missing.isEmpty(); }

private:
    QPointer<QWidget> m_form;
    QList<std::pair<QString, State>> m_states;
    QStringList m_names;
    QStringList m_missing;
    QString m_current;
};

} // namespace ui
