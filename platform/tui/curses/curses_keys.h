// Key translation of the ncursesw terminal: curses key codes and characters to the keyboard's
// codes. Part of the terminal backend; the declarations use no curses types.
#pragma once

#include <cstdint>

#include "tui/backend/backend.h"

namespace tui::curses_keys {

// Looks up the codes the terminal gives to modified cursor keys (Ctrl+Left and the like) and
// teaches the terminal library the VT220 forms of Home and End its description lacks; call once
// after the terminal started.
void InitExtendedKeys();
// A curses function-key code (KEY_F(13), KEY_LEFT ...) as a key event; false when unknown.
bool MapKeyCode(int code, RawInput& out);
// A character (Unicode) as a key event; false when code page 437 has no form for it.
bool MapCharacter(std::uint32_t ch, RawInput& out);
// The key event for Esc followed at once by a character: Alt plus that key.
bool MapAltCharacter(std::uint32_t ch, RawInput& out);
// Adds Alt to a function-key event (a terminal that sends Esc before the key).
void AddAlt(RawInput& key);

}  // namespace tui::curses_keys
