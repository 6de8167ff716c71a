#pragma once
// Control events as every form expects them: Validate with Cancel, GotFocus and LostFocus,
// KeyDown and KeyPress (after the form's key preview), and the keys a form sends itself.
//
// One application-wide event filter does the work, so any widget can carry these handlers; a
// ui::Form (form.h) adds the form-level pieces (key preview, Enter as Tab, default and cancel
// buttons). Handlers are per control, one of each kind; setting one again replaces it.

#include <Qt>
#include <functional>

class QKeyEvent;
class QWidget;

namespace ui {

// Validate: runs when the focus is about to move from this control to a control that causes
// validation (by a click, Tab, Enter as Tab, or code). Setting cancel keeps the focus here. Left
// for a control that causes none (Close), the check is owed: it runs when the focus goes on from
// there to one that does, and a cancel then sends the focus back here. A control hidden or
// disabled meanwhile owes nothing.
using ValidateHandler = std::function<void(bool& cancel)>;
// KeyPress: the character typed (named in platform/text/keys.h: text::key::Enter, ...). Setting it
// to 0 swallows the key; setting another character types that one instead.
using KeyPressHandler = std::function<void(int& ascii)>;
// KeyDown: the key pressed, as a Qt::Key. Setting it to 0 swallows the key.
using KeyDownHandler = std::function<void(int& key, Qt::KeyboardModifiers shift)>;

void onValidate(QWidget* control, ValidateHandler handler);
void onGotFocus(QWidget* control, std::function<void()> handler);
void onLostFocus(QWidget* control, std::function<void()> handler);
void onKeyPress(QWidget* control, KeyPressHandler handler);
void onKeyDown(QWidget* control, KeyDownHandler handler);

// A box whose text goes into SQL never takes the apostrophe. The first sets that as the control's
// KeyPress handler; the second does it inside a handler that does more (a control has one
// handler: a later onKeyPress replaces the first).
void dropApostrophe(QWidget* control);
void dropApostrophe(int& ascii);

// A text box (or a multi-line one) selects its whole text when it gets the focus (its GotFocus
// handler), by a click as well: the press of the click that gave it the focus places the caret,
// so its release selects again, and a drag during that click does not narrow the selection.
void selectOnFocus(QWidget* box);

// Drops the handlers of a widget and of every widget inside it (a form going away: its handlers
// must not run while Qt takes its controls down).
void clearEventHandlers(QWidget* root);

// Whether moving the focus to this control makes the control being left validate (default yes).
// Cancel and Close buttons and the floating grid editors are set not to.
void setCausesValidation(QWidget* control, bool causes);
bool causesValidation(const QWidget* control);

// Runs the Validate handler of the control that has the focus, as a move to target would.
// False when it refused (the focus stays). Used by actions that do not move the focus themselves.
bool validateLeaving(QWidget* target);

// The control the focus is about to move to, while a Validate handler runs (nullptr otherwise).
QWidget* validationTarget();

// Combos, date pickers and spin boxes take the wheel only while they have the focus, and the wheel
// never gives them the focus: over one the user is not in, it changes nothing and passes on to what
// lies under it. Every control of the program has this once a form exists; a control set here
// takes no wheel even with the focus (the grids' floating editors).
void ignoreWheel(QWidget* control);

// Tab (either way) in control, a floating editor, gives owner (its grid) the focus; Tab never
// lands in the editor.
void setTabOwner(QWidget* control, QWidget* owner);

// A key the form sends itself: done after the current event, in the order sent, on the control
// that has the focus by then. Sent while a key is handled, it is done before that key's handling
// returns, so a key already waiting finds the focus where this one moved it. Qt::Key_Tab moves to the next control (validating on the way),
// Qt::Key_F4 opens or closes a combo's list (not one a press still held has dropped), and the
// arrows, Home, End, Page Up and Page Down move the current cell of a grid or the caret of a text box.
void sendKey(int key);

// Moves the focus to the next (or previous) control of the form in tab order, as Tab does.
void focusNextControl(QWidget* from, bool forward = true);

// Enter as Tab. From a KeyPress: Enter (13) on a control not tagged NOENTER sends a Tab. From a
// KeyDown: the same only on a date picker. Neither touches the key; true when a Tab was sent.
bool enterAsTabPress(QWidget* active, int ascii);
bool enterAsTabDown(QWidget* active, int key);

// Puts the handling of keys (and of the child windows' keys) before any other application-wide
// key filter; ui::addToMdi calls it, as an MDI area installs one of its own.
void handleKeysFirst();

// The character a key event types, as KeyPress sees it; 0 for keys that type nothing.
int asciiOf(const QKeyEvent* event);

// An Alt+letter (or digit or sign): an access key or a menu's, never typing. One that no shortcut
// takes reaches the KeyDown handlers only; no KeyPress handler or control takes it as a character.
bool isAltLetter(const QKeyEvent* event);

} // namespace ui
