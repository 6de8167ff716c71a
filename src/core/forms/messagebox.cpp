#include "core/forms/messagebox.h"

#include "core/messages.h"
#include "platform/ui/msgbox.h"

void installMessageBoxSink()
{
    // The flags and results are the toolkit's numbers.
    setMessageSink([](const QString& prompt, int flags, const QString& title) {
        return int(ui::MsgBox(prompt, flags, title));
    });
}
