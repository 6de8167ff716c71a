/*
 * Sends every message through one replaceable sink kept in a function-local static. With no sink,
 * ShowMessage logs the message and returns the default answer worked out from the flags.
 * MessageCollector makes itself the sink for as long as it lives, recording messages and giving
 * back queued answers, and puts back the previous sink when it is destroyed.
 */
#include "core/messages.h"

#include <QDebug>
#include <QStringList>

namespace {
MessageSink& sink()
{
    static MessageSink s;
    return s;
}

// Where messages go when nothing shows or keeps them.
void logMessage(const QString& prompt, const QString& title)
{
    qWarning().noquote() << (title.isEmpty() ? QString() : title + QStringLiteral(": ")) + prompt;
}
} // namespace

MessageSink setMessageSink(MessageSink s)
{
    MessageSink earlier = std::move(sink());
    sink() = std::move(s);
    return earlier;
}

int DefaultAnswer(int flags)
{
    static const QList<QList<int>> sets = {
        {MsgOk}, {MsgOk, MsgCancel}, {MsgAbort, MsgRetry, MsgIgnore},
        {MsgYes, MsgNo, MsgCancel}, {MsgYes, MsgNo}, {MsgRetry, MsgCancel}};
    // The low nibble picks the button set and bits 8 to 11 pick the default button. For example,
    // MsgYesNo|MsgQuestion|MsgDefaultButton2 is 4+32+256: set 4 {Yes, No} with index 1 gives
    // MsgNo. A set or index out of range falls back to the first one.
    const int set = flags & 0x0f;
    const QList<int>& buttons = sets.value(set < sets.size() ? set : 0);
    const int index = (flags & 0xf00) >> 8;
    return buttons.value(index < buttons.size() ? index : 0);
}

int ShowMessage(const QString& prompt, int flags, const QString& title)
{
    if (sink())
        return sink()(prompt, flags, title);
    logMessage(prompt, title);
    return DefaultAnswer(flags);
}

MessageCollector::MessageCollector()
{
    // The sink captures this; the collector cannot be copied, so the pointer stays valid until the
    // destructor puts the previous sink back.
    m_previous = setMessageSink([this](const QString& prompt, int flags, const QString& title) {
        m_messages.append({prompt, flags, title});
        // Queued answers are used in the order they were added; once they run out, each message
        // gets its default answer.
        return m_answers.isEmpty() ? DefaultAnswer(flags) : m_answers.takeFirst();
    });
}

MessageCollector::~MessageCollector()
{
    setMessageSink(std::move(m_previous));
}

MessageCollector& MessageCollector::answer(int result)
{
    m_answers.append(result);
    return *this;
}

QStringList MessageCollector::texts() const
{
    QStringList t;
    for (const Message& m : m_messages)
        t.append(m.text);
    return t;
}

void MessageCollector::reportDistinct()
{
    QList<Message> distinct;
    // The first occurrence decides the order, and messages match only when text, flags and title
    // are all equal.
    for (const Message& m : std::as_const(m_messages))
        if (!distinct.contains(m))
            distinct.append(m);
    m_messages.clear();
    for (const Message& m : distinct) {
        // The previous sink's answers are not kept; with no previous sink, each message goes to
        // the log.
        if (m_previous)
            m_previous(m.text, m.flags, m.title);
        else
            logMessage(m.text, m.title);
    }
}
