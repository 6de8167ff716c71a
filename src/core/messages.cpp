#include "core/messages.h"

#include <QDebug>

namespace {
MessageSink& sink()
{
    static MessageSink s;
    return s;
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
    const int set = flags & 0x0f;
    const QList<int>& buttons = sets.value(set < sets.size() ? set : 0);
    const int index = (flags & 0xf00) >> 8;
    return buttons.value(index < buttons.size() ? index : 0);
}

int ShowMessage(const QString& prompt, int flags, const QString& title)
{
    if (sink())
        return sink()(prompt, flags, title);
    qWarning().noquote() << (title.isEmpty() ? QString() : title + QStringLiteral(": ")) + prompt;
    return DefaultAnswer(flags);
}
