#pragma once
// Messages of the rules: a prompt, flags (one button set, one icon, one default button) and a
// title, reported to the message sink that the program installs. The program's sink shows a box
// and returns the button chosen; tests and batch runs install a collector.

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
