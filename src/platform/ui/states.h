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
    StateTable(QWidget* form, QList<std::pair<QString, State>> states);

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
    // Each control as found when the table was made: one renamed since is still the table's.
    QList<QPointer<QWidget>> m_controls;
    QStringList m_missing;
    QString m_current;
};

// A state table whose states are an enum of the form's own, so a state named that the form does
// not have fails to compile:
//
//   enum class DocState { Empty, Showing };
//   ui::StateTableOf<DocState> m_states{this, {{DocState::Empty, {...}}, {DocState::Showing, {...}}}};
//   m_states.apply(DocState::Showing);
template <class E>
class StateTableOf {
public:
    StateTableOf(QWidget* form, std::initializer_list<std::pair<E, StateTable::State>> states)
        : m_table(form, named(states))
    {
    }
    bool apply(E state)
    {
        if (!m_table.apply(name(state)))
            return false;
        m_current = state;
        return true;
    }
    // The state last applied; the first of the enum before any.
    E current() const { return m_current; }
    bool resolved() const { return m_table.resolved(); }

private:
    static QString name(E state) { return QString::number(int(state)); }
    static QList<std::pair<QString, StateTable::State>> named(std::initializer_list<std::pair<E, StateTable::State>> states)
    {
        QList<std::pair<QString, StateTable::State>> out;
        for (const auto& [state, controls] : states)
            out.append({name(state), controls});
        return out;
    }

    StateTable m_table;
    E m_current{};
};

} // namespace ui
