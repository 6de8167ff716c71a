#pragma once
// The characters a KeyPress handler sees (ui::onKeyPress, ui::Form::keyPress), by name. They are
// character codes, not Qt::Key values (a KeyDown handler gets those): Enter is 13 here, whatever
// key typed it. Widget-free, so that a rule judging a typed key names them too.

namespace text::key {

inline constexpr int Backspace = 8;
inline constexpr int Enter = 13;
inline constexpr int Escape = 27;
inline constexpr int Space = 32;
// Never typed into a text that goes into SQL (ui::dropApostrophe).
inline constexpr int Apostrophe = 39;

} // namespace text::key
