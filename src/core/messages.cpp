#include "core/messages.h"

#include "platform/ui/msgbox.h"

int ShowMessage(const QString& prompt, int flags, const QString& title)
{
    // The core's flags and results are the original's numbers, as the toolkit's are.
    return int(ui::MsgBox(prompt, flags, title));
}
