#pragma once
// The core's message boxes, with the original's buttons, icons and titles.

#include <QString>

enum MsgFlags {
    MsgOkOnly = 0, MsgOkCancel = 1, MsgYesNoCancel = 3, MsgYesNo = 4, MsgRetryCancel = 5,
    MsgCritical = 16, MsgQuestion = 32, MsgExclamation = 48, MsgInformation = 64,
    MsgDefaultButton2 = 256, MsgDefaultButton3 = 512,
};
enum MsgResult { MsgOk = 1, MsgCancel = 2, MsgRetry = 4, MsgYes = 6, MsgNo = 7 };

// Shows a modal box and returns the button chosen; no title shows the program's title.
int ShowMessage(const QString& prompt, int flags = MsgOkOnly, const QString& title = {});
