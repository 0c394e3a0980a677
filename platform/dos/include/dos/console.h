// The console of console programs: text output (code page 437 turned into UTF-8 when the
// locale is UTF-8) and the keyboard. Nothing here waits forever without a terminal: with no
// terminal on standard input, or at the end of its input, a wait ends at once.
#pragma once

#include <string_view>

namespace dos {

// Clears the screen and homes the cursor, only when standard output is a terminal.
void ConsoleClearScreen();
void ConsoleWrite(std::string_view cp437);
void ConsoleWriteLine(std::string_view cp437 = {});  // text followed by CR LF
void ConsoleWriteNumber(long value);
void ConsoleFlush();

// Keyboard: a key waiting, taking one (0 for an extended key, whose code follows), dropping
// every waiting key, and waiting for a key without taking it.
bool KeyPressed();
int ReadKey();
void FlushKeyboard();
void WaitForKey();

// Leaves whatever full-screen mode the terminal is in and clears it (the video-mode reset).
void ResetTextScreen();

}  // namespace dos

namespace dos {
// A full-screen layer (the text-mode framework) registers how to leave its mode, so that a
// report on the way out always ends up readable on a plain, cleared terminal.
using ScreenResetHook = void (*)();
void SetScreenResetHook(ScreenResetHook hook);
}  // namespace dos
