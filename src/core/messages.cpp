#include "core/messages.h"

#include <QApplication>
#include <QMessageBox>

int ShowMessage(const QString& prompt, int flags, const QString& title)
{
    QMessageBox box(QApplication::activeWindow());
    box.setText(prompt);
    box.setWindowTitle(title.isEmpty() ? QApplication::applicationName() : title);
    switch (flags & 0x70) {
    case MsgCritical: box.setIcon(QMessageBox::Critical); break;
    case MsgQuestion: box.setIcon(QMessageBox::Question); break;
    case MsgExclamation: box.setIcon(QMessageBox::Warning); break;
    case MsgInformation: box.setIcon(QMessageBox::Information); break;
    default: break;
    }
    QList<QPair<QMessageBox::StandardButton, int>> buttons;
    switch (flags & 0x7) {
    case MsgOkCancel: buttons = {{QMessageBox::Ok, MsgOk}, {QMessageBox::Cancel, MsgCancel}}; break;
    case MsgYesNoCancel: buttons = {{QMessageBox::Yes, MsgYes}, {QMessageBox::No, MsgNo}, {QMessageBox::Cancel, MsgCancel}}; break;
    case MsgYesNo: buttons = {{QMessageBox::Yes, MsgYes}, {QMessageBox::No, MsgNo}}; break;
    case MsgRetryCancel: buttons = {{QMessageBox::Retry, MsgRetry}, {QMessageBox::Cancel, MsgCancel}}; break;
    default: buttons = {{QMessageBox::Ok, MsgOk}}; break;
    }
    QMessageBox::StandardButtons all;
    for (const auto& b : buttons)
        all |= b.first;
    box.setStandardButtons(all);
    const int def = (flags & MsgDefaultButton3) ? 2 : (flags & MsgDefaultButton2) ? 1 : 0;
    if (def < buttons.size())
        box.setDefaultButton(buttons[def].first);
    const int clicked = box.exec();
    for (const auto& b : buttons)
        if (b.first == clicked)
            return b.second;
    return buttons.size() == 1 ? MsgOk : MsgCancel;
}
