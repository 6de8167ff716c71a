#pragma once
// Driving widgets as a user does: keys to whatever has the focus (or to an open list), clicks,
// and letting the keys a form sends itself run.

#include <QAbstractItemView>
#include <QApplication>
#include <QKeyEvent>
#include <QTest>
#include <QWidget>
#include <QWindow>

#include <atomic>
#include <chrono>
#include <ostream>
#include <thread>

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

inline void key(Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier)
{
    QWidget* t = keyTarget();
    if (t)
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

// In typeQueued, the Down arrow.
inline constexpr QChar DownKey = QChar(0x2193);

// Keys as the window system hands them over: queued on the window, each going to whatever has the
// focus (or the open list) when its turn comes, and run before anything queued after them. With
// gapMs 0 every key is waiting before the first is handled; otherwise another thread types one
// every gapMs while this one handles them (slow handlers let keys pile up, as with a real typist).
inline void typeQueued(QWindow* window, const QString& keys, int gapMs)
{
    auto post = [window](QChar ch) {
        const bool down = ch == DownKey;
        const int k = down ? int(Qt::Key_Down) : ch == '\r' ? int(Qt::Key_Return) : ch.toUpper().unicode();
        const QString text = down ? QString() : QString(ch);
        QCoreApplication::postEvent(window, new QKeyEvent(QEvent::KeyPress, k, Qt::NoModifier, text));
        QCoreApplication::postEvent(window, new QKeyEvent(QEvent::KeyRelease, k, Qt::NoModifier, text));
    };
    if (gapMs == 0) {
        for (QChar ch : keys)
            post(ch);
    } else {
        std::atomic<bool> done = false;
        std::thread typist([&] {
            for (QChar ch : keys) {
                post(ch);
                std::this_thread::sleep_for(std::chrono::milliseconds(gapMs));
            }
            done = true;
        });
        while (!done)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        typist.join();
    }
    settle();
}

} // namespace uitest
