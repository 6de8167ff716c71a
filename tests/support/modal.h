#pragma once
// Answering the real modal boxes and dialogs that an action shows, for tests.
//
//   ModalAnswerer boxes;
//   boxes.answer(ui::Answer::Yes).answer(ui::Answer::Ok);   // queued before the action
//   clickButton(form, "CmdClose");
//   EXPECT_EQ(boxes.seen().at(0).text, "Are you sure to Quit?");
//
// Each modal window that shows while the answerer lives is recorded (title, text, icon, buttons)
// and given the next queued answer: a button of a message box, a button of a dialog by name or
// caption, or a callback that works the dialog itself. Boxes shown one after another by one action
// (a box from inside a dialog, a second box after the first) are answered in turn. A window with
// no answer left is only recorded, and the test main's watchdog fails the test when it stays open.

#include "platform/ui/msgbox.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QStringList>
#include <QTimer>
#include <functional>
#include <variant>

class QWidget;

struct SeenModal {
    QString title;
    QString text;      // the prompt as given to ui::MsgBox (or the box's text); a dialog's labels
    int icon = 0;      // ui::Critical, ui::Question, ui::Exclamation, ui::Information, or 0
    int style = -1;    // the whole ui::MsgBox style, when the box came from ui::MsgBox
    QStringList buttons; // captions without "&", in the order the box has them
    QString defaultButton;
    QString className;
    QString objectName;
};

class ModalAnswerer : public QObject {
public:
    ModalAnswerer();
    // Fails the test when a queued answer was never used (see allowUnused).
    ~ModalAnswerer() override;

    ModalAnswerer& answer(ui::Answer button);
    // A button of a dialog or box, by objectName or by caption without "&".
    ModalAnswerer& answer(const QString& button);
    ModalAnswerer& answer(std::function<void(QWidget*)> onDialog);

    const QList<SeenModal>& seen() const { return m_seen; }
    QStringList texts() const;
    int pending() const { return m_answers.size(); }
    void allowUnused() { m_allowUnused = true; }

private:
    using Answer = std::variant<ui::Answer, QString, std::function<void(QWidget*)>>;
    void poll();
    void apply(const Answer& a, QWidget* window);
    bool eventFilter(QObject* watched, QEvent* event) override;

    QTimer m_timer;
    QList<Answer> m_answers;
    QList<SeenModal> m_seen;
    QSet<QWidget*> m_handled;
    bool m_allowUnused = false;
};

// What a modal window shows, as the answerer records it.
SeenModal describeModal(QWidget* window);

// The watchdog the test main starts: a modal window left unanswered for the timeout fails the
// running test with its title and text and is closed, so the test goes on instead of hanging.
void startModalWatchdog(int timeoutMs);
void setModalWatchdogTimeout(int timeoutMs);
int modalWatchdogTimeout();
