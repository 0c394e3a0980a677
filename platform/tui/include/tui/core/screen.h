// The screen: the framework's own cell buffer over the installed display, the clip rectangle
// of partial redraws, the cursor and the flush of changed cells. One screen per process.
// A program installs a backend before TProgram is created (tests install a headless one,
// see headless.h); when none is installed, TProgram starts the terminal of the factory a
// program set (the ncursesw one: tui::UseCursesTerminal in tui/curses/curses_terminal.h).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "tui/backend/backend.h"
#include "tui/core/draw_buffer.h"
#include "tui/core/geometry.h"

namespace tui {

class TScreen {
 public:
  // Installs the backend the next TProgram uses (the screen does not own it; the caller keeps
  // it alive until the program is gone). Passing nullptr for both removes it.
  static void Install(Display* display, Input* input);
  // What Init starts when no backend is installed; nullptr when the terminal is unusable, with
  // the reason (ASCII, one sentence) in whyNot. Init then ends the program with status 1.
  using TerminalFactory = std::unique_ptr<Terminal> (*)(std::string& whyNot);
  static void SetTerminalFactory(TerminalFactory factory);
  // Starts the factory's terminal when no backend is installed (TProgram does this), or
  // re-reads the size of the installed one.
  static void Init();
  // Leaves full-screen mode and drops the terminal started by Init (the installed backend
  // stays installed).
  static void Done();
  static bool Active();

  static Display* GetDisplay();
  static Input* GetInput();
  static TPoint Size();
  // Palette mode the display allows (apColor, apBlackWhite, apMonochrome).
  static int PaletteMode();

  // The buffer as the framework drew it (the display shows it after the next Flush).
  static TScreenCell CellAt(int x, int y);
  static void SetCell(int x, int y, TScreenCell cell);
  // Adapts the buffer to a new terminal size; the whole screen is redrawn afterwards.
  static void Resize(TPoint size);

  // Partial redraws write only inside the clip rectangle (screen coordinates).
  static TRect Clip();
  static void SetClip(const TRect& clip);

  static void SetCursor(TPoint where, CursorShape shape);
  // Hands the changed cells and the cursor to the display and flushes it.
  static void Flush();
  // Everything is handed over again at the next Flush.
  static void Invalidate();
};

}  // namespace tui
