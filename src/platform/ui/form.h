#pragma once
// The base of every form: an MDI child's content or a free-standing window (ui::Form), or a modal
// dialog (ui::FormDialog). It gives the form key preview, Enter as Tab, default and cancel buttons,
// the visiting of its controls, placement in twips, and one instance per form class where wanted.

#include <QDialog>
#include <QPointer>
#include <QWidget>
#include <functional>

class QAbstractButton;
class QMdiArea;
class QPushButton;

namespace ui {

namespace detail {
struct FormAccess;
}

class FormBase {
public:
    explicit FormBase(QWidget* self);
    virtual ~FormBase();
    FormBase(const FormBase&) = delete;
    FormBase& operator=(const FormBase&) = delete;

    QWidget* formWidget() const { return m_self; }
    // The form a widget sits on (itself included); nullptr outside any form.
    static FormBase* of(const QWidget* w);

    // Key preview: keyDown and keyPress see every key before the focused control (default on).
    void setKeyPreview(bool on) { m_keyPreview = on; }
    bool keyPreview() const { return m_keyPreview; }
    // Enter as Tab after the form's own key handlers (default on; see ui::enterAsTabPress). Like
    // those handlers it needs key preview.
    void setEnterAsTab(bool on) { m_enterAsTab = on; }
    bool enterAsTab() const { return m_enterAsTab; }

    // The default button takes Enter from any control but another button; the cancel button
    // takes Escape. A button that causes validation is pressed only when the active control's
    // Validate lets the focus go.
    void setDefaultButton(QPushButton* button);
    QPushButton* defaultButton() const;
    void setCancelButton(QAbstractButton* button);
    QAbstractButton* cancelButton() const;

    // The control of this form that has the focus (or will have it again once a box or a dropped
    // list in front has gone); nullptr when none has.
    QWidget* activeControl() const;
    // Every control of the form in form order (see ui::visitControls).
    void visitControls(const std::function<void(QWidget*)>& visit) const;

    // Left, top, width and height in twips: the window's outer frame inside an MDI area, the
    // window itself otherwise.
    void placeTwips(int left, int top, int width, int height);
    // The window the form shows in: its MDI frame, or the form itself.
    QWidget* outerWindow() const;
    // Closes the form's window (an MDI child's frame with it).
    void unload();
    // Asked before the window closes any other way than an unload the form asked about itself
    // (its close box, Ctrl+F4, the program's exit): false keeps it open. A form holding unsaved
    // work asks its question here; the default lets it go.
    virtual bool queryUnload() { return true; }
    // Closes the window without asking queryUnload (the question was asked already).
    void unloadWithoutQuery();
    // The program's exit asked every window already: the close that follows asks nothing.
    void setUnloadAsked(bool asked) { m_unloadAsked = asked; }
    bool unloadAsked() const { return m_unloadAsked; }

protected:
    // Key preview handlers; set the key or character to 0 to swallow it.
    virtual void keyDown(int& key, Qt::KeyboardModifiers shift);
    virtual void keyPress(int& ascii);

private:
    friend struct detail::FormAccess;
    QWidget* m_self;
    bool m_keyPreview = true;
    bool m_enterAsTab = true;
    QPointer<QPushButton> m_default;
    QPointer<QAbstractButton> m_cancel;
    bool m_unloadAsked = false;
};

// An MDI child's content or a free-standing window.
class Form : public QWidget, public FormBase {
    Q_OBJECT
public:
    explicit Form(QWidget* parent = nullptr, Qt::WindowFlags flags = {});

protected:
    // Every way of closing asks queryUnload unless the form asked already.
    void closeEvent(QCloseEvent* event) override;
};

// Asks queryUnload of each form among `windows` (in order) that was not asked already and stops
// at the first that refuses: false then. Closes nothing.
bool queryUnloadAll(const QList<QWidget*>& windows);
// Marks each form among `windows` as asked: their close asks nothing more.
void setUnloadAsked(const QList<QWidget*>& windows);

// A dialog, usually shown modally with exec(). Enter and Escape follow the form's default and
// cancel buttons only (no implicit default button, Escape without a cancel button does nothing).
class FormDialog : public QDialog, public FormBase {
    Q_OBJECT
public:
    explicit FormDialog(QWidget* parent = nullptr, Qt::WindowFlags flags = {});

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    QPointer<QWidget> m_previousWindow;
};

// One instance per form: instance<T>() gives the loaded instance of T or makes one (inside area
// when given, as an MDI child, unless T marks itself free-standing) without showing it; closing the
// form unloads it, and the next call makes a new one. showSingle<T>() shows the instance and brings
// it to the front. The registry is keyed by the form's name (its class name), so windows a menu
// opens by name share it: loadedInstance(name) and registerInstance(name, form).
QWidget* loadedInstance(const QString& formName);
void registerInstance(const QString& formName, QWidget* form);

// A free-standing window is a window of its own, never an MDI child (dialogs always are).
// Call it in the form's constructor, before it is shown.
void setFreeStanding(QWidget* form);
bool isFreeStanding(const QWidget* form);

// The frame an MDI child gets: fixed (no resizing, no maximise button) and with or without its
// control box (system menu, minimise and close buttons). Applied when the form joins an area.
enum class MdiFrame { Sizable, Fixed, FixedNoControlBox };
void setMdiFrame(QWidget* form, MdiFrame frame);

// Puts a form into an MDI area as a child window that goes with the form when closed. The child
// is kept at least wide enough for its caption.
void addToMdi(QWidget* form, QMdiArea* area);
// Shows a form (normal if minimised) and brings its window to the front.
void showForm(QWidget* form);

template <class T>
T* instance(QMdiArea* area = nullptr)
{
    const QString name = QString::fromLatin1(T::staticMetaObject.className());
    if (auto* existing = qobject_cast<T*>(loadedInstance(name)))
        return existing;
    auto* form = new T();
    form->setAttribute(Qt::WA_DeleteOnClose);
    if (area && !isFreeStanding(form))
        addToMdi(form, area);
    registerInstance(name, form);
    return form;
}

template <class T>
T* showSingle(QMdiArea* area = nullptr)
{
    T* form = instance<T>(area);
    showForm(form);
    return form;
}

} // namespace ui
