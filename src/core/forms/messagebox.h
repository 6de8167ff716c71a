#pragma once
// The program's message sink: each message of the rules as a modal ui::MsgBox.

// Installs it as the message sink.
void installMessageBoxSink();
