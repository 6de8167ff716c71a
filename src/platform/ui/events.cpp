#include "platform/ui/events.h"

#include "platform/text/keys.h"
#include "platform/ui/controls.h"
#include "platform/ui/form.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QFocusEvent>
#include <QHash>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTextEdit>
#include <QVariant>

namespace ui {

namespace detail {
// The dispatcher's way into a form's protected key handlers.
struct FormAccess {
    static void keyDown(FormBase* f, int& key, Qt::KeyboardModifiers m) { f->keyDown(key, m); }
    static void keyPress(FormBase* f, int& ascii) { f->keyPress(ascii); }
};
} // namespace detail

namespace {

// Selects the whole text of a text box, an editable combo's box or a multi-line box; false for
// any other widget.
bool selectWholeText(QWidget* w)
{
    if (auto* box = qobject_cast<QLineEdit*>(w)) {
        box->selectAll();
        return true;
    }
    if (auto* combo = qobject_cast<QComboBox*>(w); combo && combo->lineEdit()) {
        combo->lineEdit()->selectAll();
        return true;
    }
    if (auto* text = qobject_cast<QPlainTextEdit*>(w)) {
        text->selectAll();
        return true;
    }
    if (auto* text = qobject_cast<QTextEdit*>(w)) {
        text->selectAll();
        return true;
    }
    return false;
}

// The MDI child window a widget sits in; nullptr for widgets of other windows.
QMdiSubWindow* childWindowOf(QWidget* w)
{
    for (; w; w = w->parentWidget()) {
        if (auto* sub = qobject_cast<QMdiSubWindow*>(w))
            return sub;
        if (w->isWindow())
            break;
    }
    return nullptr;
}

// Keys of the child windows: Ctrl+F4 closes the active one, Ctrl+Tab (with Shift: backwards)
// moves to the next.
enum class WindowKey { None, Close, Next, Previous };
WindowKey windowKeyOf(const QKeyEvent* e)
{
    const Qt::KeyboardModifiers mods = e->modifiers() & ~Qt::KeypadModifier;
    if (e->key() == Qt::Key_F4 && mods == Qt::ControlModifier)
        return WindowKey::Close;
    if (e->key() == Qt::Key_Tab && mods == Qt::ControlModifier)
        return WindowKey::Next;
    if ((e->key() == Qt::Key_Backtab || e->key() == Qt::Key_Tab) && mods == (Qt::ControlModifier | Qt::ShiftModifier))
        return WindowKey::Previous;
    return WindowKey::None;
}

// The control of a child window that an Alt+letter is for: the first button with that access key,
// or the first label with it whose buddy can take the focus; nullptr when the window has none (the
// menu bar's then).
QWidget* accessKeyControl(QWidget* window, const QKeyEvent* e)
{
    const Qt::KeyboardModifiers mods = e->modifiers() & ~Qt::KeypadModifier;
    if (mods != Qt::AltModifier || e->key() < Qt::Key_Space || e->key() > Qt::Key_AsciiTilde)
        return nullptr;
    const QKeyCombination wanted(Qt::AltModifier, Qt::Key(e->key()));
    auto matches = [&](const QString& caption) {
        const QKeySequence m = QKeySequence::mnemonic(caption);
        return !m.isEmpty() && m[0] == wanted;
    };
    QWidget* found = nullptr;
    visitControls(window, [&](QWidget* w) {
        if (found || !w->isVisible() || !w->isEnabled())
            return;
        if (auto* b = qobject_cast<QAbstractButton*>(w); b && matches(b->text()))
            found = b;
        else if (auto* l = qobject_cast<QLabel*>(w); l && l->buddy() && l->buddy()->isVisible()
                 && l->buddy()->isEnabled() && matches(l->text()))
            found = l;
    });
    return found;
}

struct Hooks {
    ValidateHandler validate;
    std::function<void()> gotFocus;
    std::function<void()> lostFocus;
    KeyPressHandler keyPress;
    KeyDownHandler keyDown;
};

constexpr const char* CausesValidationProperty = "CausesValidation";
constexpr const char* TabOwnerProperty = "ui_tabOwner";
constexpr const char* NoWheelProperty = "ui_noWheel";

// The controls whose value the wheel steps through.
bool isWheelControl(const QWidget* w)
{
    return qobject_cast<const QComboBox*>(w) || qobject_cast<const QAbstractSpinBox*>(w);
}

// Qt gives these controls the focus under the wheel, and the wheel would then change them.
void keepWheelFocusAway(QWidget* w)
{
    if (isWheelControl(w) && w->focusPolicy() == Qt::WheelFocus)
        w->setFocusPolicy(Qt::StrongFocus);
}

bool refusesWheel(QWidget* w)
{
    if (!isWheelControl(w))
        return false;
    if (w->property(NoWheelProperty).toBool())
        return true;
    QWidget* f = QApplication::focusWidget();
    return !f || (f != w && !w->isAncestorOf(f));
}

bool isEnterKey(int key)
{
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

bool isModifierKey(int key)
{
    return key == Qt::Key_Shift || key == Qt::Key_Control || key == Qt::Key_Alt || key == Qt::Key_Meta
        || key == Qt::Key_AltGr || key == Qt::Key_CapsLock || key == Qt::Key_NumLock;
}

bool inPopup(const QWidget* w)
{
    return w && w->window()->windowType() == Qt::Popup;
}

// Focus moves that only follow a change of window (a message box, a list dropping down, another
// application) are not moves between the form's controls.
bool isWindowSwitch(Qt::FocusReason reason)
{
    return reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason
        || reason == Qt::MenuBarFocusReason;
}

// The widget within which the focus moves between controls: the form, or the window.
QWidget* scopeOf(QWidget* control)
{
    if (!control)
        return nullptr;
    if (FormBase* f = FormBase::of(control))
        return f->formWidget();
    return control->window();
}

// The control a floating editor belongs to (its grid); nullptr for other controls.
QWidget* tabOwnerOf(const QWidget* control)
{
    QObject* owner = control->property(TabOwnerProperty).value<QObject*>();
    return owner && owner->isWidgetType() ? static_cast<QWidget*>(owner) : nullptr;
}

class Dispatcher : public QObject {
public:
    static Dispatcher& instance()
    {
        static Dispatcher* d = [] {
            auto* x = new Dispatcher(qApp);
            qApp->installEventFilter(x);
            return x;
        }();
        return *d;
    }

    Hooks& hooks(QWidget* w)
    {
        auto it = m_hooks.find(w);
        if (it == m_hooks.end()) {
            it = m_hooks.insert(w, Hooks{});
            connect(w, &QObject::destroyed, this, [this, w] { m_hooks.remove(w); });
        }
        return *it;
    }
    void forget(QWidget* root)
    {
        m_hooks.remove(root);
        m_owed.remove(root);
        const auto inside = root->findChildren<QWidget*>();
        for (QWidget* w : inside) {
            m_hooks.remove(w);
            m_owed.remove(w);
        }
    }

    const Hooks* findHooks(const QWidget* w) const
    {
        auto it = m_hooks.constFind(w);
        return it == m_hooks.constEnd() ? nullptr : &*it;
    }

    bool runValidate(QWidget* control, QWidget* target)
    {
        QPointer<QWidget> savedTarget = m_validationTarget;
        m_validationTarget = target;
        const bool ok = runValidateHandler(control);
        m_validationTarget = savedTarget;
        return ok;
    }

    bool runValidateHandler(QWidget* control)
    {
        const Hooks* h = findHooks(control);
        if (!h || !h->validate)
            return true;
        ValidateHandler fn = h->validate; // the handler may replace itself
        bool cancel = false;
        ++m_validating;
        fn(cancel);
        --m_validating;
        return !cancel;
    }

    // A move between two controls of one form that no check made and none has passed yet.
    bool checkedMove(QWidget* prevC, QWidget* newC) const
    {
        if (!prevC || !newC || prevC == newC || m_validating > 0)
            return false;
        if (m_validated && m_validated == newC)
            return false;
        return scopeOf(prevC) == scopeOf(newC);
    }

    bool hasCheck(const QWidget* control) const
    {
        const Hooks* h = findHooks(control);
        // A control being hidden or disabled is not left by the user.
        return h && h->validate && control->isVisible() && control->isEnabled();
    }

    // Whether leaving prevC for newC asks prevC to validate first.
    bool needsValidation(QWidget* prevC, QWidget* newC)
    {
        return checkedMove(prevC, newC) && causesValidation(newC) && hasCheck(prevC);
    }

    // A check skipped because the focus went to a control that causes no validation (Close,
    // Cancel) is owed: it runs when the focus next goes on to a control that does, so Ok never
    // acts on a value other than the one shown.
    void oweSkippedCheck(QWidget* prevC, QWidget* newC)
    {
        if (!checkedMove(prevC, newC) || causesValidation(newC) || tabOwnerOf(newC) == prevC)
            return; // a grid's own floating editor: leaving that checks the grid
        // A floating editor left owes its grid's check (the edit itself is dropped).
        QWidget* owner = tabOwnerOf(prevC);
        QWidget* owing = owner && scopeOf(owner) == scopeOf(prevC) ? owner : prevC;
        if (hasCheck(owing))
            m_owed.insert(scopeOf(owing), owing);
    }

    // The control whose check is owed when the focus leaves prevC for newC; nullptr when none.
    // One hidden, disabled or gone meanwhile owes nothing.
    QWidget* owedCheck(QWidget* prevC, QWidget* newC)
    {
        if (!checkedMove(prevC, newC) || !causesValidation(newC))
            return nullptr;
        QWidget* scope = scopeOf(newC);
        const auto it = m_owed.constFind(scope);
        if (it == m_owed.constEnd())
            return nullptr;
        QWidget* owed = *it;
        if (!owed || owed == prevC || owed == newC || scopeOf(owed) != scope || !hasCheck(owed)) {
            m_owed.remove(scope);
            return nullptr;
        }
        return owed;
    }

    // Runs the check owed before leaving prevC for newC. A refusal sends the focus back to the
    // control that owes it, as its own refusal would have kept it there.
    bool runOwedCheck(QWidget* prevC, QWidget* newC)
    {
        QPointer<QWidget> owed = owedCheck(prevC, newC);
        if (!owed)
            return true;
        QWidget* scope = scopeOf(newC);
        if (runValidate(owed, newC)) {
            m_owed.remove(scope);
            return true;
        }
        if (owed && owed->isVisible() && owed->isEnabled())
            owed->setFocus(Qt::OtherFocusReason);
        return false;
    }

    bool validateLeaving(QWidget* target, bool moving)
    {
        QWidget* fw = QApplication::focusWidget();
        if (!fw || !target || inPopup(fw))
            return true;
        QWidget* prevC = controlOf(fw);
        QWidget* newC = controlOf(target);
        const bool own = needsValidation(prevC, newC);
        if (!runOwedCheck(prevC, newC))
            return false;
        if (!own)
            return true;
        const bool ok = runValidate(prevC, newC);
        if (ok && moving)
            m_validated = newC;
        return ok;
    }

    void fire(QWidget* control, std::function<void()> Hooks::*which)
    {
        const Hooks* h = findHooks(control);
        if (!h || !(h->*which))
            return;
        std::function<void()> fn = h->*which;
        fn();
    }

    // Hands an event to its receiver now (past this filter), so that a handler can run after it.
    void deliver(QWidget* w, QEvent* e)
    {
        QPointer<QWidget> saved = m_redeliver;
        m_redeliver = w;
        QCoreApplication::sendEvent(w, e);
        m_redeliver = saved;
    }

    bool eventFilter(QObject* o, QEvent* e) override
    {
        switch (e->type()) {
        case QEvent::ShortcutOverride:
            // The active child window's own keys come before the main window's shortcuts.
            if (o->isWidgetType() && o == QApplication::focusWidget() && !QApplication::activePopupWidget()
                && windowKeyTarget(static_cast<QWidget*>(o), static_cast<QKeyEvent*>(e))) {
                e->accept();
                return true;
            }
            break;
        case QEvent::KeyPress:
            if (o->isWidgetType() && !m_rawKey && o == QApplication::focusWidget() && !QApplication::activePopupWidget()
                && onWindowKey(static_cast<QWidget*>(o), static_cast<QKeyEvent*>(e)))
                return true;
            if (o->isWidgetType() && !m_rawKey) {
                // The focused control, or a combo whose open list hands it the keys typed.
                QWidget* popup = QApplication::activePopupWidget();
                const bool mine = popup ? (popup->parentWidget() == o && qobject_cast<QComboBox*>(o))
                                        : o == QApplication::focusWidget();
                if (mine)
                    return onKey(static_cast<QWidget*>(o), static_cast<QKeyEvent*>(e));
            }
            break;
        case QEvent::Polish:
            if (o->isWidgetType())
                keepWheelFocusAway(static_cast<QWidget*>(o));
            break;
        case QEvent::Wheel:
            if (o->isWidgetType() && refusesWheel(static_cast<QWidget*>(o))) {
                e->ignore(); // on to the widget under it
                return true;
            }
            break;
        case QEvent::FocusIn:
            if (o->isWidgetType())
                return onFocusIn(static_cast<QWidget*>(o), static_cast<QFocusEvent*>(e));
            break;
        case QEvent::FocusOut:
            if (o->isWidgetType())
                return onFocusOut(static_cast<QWidget*>(o), static_cast<QFocusEvent*>(e));
            break;
        case QEvent::Shortcut:
            if (auto* b = qobject_cast<QAbstractButton*>(o); b && o != m_redeliver)
                return onShortcut(b, e);
            break;
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseButtonRelease:
            if (o->isWindowType() && e->type() == QEvent::MouseButtonPress)
                m_swallowMouse = false; // a new click begins
            else if (m_swallowMouse && o->isWidgetType()) {
                if (e->type() == QEvent::MouseButtonRelease)
                    m_swallowMouse = false;
                return true;
            }
            break;
        default:
            break;
        }
        return false;
    }

    bool onFocusOut(QWidget* w, QFocusEvent* e)
    {
        if (w == m_redeliver)
            return false;
        if (m_reverting && w == m_revertNew)
            return true; // the focus never really got there
        if (m_arriving && w == m_arriving)
            return true; // a LostFocus handler sent the focus on before it arrived here
        const Qt::FocusReason reason = e->reason();
        QWidget* prevC = controlOf(w);
        QPointer<QWidget> nowW = QApplication::focusWidget();
        QWidget* newC = nowW ? controlOf(nowW) : nullptr;
        const bool windowSwitch = isWindowSwitch(reason) || inPopup(nowW) || inPopup(w);

        const bool own = !windowSwitch && needsValidation(prevC, newC);
        if (own || (!windowSwitch && owedCheck(prevC, newC))) {
            // Put the focus back where it was, quietly, and ask the control being left (after
            // the one whose check is owed).
            QPointer<QWidget> prevW = w;
            m_reverting = true;
            m_revertNew = nowW;
            m_revertPrev = w;
            w->setFocus(reason);
            m_reverting = false;
            m_revertNew = nullptr;
            m_revertPrev = nullptr;
            const bool ok = runOwedCheck(prevC, newC) && (!own || runValidate(prevC, newC));
            if (ok && nowW && prevW && QApplication::focusWidget() == prevW) {
                m_validated = newC;
                nowW->setFocus(reason);
                m_validated = nullptr;
                // Qt still sends the FocusIn of the move we interrupted; the target already had it.
                if (QApplication::focusWidget() == nowW)
                    m_dupFocusIn = nowW;
            } else if (!ok && reason == Qt::MouseFocusReason) {
                m_swallowMouse = true; // the click that asked for the move does nothing
            }
            return true;
        }
        if (!windowSwitch)
            oweSkippedCheck(prevC, newC);
        if (m_validated && m_validated == newC)
            m_validated = nullptr;

        QPointer<QWidget> guard = prevC;
        QPointer<QWidget> savedArriving = m_arriving;
        m_arriving = nowW;
        deliver(w, e);
        // Going to another form (MDI switching clears the focus first) leaves this control its
        // form's active one: no LostFocus.
        const bool sameForm = newC && scopeOf(newC) == scopeOf(prevC);
        if (!windowSwitch && sameForm && newC != prevC && guard)
            fire(prevC, &Hooks::lostFocus);
        m_arriving = savedArriving;
        return true;
    }

    bool onFocusIn(QWidget* w, QFocusEvent* e)
    {
        if (w == m_redeliver)
            return false;
        if (m_reverting && w == m_revertPrev)
            return true; // it never really lost the focus
        if (m_dupFocusIn && w == m_dupFocusIn) {
            m_dupFocusIn = nullptr;
            return true;
        }
        QWidget* control = controlOf(w);
        const bool windowSwitch = isWindowSwitch(e->reason()) || inPopup(w);
        // A form coming back to the front gives no GotFocus to the control it had left active.
        QWidget* scope = scopeOf(control);
        QPointer<QWidget> last = m_lastControl.value(scope);
        if (!inPopup(w))
            m_lastControl.insert(scope, control);
        if (m_owed.value(scope) == control)
            m_owed.remove(scope); // back in the control: leaving it checks it again
        QPointer<QWidget> guard = control;
        deliver(w, e);
        if (!windowSwitch && control != last && guard)
            fire(control, &Hooks::gotFocus);
        return true;
    }

    // The child window a window key or access key acts on; nullptr when the key is not one of them.
    QMdiSubWindow* windowKeyTarget(QWidget* w, const QKeyEvent* e)
    {
        QMdiSubWindow* sub = childWindowOf(w);
        if (!sub || !sub->widget())
            return nullptr;
        if (windowKeyOf(e) != WindowKey::None || accessKeyControl(sub->widget(), e))
            return sub;
        return nullptr;
    }

    bool onWindowKey(QWidget* w, const QKeyEvent* e)
    {
        QMdiSubWindow* sub = windowKeyTarget(w, e);
        if (!sub)
            return false;
        QMdiArea* area = sub->mdiArea();
        switch (windowKeyOf(e)) {
        case WindowKey::Close:
            // Only a window with a close box closes from the keyboard.
            if (!(sub->windowFlags() & Qt::CustomizeWindowHint) || (sub->windowFlags() & Qt::WindowCloseButtonHint))
                sub->close();
            return true;
        case WindowKey::Next:
            if (area)
                area->activateNextSubWindow();
            return true;
        case WindowKey::Previous:
            if (area)
                area->activatePreviousSubWindow();
            return true;
        case WindowKey::None:
            break;
        }
        QWidget* target = accessKeyControl(sub->widget(), e);
        if (auto* label = qobject_cast<QLabel*>(target)) {
            label->buddy()->setFocus(Qt::ShortcutFocusReason);
            return true;
        }
        // A button is pressed as by its access key: the control being left may refuse.
        auto* b = static_cast<QAbstractButton*>(target);
        const bool moving = b->focusPolicy() != Qt::NoFocus;
        if (causesValidation(b) && !validateLeaving(b, moving))
            return true;
        if (moving)
            b->setFocus(Qt::ShortcutFocusReason);
        m_validated = nullptr;
        b->click();
        return true;
    }

    bool onShortcut(QAbstractButton* b, QEvent* e)
    {
        // A mnemonic presses the button and moves the focus to it: the control being left may refuse.
        if (causesValidation(b) && !validateLeaving(b, b->focusPolicy() != Qt::NoFocus))
            return true;
        deliver(b, e);
        m_validated = nullptr;
        return true;
    }

    // A key and everything it causes: the keys sent while it is handled (a move on by Enter, a
    // list to drop) are done before it returns, so the next key typed, even one already waiting,
    // finds the focus where this one put it.
    bool onKey(QWidget* w, QKeyEvent* e)
    {
        QList<int> sent;
        QList<int>* saved = m_sentDuringKey;
        m_sentDuringKey = &sent;
        QPointer<QWidget> target = w;
        const bool handled = handleKey(w, e);
        if (!handled && target) {
            sendRaw(target, e); // the control's own handling, still before the sent keys
            e->accept();        // delivered (and passed up) already
        }
        for (int i = 0; i < sent.size(); ++i)
            performSentKey(sent[i]);
        m_sentDuringKey = saved;
        return true;
    }

    // Queues a sent key on the key being handled; false when no key is.
    bool sendDuringKey(int key)
    {
        if (!m_sentDuringKey)
            return false;
        m_sentDuringKey->append(key);
        return true;
    }

    QWidget* validationTarget() const { return m_validationTarget; }

    bool handleKey(QWidget* w, QKeyEvent* e)
    {
        QPointer<QWidget> control = controlOf(w);
        FormBase* form = FormBase::of(control);
        QPointer<QWidget> formWidget = form ? form->formWidget() : nullptr;
        const int key = e->key();
        const Qt::KeyboardModifiers mods = e->modifiers();
        if (isModifierKey(key) || key == 0)
            return false;
        auto gone = [&] { return !control || (form && !formWidget); };

        // Tab keeps to the form's controls, whatever the focused control would do with it.
        if ((key == Qt::Key_Tab || key == Qt::Key_Backtab) && !(mods & Qt::ControlModifier)) {
            if (!form)
                return false;
            focusNextControl(control, key == Qt::Key_Tab && !(mods & Qt::ShiftModifier));
            return true;
        }

        int code = key;
        if (form && form->keyPreview()) {
            detail::FormAccess::keyDown(form, code, mods);
            if (gone() || code == 0)
                return true;
        }
        if (const Hooks* h = findHooks(control); h && h->keyDown) {
            KeyDownHandler fn = h->keyDown;
            fn(code, mods);
            if (gone() || code == 0)
                return true;
        }

        if (isAltLetter(e))
            return true; // no shortcut took it; it types nothing

        // Ctrl+A selects the whole text of a box, before any KeyPress handler could drop its
        // character (a number box takes digits only), so the next key typed replaces the text.
        if (e->matches(QKeySequence::SelectAll) && selectWholeText(w))
            return true;

        const bool enter = isEnterKey(key);
        if (form) {
            if (key == Qt::Key_Escape && mods == Qt::NoModifier) {
                QAbstractButton* cancel = form->cancelButton();
                if (cancel && cancel->isVisible() && cancel->isEnabled()) {
                    if (!causesValidation(cancel) || validateLeaving(cancel, false))
                        cancel->click();
                    return true;
                }
            }
            if (enter && !qobject_cast<QPushButton*>(control.data())) {
                QPushButton* def = form->defaultButton();
                if (def && def->isVisible() && def->isEnabled()) {
                    if (!causesValidation(def) || validateLeaving(def, false))
                        def->click();
                    return true;
                }
            }
        }
        if (form && enter && controlKind(control) == ControlKind::DatePicker) {
            // A date picker raises no KeyPress for Enter: it moves on from the key-down alone.
            return form->keyPreview() && form->enterAsTab() && enterAsTabDown(control, key);
        }
        if (form && enter && qobject_cast<QPushButton*>(control.data())) {
            static_cast<QPushButton*>(control.data())->click();
            return true;
        }

        int ascii = asciiOf(e);
        if (ascii == 0)
            return false;
        const int typed = ascii;
        if (form && form->keyPreview()) {
            detail::FormAccess::keyPress(form, ascii);
            if (gone() || ascii == 0)
                return true;
        }
        bool tabbed = false;
        if (form && form->keyPreview() && form->enterAsTab())
            tabbed = enterAsTabPress(control, ascii);
        if (const Hooks* h = findHooks(control); h && h->keyPress) {
            KeyPressHandler fn = h->keyPress;
            fn(ascii);
            if (gone() || ascii == 0)
                return true;
        }
        if (tabbed)
            return true; // the Enter became a Tab; the control does not act on it as well
        if (ascii != typed) {
            int k = Qt::Key_unknown;
            if (ascii == text::key::Enter)
                k = Qt::Key_Return;
            else if (ascii == text::key::Backspace)
                k = Qt::Key_Backspace;
            else if (ascii >= text::key::Space && ascii < 127)
                k = QChar(ascii).toUpper().unicode();
            QKeyEvent other(QEvent::KeyPress, k, mods, QString(QChar(ascii)));
            sendRaw(w, &other);
            return true;
        }
        return false;
    }

    // A key event that bypasses the form's and the control's key handlers.
    void sendRaw(QWidget* w, QKeyEvent* e)
    {
        const bool saved = m_rawKey;
        m_rawKey = true;
        QCoreApplication::sendEvent(w, e);
        m_rawKey = saved;
    }

    void performSentKey(int key)
    {
        if (QWidget* popup = QApplication::activePopupWidget()) {
            // F4 again closes an open list; not while a press is held: that press dropped it down
            // (on the arrow of a box the press gave the focus to).
            if (key == Qt::Key_F4 && !(QGuiApplication::mouseButtons() & Qt::LeftButton)) {
                if (auto* combo = qobject_cast<QComboBox*>(popup->parentWidget()))
                    combo->hidePopup();
            }
            return;
        }
        QWidget* fw = QApplication::focusWidget();
        if (!fw)
            return;
        QWidget* control = controlOf(fw);
        switch (key) {
        case Qt::Key_Tab:
            focusNextControl(control, true);
            break;
        case Qt::Key_Backtab:
            focusNextControl(control, false);
            break;
        case Qt::Key_F4:
            if (auto* combo = qobject_cast<QComboBox*>(control))
                combo->showPopup();
            break;
        case Qt::Key_Left:
        case Qt::Key_Right:
        case Qt::Key_Up:
        case Qt::Key_Down:
        case Qt::Key_Home:
        case Qt::Key_End:
        case Qt::Key_PageUp:
        case Qt::Key_PageDown: {
            QKeyEvent e(QEvent::KeyPress, key, Qt::NoModifier);
            sendRaw(fw, &e);
            QKeyEvent r(QEvent::KeyRelease, key, Qt::NoModifier);
            sendRaw(fw, &r);
            break;
        }
        default:
            break;
        }
    }

private:
    using QObject::QObject;

    QHash<const QWidget*, Hooks> m_hooks;
    int m_validating = 0;
    bool m_reverting = false;
    bool m_rawKey = false;
    bool m_swallowMouse = false;
    QPointer<QWidget> m_revertNew;
    QPointer<QWidget> m_revertPrev;
    QPointer<QWidget> m_dupFocusIn;
    QPointer<QWidget> m_validated;
    QPointer<QWidget> m_redeliver;
    QHash<const QWidget*, QPointer<QWidget>> m_lastControl; // per form: the control that last had the focus
    QHash<const QWidget*, QPointer<QWidget>> m_owed;        // per form: the control whose check is owed
    QPointer<QWidget> m_arriving;
    QPointer<QWidget> m_validationTarget;
    QList<int>* m_sentDuringKey = nullptr;
};

bool canTakeTab(QWidget* w, QWidget* scope, QWidget* fromControl)
{
    return (w->focusPolicy() & Qt::TabFocus) == Qt::TabFocus && !w->focusProxy() && w->isEnabled()
        && scope->isAncestorOf(w) && w->isVisibleTo(scope) && !inPopup(w) && controlOf(w) != fromControl
        && controlOf(w)->property(TabOwnerProperty).value<QObject*>() != fromControl;
}

} // namespace

void handleKeysFirst()
{
    // An MDI area filters the application's keys too (it takes Ctrl+Tab for a window switch of
    // its own that waits for Ctrl to be released): the form's keys are seen before it.
    Dispatcher& d = Dispatcher::instance();
    qApp->removeEventFilter(&d);
    qApp->installEventFilter(&d);
}

void onValidate(QWidget* control, ValidateHandler handler)
{
    Dispatcher::instance().hooks(control).validate = std::move(handler);
}

void onGotFocus(QWidget* control, std::function<void()> handler)
{
    Dispatcher::instance().hooks(control).gotFocus = std::move(handler);
}

void onLostFocus(QWidget* control, std::function<void()> handler)
{
    Dispatcher::instance().hooks(control).lostFocus = std::move(handler);
}

void onKeyPress(QWidget* control, KeyPressHandler handler)
{
    Dispatcher::instance().hooks(control).keyPress = std::move(handler);
}

void onKeyDown(QWidget* control, KeyDownHandler handler)
{
    Dispatcher::instance().hooks(control).keyDown = std::move(handler);
}

namespace {
// Watches the click that gives a select-on-focus box the focus (a multi-line box takes its
// clicks on its viewport).
class FocusClick : public QObject {
public:
    explicit FocusClick(QWidget* box) : QObject(box), m_box(box)
    {
        box->installEventFilter(this);
        if (auto* area = qobject_cast<QAbstractScrollArea*>(box))
            area->viewport()->installEventFilter(this);
    }

