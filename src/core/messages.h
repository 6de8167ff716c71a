#pragma once
// Messages of the rules: a prompt, flags (one button set, one icon, one default button) and a
// title, reported to the message sink that the program installs. The program's sink shows a box
// and returns the button chosen; tests and batch runs install a collector.

#include <QList>
#include <QString>
#include <functional>

enum MsgFlags {
    MsgOkOnly = 0, MsgOkCancel = 1, MsgYesNoCancel = 3, MsgYesNo = 4, MsgRetryCancel = 5,
    MsgCritical = 16, MsgQuestion = 32, MsgExclamation = 48, MsgInformation = 64,
    MsgDefaultButton2 = 256, MsgDefaultButton3 = 512,
};
enum MsgResult { MsgOk = 1, MsgCancel = 2, MsgAbort = 3, MsgRetry = 4, MsgIgnore = 5, MsgYes = 6, MsgNo = 7 };

// Takes one message and returns the button chosen (a MsgResult).
using MessageSink = std::function<int(const QString& prompt, int flags, const QString& title)>;

// Installs the sink; the one it replaces is returned. Without a sink a message goes to the log
// and answers with its default button.
MessageSink setMessageSink(MessageSink sink);

// Reports a message and returns the button chosen; no title means the program's title.
int ShowMessage(const QString& prompt, int flags = MsgOkOnly, const QString& title = {});

// The answer a box gives when its default button is pressed.
int DefaultAnswer(int flags);

// One message as a rule reported it.
struct Message {
    QString text;
    int flags = MsgOkOnly;
    QString title; // empty: the program's title
    int icon() const { return flags & 0xf0; }
    bool operator==(const Message&) const = default;
};

// The sink of tests and batch runs while it lives: keeps every message and answers it with the
// next queued answer, else its default button. The sink it replaced comes back when it goes.
//
//   MessageCollector messages;
//   messages.answer(MsgNo);              // for a question the rule will ask
//   GetRevisedRate(...);
//   EXPECT_EQ(messages.texts(), QStringList{"..."});
class MessageCollector {
public:
    MessageCollector();
    ~MessageCollector();
    MessageCollector(const MessageCollector&) = delete;
    MessageCollector& operator=(const MessageCollector&) = delete;

    MessageCollector& answer(int result);
    const QList<Message>& messages() const { return m_messages; }
    QStringList texts() const;
    void clear() { m_messages.clear(); }
    // A batch run over many rows ends with this: each distinct message goes once to the sink the
    // collector replaced (a damaged file gives one box, not one per row); the list is emptied.
    void reportDistinct();

private:
    MessageSink m_previous;
    QList<Message> m_messages;
    QList<int> m_answers;
};
