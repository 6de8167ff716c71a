/*
 * Answers modal windows for tests, and fails a test when a modal window goes unanswered.
 * ModalAnswerer polls every 5 ms for the visible active modal widget and records each new one as a
 * SeenModal. It then applies the next queued answer: a standard button, a button's name or
 * caption, or a callback. A handled set stops one showing of a window from being answered twice,
 * and is cleared when that window hides or is destroyed. A single process-wide Watchdog polls
 * every 50 ms and closes a modal window that waits past its timeout. Both skip progress windows.
 */
#include "support/modal.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QEvent>
#include <QLabel>
#include <QMessageBox>
#include <QProgressDialog>
#include <QPushButton>
#include <gtest/gtest.h>

namespace {

// Removes every ampersand, so a button shown as "&Yes" matches "Yes".
QString caption(const QAbstractButton* b)
{
    QString t = b->text();
    t.remove(QLatin1Char('&'));
    return t;
}

// Maps a message box's icon to the ui style constants; no icon, or any other icon, gives 0.
int iconStyle(QMessageBox::Icon icon)
{
    switch (icon) {
    case QMessageBox::Critical:
        return ui::Critical;
    case QMessageBox::Question:
        return ui::Question;
    case QMessageBox::Warning:
        return ui::Exclamation;
    case QMessageBox::Information:
        return ui::Information;
    default:
        return 0;
    }
}

// An answer with no mapping gives NoButton, for which the box has no button, so apply() fails the
// test.
QMessageBox::StandardButton standardOf(ui::Answer a)
{
    switch (a) {
    case ui::Answer::Ok:
        return QMessageBox::Ok;
    case ui::Answer::Cancel:
        return QMessageBox::Cancel;
    case ui::Answer::Abort:
        return QMessageBox::Abort;
    case ui::Answer::Retry:
        return QMessageBox::Retry;
    case ui::Answer::Ignore:
        return QMessageBox::Ignore;
    case ui::Answer::Yes:
        return QMessageBox::Yes;
    case ui::Answer::No:
        return QMessageBox::No;
    }
    return QMessageBox::NoButton;
}

// The modal window waiting for an answer now, if any. A progress window is nobody's to answer:
// it shows by itself once a run takes long enough (a loaded machine), and closes with the run.
QWidget* waitingModal()
{
    QWidget* w = QApplication::activeModalWidget();
    if (qobject_cast<QProgressDialog*>(w))
        return nullptr;
    return w && w->isVisible() ? w : nullptr;
}

} // namespace

// For a message box, the prompt property wins over the shown text, and the style is -1 when the
// property is absent. For any other window, the visible non-empty labels are joined with newlines
// and the visible buttons are listed.
SeenModal describeModal(QWidget* w)
{
    SeenModal s;
    s.title = w->windowTitle();
    s.className = QString::fromLatin1(w->metaObject()->className());
    s.objectName = w->objectName();
    if (auto* box = qobject_cast<QMessageBox*>(w)) {
        const QVariant prompt = box->property(ui::PromptProperty);
        s.text = prompt.isValid() ? prompt.toString() : box->text();
        s.icon = iconStyle(box->icon());
        const QVariant style = box->property(ui::StyleProperty);
        s.style = style.isValid() ? style.toInt() : -1;
        for (QAbstractButton* b : box->buttons())
            s.buttons.append(caption(b));
        if (QAbstractButton* d = box->defaultButton())
            s.defaultButton = caption(d);
        return s;
    }
    QStringList labels;
    for (QLabel* l : w->findChildren<QLabel*>()) {
        if (l->isVisibleTo(w) && !l->text().isEmpty())
            labels.append(l->text());
    }
    s.text = labels.join(QLatin1Char('\n'));
    for (QAbstractButton* b : w->findChildren<QAbstractButton*>()) {
        if (b->isVisibleTo(w))
            s.buttons.append(caption(b));
    }
    return s;
}

ModalAnswerer::ModalAnswerer()
{
    // Polls every 5 ms, so an answer follows soon after a window shows.
    m_timer.setInterval(5);
    connect(&m_timer, &QTimer::timeout, this, &ModalAnswerer::poll);
    m_timer.start();
}

ModalAnswerer::~ModalAnswerer()
{
    // Queued answers left over fail the test unless unused answers were allowed.
    if (!m_allowUnused && !m_answers.isEmpty())
        ADD_FAILURE() << m_answers.size() << " queued answer(s) were not used: fewer modal windows showed than expected";
}

ModalAnswerer& ModalAnswerer::answer(ui::Answer button)
{
    m_answers.append(button);
    return *this;
}

ModalAnswerer& ModalAnswerer::answer(const QString& button)
{
    m_answers.append(button);
    return *this;
}

