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
#include <string>

#include "tui/backend/backend.h"

namespace tui {

// The terminal colour index of a DOS colour (0-15).
int TerminalColorOf(int dosColor);

// Starts the terminal in full-screen mode; nullptr, with the reason in whyNot, when there is
// no usable terminal: TERM unset, unknown to the terminal database or unable to address the
// cursor (dumb), or standard input not a terminal. Destroying it restores the terminal.
//
// Palette modes: 8 or more colours give the colour palette (with only 8, bright foregrounds
// are drawn bold); fewer the monochrome palette; NO_COLOR set and not empty the black-and-white
// palette, drawn without colours. Attribute bit 7 is always blink; backgrounds are the eight
// dark colours of the text mode.
std::unique_ptr<Terminal> StartCursesTerminal(std::string& whyNot);

// Makes the curses terminal the one TProgram starts when no backend is installed.
void UseCursesTerminal();

// Leaves full-screen mode of the terminal if it is active; safe to call any time, also more
// than once (the error report and std::atexit call it).
void LeaveFullScreen();

}  // namespace tui
