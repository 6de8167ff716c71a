#pragma once
// Message boxes as the forms ask for them: a prompt, a style made of one button set, one icon
// and one default button, and a title. A box without a title shows the program's title
// (QApplication::applicationName()). Shown as a real, application-modal QMessageBox.

#include <QString>

class QWidget;

namespace ui {

enum MsgStyle : int {
    // buttons
    Ok = 0,
    OkCancel = 1,
    AbortRetryIgnore = 2,
    YesNoCancel = 3,
    YesNo = 4,
    RetryCancel = 5,
    // icon
    Critical = 16,
    Question = 32,
    Exclamation = 48,
    Information = 64,
    // default button, counted in the order the set names them
    DefaultButton1 = 0,
    DefaultButton2 = 256,
    DefaultButton3 = 512,
};

constexpr int ButtonsMask = 0x0f;
constexpr int IconMask = 0xf0;
constexpr int DefaultMask = 0xf00;

// The button chosen.
enum class Answer { Ok = 1, Cancel = 2, Abort = 3, Retry = 4, Ignore = 5, Yes = 6, No = 7 };

// Shows the box and waits for a button. Escape and the close box answer Cancel where the set has
// Cancel, and OK on a lone OK; boxes without either (Yes/No, Abort/Retry/Ignore) must be answered.
Answer MsgBox(const QString& prompt, int style = Ok, const QString& title = QString());

// Gives the keyboard back to a window after a modal window over it has closed.
void reactivate(QWidget* window);

// The width a window of its own needs for its whole title under a window manager, which draws it
// bold beside its icon and buttons; at most the screen's width.
int titleBarWidth(const QWidget* window);

// Properties that a shown box carries for tests: the prompt as given and the style.
inline constexpr const char* PromptProperty = "ui_prompt";
inline constexpr const char* StyleProperty = "ui_style";

} // namespace ui
