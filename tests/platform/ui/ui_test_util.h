#pragma once
// Driving widgets as a user does: keys to whatever has the focus (or to an open list), clicks,
// and letting the keys a form sends itself run.

#include <QAbstractItemView>
#include <QApplication>
#include <QTest>
#include <QWidget>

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

} // namespace uitest
