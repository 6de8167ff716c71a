#pragma once
// Driving widgets as a user does: keys to whatever has the focus (or to an open list), clicks,
// and letting the keys a form sends itself run.

#include <QAbstractItemView>
#include <QApplication>
#include <QKeyEvent>
#include <QTest>
#include <QWidget>
#include <QWindow>

#include <ostream>

// Readable texts in test failures.
inline void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}

namespace uitest {

// Runs what is queued (the keys forms send themselves, and what those cause).
inline void settle()
{
    for (int i = 0; i < 6; ++i)
        QCoreApplication::processEvents();
}

inline QWidget* focused()
{
    return QApplication::focusWidget();
}

// Where a key goes: an open list, else the focused widget.
inline QWidget* keyTarget()
{
    if (QWidget* popup = QApplication::activePopupWidget())
        return popup->focusWidget() ? popup->focusWidget() : popup;
    return QApplication::focusWidget();
}

// A key with the text the X keyboard gives it: Ctrl with a letter carries the letter's control
// character (Ctrl+A is U+0001), not the letter QTest would put there.
inline void key(Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier)
{
    QWidget* t = keyTarget();
    if (t && (m & Qt::ControlModifier) && k >= Qt::Key_A && k <= Qt::Key_Z)
        QTest::sendKeyEvent(QTest::Click, t, k, QString(QChar(k - Qt::Key_A + 1)), m);
    else if (t)
        QTest::keyClick(t, k, m);
    settle();
}

inline void type(const QString& text)
{
    for (QChar c : text) {
        QWidget* t = keyTarget();
        if (!t)
            return;
        QTest::keyClick(t, c.toLatin1());
        settle();
    }
}

inline void click(QWidget* w, QPoint at = QPoint())
{
    QTest::mouseClick(w, Qt::LeftButton, Qt::NoModifier, at.isNull() ? w->rect().center() : at);
    settle();
}

// Shows a top-level widget and makes it the active window, so that focus moves happen.
inline bool showActive(QWidget* w)
{
    w->show();
    QApplication::setActiveWindow(w);
    return QTest::qWaitForWindowActive(w);
}

// Until the window system has made `w`'s window the active one (a window manager may take a moment).
inline bool activeSoon(QWidget* w)
{
    QWidget* window = w->window(); // `w` may close itself meanwhile
    return QTest::qWaitFor([window] { return QApplication::activeWindow() == window; }, 5000);
}

// In typeQueued, the Down arrow.
inline constexpr QChar DownKey = QChar(0x2193);

// Keys as the window system hands them over: queued on the window, each going to whatever has the
// focus (or the open list) when its turn comes, and run before anything queued after them.
class QueuedTypist {
public:
    QueuedTypist(QWindow* window, const QString& keys) : m_window(window), m_keys(keys) {}
    bool done() const { return m_next >= m_keys.size(); }
    // Queues the next n keys, as keys typed while the program is busy (from a slow handler, say).
    void post(int n)
    {
        for (; n > 0 && !done(); --n) {
            const QChar ch = m_keys[m_next++];
            const bool down = ch == DownKey;
            const int k = down ? int(Qt::Key_Down) : ch == '\r' ? int(Qt::Key_Return) : ch.toUpper().unicode();
            const QString text = down ? QString() : QString(ch);
            QCoreApplication::postEvent(m_window, new QKeyEvent(QEvent::KeyPress, k, Qt::NoModifier, text));
            QCoreApplication::postEvent(m_window, new QKeyEvent(QEvent::KeyRelease, k, Qt::NoModifier, text));
        }
    }
    // Every key waiting before the first is handled.
    void burst()
    {
        post(int(m_keys.size()));
        settle();
    }
    // One key at a time, the next queued once everything queued before it has run; what a handler
    // queues meanwhile (post() from a slow look-up) goes before it.
    void apart()
    {
        while (!done()) {
            post(1);
            bool reached = false;
            QObject marker;
            QMetaObject::invokeMethod(&marker, [&reached] { reached = true; }, Qt::QueuedConnection);
            while (!reached)
                QCoreApplication::processEvents(QEventLoop::AllEvents);
        }
        settle();
    }

private:
    QWindow* m_window;
    QString m_keys;
    qsizetype m_next = 0;
};

// All the keys queued before the first is handled.
inline void typeQueued(QWindow* window, const QString& keys)
{
    QueuedTypist(window, keys).burst();
}

} // namespace uitest
