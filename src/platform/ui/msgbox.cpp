#include "platform/ui/msgbox.h"

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QScreen>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QVector>

namespace ui {

namespace {

struct Button {
    QMessageBox::StandardButton standard;
    Answer answer;
};

QVector<Button> buttonsOf(int style)
{
    switch (style & ButtonsMask) {
    case OkCancel:
        return {{QMessageBox::Ok, Answer::Ok}, {QMessageBox::Cancel, Answer::Cancel}};
    case AbortRetryIgnore:
        return {{QMessageBox::Abort, Answer::Abort}, {QMessageBox::Retry, Answer::Retry}, {QMessageBox::Ignore, Answer::Ignore}};
    case YesNoCancel:
        return {{QMessageBox::Yes, Answer::Yes}, {QMessageBox::No, Answer::No}, {QMessageBox::Cancel, Answer::Cancel}};
    case YesNo:
        return {{QMessageBox::Yes, Answer::Yes}, {QMessageBox::No, Answer::No}};
    case RetryCancel:
        return {{QMessageBox::Retry, Answer::Retry}, {QMessageBox::Cancel, Answer::Cancel}};
    default:
        return {{QMessageBox::Ok, Answer::Ok}};
    }
}

QMessageBox::Icon iconOf(int style)
{
    switch (style & IconMask) {
    case Critical:
        return QMessageBox::Critical;
    case Question:
        return QMessageBox::Question;
    case Exclamation:
        return QMessageBox::Warning;
    case Information:
        return QMessageBox::Information;
    default:
        return QMessageBox::NoIcon;
    }
}

// A box that keeps the message's lines as written: Qt wraps any line wider than half the screen,
// which breaks the lines into ragged pieces. Only a line wider than the screen still wraps.
class ProgramBox : public QMessageBox {
public:
    using QMessageBox::QMessageBox;

protected:
    void showEvent(QShowEvent* event) override
    {
        QMessageBox::showEvent(event);
        m_keepLines = keepLines();
        fitTitle();
    }
    bool event(QEvent* event) override
    {
        // Qt sizes the box again on every layout request, wrapping the lines once more.
        if (event->type() == QEvent::LayoutRequest) {
            bool done;
            if (m_keepLines) {
                done = QDialog::event(event);
                m_keepLines = keepLines(); // a line grown wider than the screen leaves it to Qt
            } else {
                done = QMessageBox::event(event);
            }
            fitTitle();
            return done;
        }
        return QMessageBox::event(event);
    }

private:
    bool keepLines()
    {
        auto* label = findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
        if (!label || !layout())
            return false;
        const QScreen* screen = this->screen();
        const int room = screen ? screen->availableGeometry().width() - 40 : 0;
        if (!label->wordWrap() && !m_keepLines)
            return false; // Qt kept the lines: its size stands
        // Setting the wrap asks for layout again, even unchanged: the box would lay out without end.
        if (label->wordWrap())
            label->setWordWrap(false);
        layout()->activate();
        const QSize need = layout()->totalMinimumSize();
        if (room > 0 && need.width() > room) {
            label->setWordWrap(true);
            return false;
        }
        // Never narrower than Qt made it (its width also fits the title).
        setFixedSize(qMax(need.width(), width()), need.height());
        return true;
    }
    // Qt's allowance for the title clips one longer than the message under a window manager.
    void fitTitle()
    {
        if (const int need = titleBarWidth(this); width() < need)
            setFixedWidth(need);
    }
    bool m_keepLines = false;
};

// Swallows Escape on boxes that have no button for it.
class NoEscape : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(e)->key() == Qt::Key_Escape)
            return true;
        if (e->type() == QEvent::Close)
            return true;
        return false;
    }
};

} // namespace

int titleBarWidth(const QWidget* window)
{
    QFont bold = window->font();
    bold.setBold(true);
    const QFontMetrics fm(bold);
    int need = fm.horizontalAdvance(window->windowTitle()) + 8 * fm.height();
    if (const QScreen* screen = window->screen())
        need = qMin(need, screen->availableGeometry().width() - 40);
    return need;
}

void reactivate(QWidget* window)
{
    // The window the box was over takes the keyboard back at once, its focused control with it,
    // so that the handler that asked goes on with the focus where it was.
    if (!window || !window->isVisible())
        return;
    if (QApplication::activeWindow() != window)
        QApplication::setActiveWindow(window);
    // The window system's keyboard focus too: without it (no window manager to hand it back) the
    // keys would go nowhere until a click.
    window->activateWindow();
}

Answer MsgBox(const QString& prompt, int style, const QString& title)
{
    const QVector<Button> buttons = buttonsOf(style);
    QString text = prompt;
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));

    ProgramBox box(QApplication::activeWindow());
    box.setWindowModality(Qt::ApplicationModal);
    box.setIcon(iconOf(style));
    box.setWindowTitle(title.isEmpty() ? QApplication::applicationName() : title);
    box.setTextFormat(Qt::PlainText);
    box.setText(text);
    box.setProperty(PromptProperty, prompt);
    box.setProperty(StyleProperty, style);

    QVector<QAbstractButton*> made;
    for (const Button& b : buttons)
        made.push_back(box.addButton(b.standard));
    const int def = (style & DefaultMask) >> 8;
    box.setDefaultButton(static_cast<QPushButton*>(made.value(def < made.size() ? def : 0)));

    QAbstractButton* escape = nullptr;
    for (int i = 0; i < buttons.size(); ++i) {
        if (buttons[i].answer == Answer::Cancel)
            escape = made[i];
    }
    if (!escape && buttons.size() == 1)
        escape = made[0];
    NoEscape noEscape;
    if (escape) {
        box.setEscapeButton(escape);
    } else {
        box.installEventFilter(&noEscape);
        box.setWindowFlag(Qt::WindowCloseButtonHint, false);
    }

    QPointer<QWidget> previous = QApplication::activeWindow();
    box.exec();
    reactivate(previous);
    QAbstractButton* clicked = box.clickedButton();
    for (int i = 0; i < buttons.size(); ++i) {
        if (made[i] == clicked)
            return buttons[i].answer;
    }
    // Closed without a button (only by force): the answer Escape would give, else the last one.
    for (int i = 0; i < buttons.size(); ++i) {
        if (made[i] == escape)
            return buttons[i].answer;
    }
    return buttons.back().answer;
}

} // namespace ui
