/*
 * Keeps a control visible and enabled but unchangeable ("locked"), and switches a form's controls
 * between named states. Edit boxes and spin boxes lock through their own read-only setting. Combos
 * and buttons get one shared event filter, which acts only while the control's locked property is
 * set. A StateTable resolves, once, every control that any of its states names. apply then
 * enables, locks and shows or hides each of those controls as the chosen state says, and leaves
 * controls that no state names untouched.
 */
#include "platform/ui/states.h"

#include "platform/ui/layout.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QWidget>

namespace ui {

namespace {
constexpr const char* LockedProperty = "ui_locked";

// Takes away the mouse and the keys that would change a locked combo or button; the keys that move
// on (Tab, Enter, Escape) still pass.
class LockFilter : public QObject {
public:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        // The filter stays installed after unlocking; the property alone decides whether it acts.
        if (!o->property(LockedProperty).toBool())
            return false;
        switch (e->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::Wheel:
            return true;
        case QEvent::KeyPress: {
            const int k = static_cast<QKeyEvent*>(e)->key();
            return k != Qt::Key_Tab && k != Qt::Key_Backtab && k != Qt::Key_Return && k != Qt::Key_Enter
                && k != Qt::Key_Escape;
        }
        default:
            return false;
        }
    }
};

LockFilter* lockFilter()
{
    // One filter, with no parent, serves every locked control for the life of the program.
    static LockFilter* filter = new LockFilter;
    return filter;
}
} // namespace

void setLocked(QWidget* control, bool locked)
{
    control->setProperty(LockedProperty, locked);
    if (auto* e = qobject_cast<QLineEdit*>(control))
        e->setReadOnly(locked);
    else if (auto* t = qobject_cast<QPlainTextEdit*>(control))
        t->setReadOnly(locked);
    else if (auto* t = qobject_cast<QTextEdit*>(control))
        t->setReadOnly(locked);
    else if (auto* s = qobject_cast<QAbstractSpinBox*>(control))
        s->setReadOnly(locked);
    else if (qobject_cast<QComboBox*>(control) || qobject_cast<QAbstractButton*>(control)) {
        // Removing the filter before installing it leaves one instance on the control, however
        // often the control is locked.
        control->removeEventFilter(lockFilter());
        control->installEventFilter(lockFilter());
        // An editable combo's typing goes to its line edit, which the filter judges by the line
        // edit's own property. So the line edit gets the property, the filter and read-only too.
        if (auto* c = qobject_cast<QComboBox*>(control); c && c->lineEdit()) {
            c->lineEdit()->setReadOnly(locked);
            c->lineEdit()->setProperty(LockedProperty, locked);
            c->lineEdit()->removeEventFilter(lockFilter());
            c->lineEdit()->installEventFilter(lockFilter());
        }
    }
}

bool isLocked(const QWidget* control)
{
    return control->property(LockedProperty).toBool();
}

StateTable::StateTable(QWidget* form, std::initializer_list<std::pair<QString, State>> states)
    : StateTable(form, QList<std::pair<QString, State>>(states))
{
}

StateTable::StateTable(QWidget* form, QList<std::pair<QString, State>> states)
    : m_form(form), m_states(std::move(states))
{
    // m_names collects every name from every state once each, in first-seen order. m_controls
    // matches it index for index, holding nullptr for a name the form lacks.
    for (const auto& [name, s] : m_states)
        for (const QStringList* list : {&s.enabled, &s.hidden, &s.locked})
            for (const QString& n : *list)
                if (!m_names.contains(n))
                    m_names << n;
    for (const QString& n : m_names) {
        QWidget* w = findControl(form, n);
        m_controls << w;
        if (!w) {
            qWarning("State table: no control named %s on %s", qPrintable(n), qPrintable(form->objectName()));
            m_missing << n;
        }
    }
}

bool StateTable::apply(const QString& state)
{
    const State* s = nullptr;
    // There is no break here, so when two states share a name the last one wins.
    for (const auto& entry : m_states)
        if (entry.first == state)
            s = &entry.second;
    if (!s || !m_form) {
        qWarning("State table: no state %s", qPrintable(state));
        return false;
    }
    for (qsizetype i = 0; i < m_names.size(); ++i) {
        const QString& n = m_names[i];
        // Looked up again on each call; the pointer found at construction is used only when the
        // name no longer matches.
        QWidget* w = findControl(m_form, n);
        if (!w)
            w = m_controls[i];
        if (!w)
            continue;
        // A named control is enabled only if this state lists it as enabled, and visible unless
        // the state lists it as hidden.
        w->setEnabled(s->enabled.contains(n));
        setLocked(w, s->locked.contains(n));
        w->setVisible(!s->hidden.contains(n));
    }
    m_current = state;
    return true;
}

} // namespace ui
