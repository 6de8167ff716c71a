/*
 * Gives every form its shared behaviour and the registry behind instance<T>. The constructor
 * stores the FormBase pointer on its widget as a property, so FormBase::of can find the form from
 * any control by walking up the parents. Every close goes through closeEvent, which asks
 * queryUnload unless the unload was already asked. addToMdi wraps a form in a QMdiSubWindow and
 * sets the frame's flags, size and caption width when it joins the area. Dialog forms strip Qt's
 * automatic default buttons when shown, and after a modal hide they hand activation back to the
 * window that was active before.
 */
#include "platform/ui/form.h"

#include "platform/ui/controls.h"
#include "platform/ui/events.h"
#include "platform/ui/msgbox.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCloseEvent>
#include <QHash>
#include <QKeyEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionTitleBar>

namespace ui {

namespace {
// The value is the FormBase pointer stored as a quintptr. It is set in the constructor and removed
// in the destructor.
constexpr const char* FormProperty = "ui_form";

constexpr const char* FreeStandingProperty = "ui_freeStanding";

// The values are weak pointers: a form deleted on close leaves a null entry, so loadedInstance
// returns nullptr and instance<T> makes a new form.
QHash<QString, QPointer<QWidget>>& instances()
{
    static QHash<QString, QPointer<QWidget>> map;
    return map;
}

// The width a child window needs for its whole caption beside the title bar's buttons.
int captionWidth(const QMdiSubWindow* sub)
{
    // The style reports the title bar's label area, and the window's width minus that area is the
    // room the buttons and borders take. Example: a 300-pixel frame with a 200-pixel label leaves
    // 100. A 250-pixel caption with 7-pixel average characters then needs 100 + 250 + 14 = 364.
    QStyleOptionTitleBar opt;
    opt.initFrom(sub);
    opt.text = sub->windowTitle();
    opt.titleBarFlags = sub->windowFlags();
    opt.titleBarState = sub->windowState();
    opt.subControls = QStyle::SC_All;
    const int height = sub->style()->pixelMetric(QStyle::PM_TitleBarHeight, &opt, sub);
    opt.rect = QRect(0, 0, sub->width(), height);
    const QRect label = sub->style()->subControlRect(QStyle::CC_TitleBar, &opt, QStyle::SC_TitleBarLabel, sub);
    QFont font = sub->font();
    font.setBold(true); // the active window's caption is drawn bold by some styles
    const QFontMetrics fm(font);
    return sub->width() - label.width() + fm.horizontalAdvance(opt.text) + 2 * fm.averageCharWidth();
}

void fitCaption(QMdiSubWindow* sub)
{
    const int need = captionWidth(sub);
    if (sub->width() >= need)
        return;
    // A fixed frame (minimum equal to maximum, as setFixedSize leaves it) would ignore resize, so
    // its fixed width is raised instead.
    if (sub->minimumWidth() == sub->maximumWidth())
        sub->setFixedWidth(need);
    else
        sub->resize(need, sub->height());
}
} // namespace

FormBase::FormBase(QWidget* self)
    : m_self(self)
{
    self->setProperty(FormProperty, QVariant::fromValue(reinterpret_cast<quintptr>(this)));
    setCausesValidation(self, true); // makes sure the event dispatcher is running
}

FormBase::~FormBase()
{
    // The derived form is gone already; Qt still takes the controls down after this.
    clearEventHandlers(m_self);
    // Widgets Qt destroys after this would otherwise still lead FormBase::of to the dead object.
    m_self->setProperty(FormProperty, QVariant());
}

FormBase* FormBase::of(const QWidget* w)
{
    // The walk stops at the first window, so a control inside a nested window or dialog is not
    // counted as part of the outer form. A window carrying the property is found before that
    // check.
    for (; w; w = w->parentWidget()) {
        const QVariant v = w->property(FormProperty);
        if (v.isValid())
            return reinterpret_cast<FormBase*>(v.value<quintptr>());
        if (w->isWindow())
            break;
    }
    return nullptr;
}

void FormBase::setDefaultButton(QPushButton* button)
{
    m_default = button;
}

QPushButton* FormBase::defaultButton() const
{
    return m_default;
}

void FormBase::setCancelButton(QAbstractButton* button)
{
    m_cancel = button;
}

QAbstractButton* FormBase::cancelButton() const
{
    return m_cancel;
}

QWidget* FormBase::activeControl() const
{
    // The form's focusWidget is its last focused child even while another window is in front,
    // which gives the "will have it again" case.
    QWidget* fw = m_self->focusWidget();
    if (!fw || !m_self->isAncestorOf(fw))
        return nullptr;
    return controlOf(fw);
}

void FormBase::visitControls(const std::function<void(QWidget*)>& visit) const
{
    ui::visitControls(m_self, visit);
}

QWidget* FormBase::outerWindow() const
{
    // The frame exists only when the direct parent is a QMdiSubWindow, as addSubWindow makes it.
    if (auto* sub = qobject_cast<QMdiSubWindow*>(m_self->parentWidget()))
        return sub;
    return m_self;
}

void FormBase::placeTwips(int left, int top, int width, int height)
{
    QWidget* w = outerWindow();
    // For a top-level window, move places the outer frame and resize sets the client size. Inside
    // a parent, setGeometry uses the parent's coordinates.
    if (w == m_self && m_self->isWindow()) {
        w->move(twips(left), twips(top));
        w->resize(twips(width), twips(height));
    } else {
        w->setGeometry(twips(left), twips(top), twips(width), twips(height));
    }
}

void FormBase::unload()
{
    outerWindow()->close();
}

void FormBase::unloadWithoutQuery()
{
    // The flag makes closeEvent skip queryUnload. The QPointer covers a form deleted by its close.
    m_unloadAsked = true;
    const QPointer<QWidget> self = m_self;
    outerWindow()->close();
    // Still open (refused elsewhere): the next close asks again.
    if (self && self->isVisible())
        m_unloadAsked = false;
}

// The defaults leave the key untouched, so it goes on to the control.
void FormBase::keyDown(int&, Qt::KeyboardModifiers)
{
}

void FormBase::keyPress(int&)
{
}

Form::Form(QWidget* parent, Qt::WindowFlags flags)
    : QWidget(parent, flags)
    , FormBase(this)
{
}

void Form::closeEvent(QCloseEvent* event)
{
    // A form that was already asked closes without a second question. A refusal ignores the event,
    // so the window stays.
    if (!unloadAsked() && !queryUnload()) {
        event->ignore();
        return;
    }
    QWidget::closeEvent(event);
}

bool queryUnloadAll(const QList<QWidget*>& windows)
{
    // Only entries that are form widgets themselves are asked. For an MDI frame or a plain window,
    // of() gives no form or another widget's form, and the entry is passed over.
    for (QWidget* w : windows)
        if (FormBase* f = FormBase::of(w); f && f->formWidget() == w && !f->unloadAsked() && !f->queryUnload())
            return false;
    return true;
}

void setUnloadAsked(const QList<QWidget*>& windows)
{
    for (QWidget* w : windows)
        if (FormBase* f = FormBase::of(w); f && f->formWidget() == w)
            f->setUnloadAsked(true);
}

FormDialog::FormDialog(QWidget* parent, Qt::WindowFlags flags)
    : QDialog(parent, flags)
    , FormBase(this)
{
}

void FormDialog::keyPressEvent(QKeyEvent* event)
{
    // Enter and Escape are the form's (default and cancel buttons); QDialog's own handling would
    // press an implicit default button or close the dialog.
    QWidget::keyPressEvent(event);
}

void FormDialog::showEvent(QShowEvent* event)
{
    // QDialog makes a button the default when none is: only the form's own default counts.
    const auto buttons = findChildren<QPushButton*>();
    // autoDefault is cleared as well, because QDialog makes a focused autoDefault button the
    // default.
    for (QPushButton* b : buttons) {
        b->setAutoDefault(false);
        b->setDefault(false);
    }
    // Remembered so that hideEvent can give activation back to it.
    if (QWidget* active = QApplication::activeWindow(); active && active != this)
        m_previousWindow = active;
    // The dialog only grows, and only when its maximum width leaves room.
    if (const int need = titleBarWidth(this); width() < need && maximumWidth() >= need)
        resize(need, height());
    QDialog::showEvent(event);
}

void FormDialog::hideEvent(QHideEvent* event)
{
    QDialog::hideEvent(event);
    if (isModal() || windowModality() != Qt::NonModal)
        reactivate(m_previousWindow);
}

QWidget* loadedInstance(const QString& formName)
{
    return instances().value(formName);
}

void registerInstance(const QString& formName, QWidget* form)
{
    // Inserting replaces any earlier entry under the same name.
    instances().insert(formName, form);
}

void setFreeStanding(QWidget* form)
{
    form->setProperty(FreeStandingProperty, true);
    if (!form->isWindow())
        form->setWindowFlag(Qt::Window, true);
}

bool isFreeStanding(const QWidget* form)
{
    // Dialogs count without the property.
    return qobject_cast<const QDialog*>(form) || form->property(FreeStandingProperty).toBool();
}

void setMdiFrame(QWidget* form, MdiFrame frame)
{
    // Read back only by addToMdi, so it must be set before the form joins an area.
    form->setProperty("ui_mdiFrame", int(frame));
}

void addToMdi(QWidget* form, QMdiArea* area)
{
    // A form placed before it joined the area keeps that place as its frame's.
    const bool placed = form->testAttribute(Qt::WA_Moved) || form->testAttribute(Qt::WA_Resized);
    // Taken before addSubWindow, because afterwards the form's geometry is relative to its frame.
    const QRect place = form->geometry();
    handleKeysFirst();
    QMdiSubWindow* sub = area->addSubWindow(form);
    // The frame is deleted when closed.
    sub->setAttribute(Qt::WA_DeleteOnClose);
    if (placed)
        sub->setGeometry(place);
    // A size given in twips was measured in another font: never smaller than the texts need.
    sub->resize(sub->size().expandedTo(sub->minimumSizeHint()));
    const QVariant frame = form->property("ui_mdiFrame");
    // Sizable, or no setting, keeps the area's default frame. Fixed adds the system menu, minimise
    // and close buttons to the title. FixedNoControlBox gets the title only. setFixedSize then
    // stops resizing.
    if (frame.isValid() && MdiFrame(frame.toInt()) != MdiFrame::Sizable) {
        Qt::WindowFlags flags = Qt::SubWindow | Qt::CustomizeWindowHint | Qt::WindowTitleHint;
        if (MdiFrame(frame.toInt()) == MdiFrame::Fixed)
            flags |= Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint;
        sub->setWindowFlags(flags);
        sub->setFixedSize(sub->size());
    }
    fitCaption(sub);
    // A new caption may need a wider frame again.
    QObject::connect(sub, &QWidget::windowTitleChanged, sub, [sub] { fitCaption(sub); });
    // Closing the form from code closes its frame too.
    QObject::connect(form, &QObject::destroyed, sub, [sub] { sub->close(); });
}

void showForm(QWidget* form)
{
    QWidget* window = form;
    if (auto* sub = qobject_cast<QMdiSubWindow*>(form->parentWidget()))
        window = sub;
    // A minimised window is restored to normal size rather than merely shown.
    if (window->isMinimized())
        window->showNormal();
    else
        window->show();
    form->show();
    window->raise();
    if (auto* sub = qobject_cast<QMdiSubWindow*>(window)) {
        if (QMdiArea* area = sub->mdiArea())
            area->setActiveSubWindow(sub);
        // the frame's main window comes to the front with it
        sub->window()->activateWindow();
    } else {
        window->activateWindow();
    }
}

} // namespace ui
