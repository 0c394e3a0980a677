// The ncursesw terminal: full-screen mode, code page 437 cells drawn as Unicode, the 16 x 8
// colours with blink, cursor shapes, keys mapped to the keyboard's codes, the mouse through the
// SGR protocol, resize, and the terminal restored on every way out (normal end, error report,
// SIGTERM/SIGINT/SIGHUP/SIGQUIT, std::atexit). Nothing else in the framework sees curses.
//
// Colour indices on the terminal: the attribute's colours (DOS order: black, blue, green,
// cyan, red, magenta, brown, light grey, then the bright ones) are shown as the terminal's ANSI
// colours (black, red, green, yellow, blue, magenta, cyan, white; +8 bright), so DOS blue (1) is
// terminal colour 4 and bright white (15) is terminal colour 15.
#pragma once

#include <memory>

#include "tui/backend/backend.h"

namespace tui {

// The terminal colour index of a DOS colour (0-15).
int TerminalColorOf(int dosColor);

// Starts the terminal in full-screen mode; nullptr, with a message on standard error, when
// there is no usable terminal. Destroying it restores the terminal.
std::unique_ptr<Terminal> StartCursesTerminal();

// Makes the curses terminal the one TProgram starts when no backend is installed.
void UseCursesTerminal();

// Leaves full-screen mode of the terminal if it is active; safe to call any time, also more
// than once (the error report and std::atexit call it).
void LeaveFullScreen();

}  // namespace tui