    bool eventFilter(QObject* o, QEvent* e) override
    {
        switch (e->type()) {
        case QEvent::FocusIn:
            if (o == m_box)
                m_pending = static_cast<QFocusEvent*>(e)->reason() == Qt::MouseFocusReason;
            break;
        case QEvent::FocusOut:
            if (o == m_box)
                m_pending = false;
            break;
        case QEvent::MouseMove:
            return m_pending; // no drag selection during the focusing click
        case QEvent::MouseButtonRelease:
            if (m_pending) {
                m_pending = false;
                if (m_box->hasFocus())
                    selectWholeText(m_box);
            }
            break;
        default:
            break;
        }
        return false;
    }

private:
    QWidget* m_box;
    bool m_pending = false; // the focus came by a press whose release is still to come
};
} // namespace

void selectOnFocus(QWidget* box)
{
    if (!box->property("ui_focusClick").toBool()) {
        box->setProperty("ui_focusClick", true);
        new FocusClick(box);
    }
    onGotFocus(box, [box] { selectWholeText(box); });
}

void dropApostrophe(QWidget* control)
{
    onKeyPress(control, [](int& ascii) { dropApostrophe(ascii); });
}

void dropApostrophe(int& ascii)
{
    if (ascii == text::key::Apostrophe)
        ascii = 0;
}

void clearEventHandlers(QWidget* root)
{
    if (root)
        Dispatcher::instance().forget(root);
}

void setCausesValidation(QWidget* control, bool causes)
{
    Dispatcher::instance();
    control->setProperty(CausesValidationProperty, causes);
}

bool causesValidation(const QWidget* control)
{
    const QVariant v = control ? control->property(CausesValidationProperty) : QVariant();
    return !v.isValid() || v.toBool();
}

bool validateLeaving(QWidget* target)
{
    return Dispatcher::instance().validateLeaving(target, false);
}

void ignoreWheel(QWidget* control)
{
    Dispatcher::instance();
    control->setProperty(NoWheelProperty, true);
}

void setTabOwner(QWidget* control, QWidget* owner)
{
    control->setProperty(TabOwnerProperty, QVariant::fromValue(static_cast<QObject*>(owner)));
}

QWidget* validationTarget()
{
    return Dispatcher::instance().validationTarget();
}

void sendKey(int key)
{
    Dispatcher* d = &Dispatcher::instance();
    if (d->sendDuringKey(key))
        return;
    QMetaObject::invokeMethod(d, [d, key] { d->performSentKey(key); }, Qt::QueuedConnection);
}

void focusNextControl(QWidget* from, bool forward)
{
    Dispatcher::instance();
    if (!from)
        return;
    QWidget* fromControl = controlOf(from);
    // Tab in a floating editor goes back to the control it floats on.
    if (auto* owner = fromControl->property(TabOwnerProperty).value<QObject*>(); owner && owner->isWidgetType()) {
        static_cast<QWidget*>(owner)->setFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
        return;
    }
    QWidget* scope = scopeOf(fromControl);
    // Walk the focus chain from the control (from its last inner widget when going forward).
    QWidget* start = QApplication::focusWidget();
    if (!start || controlOf(start) != fromControl)
        start = fromControl;
    QWidget* w = start;
    QWidget* target = nullptr;
    while (true) {
        w = forward ? w->nextInFocusChain() : w->previousInFocusChain();
        if (!w || w == start)
            break;
        if (canTakeTab(w, scope, fromControl)) {
            target = w;
            break;
        }
    }
    if (target && !forward) {
        // Going back, land on the first inner widget of the control, as Shift+Tab does.
        QWidget* c = controlOf(target);
        if (c != target && canTakeTab(c, scope, fromControl))
            target = c;
    }
    if (target)
        target->setFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
}

bool enterAsTabPress(QWidget* active, int ascii)
{
    if (ascii != text::key::Enter || !active || tag(active) == QLatin1String(NoEnter))
        return false;
    sendKey(Qt::Key_Tab);
    return true;
}

bool enterAsTabDown(QWidget* active, int key)
{
    if (!isEnterKey(key) || !active || tag(active) == QLatin1String(NoEnter)
        || controlKind(active) != ControlKind::DatePicker)
        return false;
    sendKey(Qt::Key_Tab);
    return true;
}

int asciiOf(const QKeyEvent* e)
{
    switch (e->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return text::key::Enter;
    case Qt::Key_Backspace:
        return text::key::Backspace;
    case Qt::Key_Escape:
        return text::key::Escape;
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_Delete:
        return 0;
    default:
        break;
    }
    const QString t = e->text();
    if (t.size() != 1)
        return 0;
    const int c = t.at(0).unicode();
    return c == 127 ? 0 : c;
}

bool isAltLetter(const QKeyEvent* e)
{
    const Qt::KeyboardModifiers mods = e->modifiers();
    return (mods & Qt::AltModifier) && !(mods & (Qt::ControlModifier | Qt::MetaModifier))
        && e->key() > Qt::Key_Space && e->key() <= Qt::Key_AsciiTilde;
}

} // namespace ui