ModalAnswerer& ModalAnswerer::answer(std::function<void(QWidget*)> onDialog)
{
    m_answers.append(std::move(onDialog));
    return *this;
}

QStringList ModalAnswerer::texts() const
{
    QStringList out;
    for (const SeenModal& s : m_seen)
        out.append(s.text);
    return out;
}

bool ModalAnswerer::eventFilter(QObject* watched, QEvent* event)
{
    // A window shown again (a dialog kept and exec'd anew) is a new window to answer.
    if (event->type() == QEvent::Hide)
        m_handled.remove(static_cast<QWidget*>(watched));
    // The Hide event is only observed, never consumed.
    return false;
}

void ModalAnswerer::poll()
{
    QWidget* w = waitingModal();
    if (!w || m_handled.contains(w))
        return;
    m_handled.insert(w);
    w->installEventFilter(this);
    // Forgetting a destroyed window matters: a new window could reuse its address and would
    // otherwise be taken as already handled.
    connect(w, &QObject::destroyed, this, [this, w] { m_handled.remove(w); });
    m_seen.append(describeModal(w));
    if (m_answers.isEmpty())
        return; // left to the watchdog
    // Answered from a fresh event, not from this timer: a box that the answer itself shows (a
    // dialog's button that asks something) must find the timer free to answer it in turn.
    QTimer::singleShot(0, this, [this, a = m_answers.takeFirst(), window = QPointer<QWidget>(w)] {
        // The answer is taken from the queue even if the window closed before this runs; the
        // QPointer then skips it.
        if (window)
            apply(a, window);
    });
}

void ModalAnswerer::apply(const Answer& a, QWidget* w)
{
    if (const auto* button = std::get_if<ui::Answer>(&a)) {
        auto* box = qobject_cast<QMessageBox*>(w);
        QAbstractButton* b = box ? box->button(standardOf(*button)) : nullptr;
        if (!b) {
            ADD_FAILURE() << "The modal window \"" << w->windowTitle().toStdString() << "\" has no button for the answer "
                          << static_cast<int>(*button);
            return;
        }
        b->click();
    } else if (const auto* name = std::get_if<QString>(&a)) {
        // The first button in findChildren order whose object name or caption matches gets the
        // click.
        for (QAbstractButton* b : w->findChildren<QAbstractButton*>()) {
            if (b->objectName() == *name || caption(b) == *name) {
                b->click();
                return;
            }
        }
        ADD_FAILURE() << "The modal window \"" << w->windowTitle().toStdString() << "\" has no button " << name->toStdString();
    } else {
        std::get<std::function<void(QWidget*)>>(a)(w);
    }
}

namespace {

class Watchdog : public QObject {
public:
    // Milliseconds a modal window may wait before it is closed; startModalWatchdog sets it.
    int timeoutMs = 4000;

    Watchdog()
    {
        m_timer.setInterval(50);
        connect(&m_timer, &QTimer::timeout, this, &Watchdog::check);
        m_timer.start();
    }

private:
    void check()
    {
        QWidget* w = waitingModal();
        // A different window, or none, restarts the clock, so the time is measured for each window
        // on its own.
        if (w != m_window) {
            m_window = w;
            m_since.start();
            return;
        }
        if (!w || m_since.elapsed() < timeoutMs)
            return;
        const SeenModal s = describeModal(w);
        ADD_FAILURE() << "A modal window stayed unanswered and was closed: \"" << s.title.toStdString() << "\": "
                      << s.text.toStdString();
        // Reset so the next check treats whatever is showing next as new and times it afresh.
        m_window = nullptr;
        if (auto* box = qobject_cast<QMessageBox*>(w)) {
            // The escape button is tried first, then the last button; a window with no button is
            // rejected if it is a dialog and closed otherwise.
            QAbstractButton* b = box->escapeButton();
            if (!b && !box->buttons().isEmpty())
                b = box->buttons().last();
            if (b) {
                b->click();
                return;
            }
        }
        if (auto* dialog = qobject_cast<QDialog*>(w))
            dialog->reject();
        else
            w->close();
    }

    QTimer m_timer;
    QPointer<QWidget> m_window;
    QElapsedTimer m_since;
};

// Made on the first start and shared by every later call.
Watchdog* watchdog = nullptr;

} // namespace

// Only the first call makes the watchdog; later calls just change its timeout.
void startModalWatchdog(int timeoutMs)
{
    if (!watchdog)
        watchdog = new Watchdog();
    watchdog->timeoutMs = timeoutMs;
}

void setModalWatchdogTimeout(int timeoutMs)
{
    startModalWatchdog(timeoutMs);
}

int modalWatchdogTimeout()
{
    // Returns 0 while no watchdog has been started.
    return watchdog ? watchdog->timeoutMs : 0;
}
