/*
 * Holds the screen contents as a grid of cells and sends the display only what has changed.
 * Drawing writes to cells through SetCell, and Flush compares them with shown, the copy of what
 * the display was last given. Init connects a display and an input and sizes the grid, so it has
 * to run before drawing has an effect; Done lets both go again.
 */
#include "tui/core/screen.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "tui/core/palette.h"

namespace tui {
namespace {

struct ScreenState {
  Display* installedDisplay = nullptr;
  Input* installedInput = nullptr;
  TScreen::TerminalFactory factory = nullptr;
  std::unique_ptr<Terminal> terminal;  // started by Init when nothing was installed
  Display* display = nullptr;
  Input* input = nullptr;
  TPoint size;
  std::vector<TScreenCell> cells;
  std::vector<TScreenCell> shown;  // what the display was given
  bool allChanged = true;
  TRect clip;
  TPoint cursor;
  CursorShape shape = CursorShape::kHidden;
};

ScreenState& S() {
  static ScreenState state;
  return state;
}

void Allocate(TPoint size) {
  auto& s = S();
  // At least one cell in each direction, so that the grid is never empty.
  s.size = TPoint(std::max(size.x, 1), std::max(size.y, 1));
  auto n = static_cast<std::size_t>(s.size.x) * static_cast<std::size_t>(s.size.y);
  s.cells.assign(n, TScreenCell{' ', 0x07});
  s.shown.assign(n, TScreenCell{' ', 0x07});
  // The display's contents are unknown after a size change, so the next Flush must send the whole
  // grid, even cells that equal their copy in shown.
  s.allChanged = true;
  s.clip = TRect(0, 0, s.size.x, s.size.y);
}

}  // namespace

void TScreen::Install(Display* display, Input* input) {
  auto& s = S();
  s.installedDisplay = display;
  s.installedInput = input;
}

void TScreen::SetTerminalFactory(TerminalFactory factory) { S().factory = factory; }

// An installed pair wins, but only if both display and input are set. Otherwise the factory
// supplies a terminal, unless one is still connected from an earlier call. Without a usable
// terminal the program ends here with status 1.
void TScreen::Init() {
  auto& s = S();
  if (s.installedDisplay != nullptr && s.installedInput != nullptr) {
    s.display = s.installedDisplay;
    s.input = s.installedInput;
  } else if (s.display == nullptr) {
    std::string whyNot = "das Programm braucht ein Terminal mit gesetztem TERM.";
    if (s.factory != nullptr) s.terminal = s.factory(whyNot);
    if (!s.terminal) {
      std::fprintf(stderr, "Kein nutzbares Terminal: %s\n", whyNot.c_str());
      std::exit(1);
    }
    s.display = s.terminal.get();
    s.input = s.terminal.get();
  }
  Allocate(s.display->Size());
}

// The installed pair stays registered, so a later Init connects it again.
void TScreen::Done() {
  auto& s = S();
  s.terminal.reset();
  s.display = nullptr;
  s.input = nullptr;
}

bool TScreen::Active() { return S().display != nullptr; }
Display* TScreen::GetDisplay() { return S().display; }
Input* TScreen::GetInput() { return S().input; }
TPoint TScreen::Size() { return S().size; }

int TScreen::PaletteMode() {
  auto& s = S();
  if (s.display == nullptr) return apColor;
  // Tested before the number of colors, so a refusal gives black and white even on a display with
  // many colors.
  if (s.display->ColorsRefused()) return apBlackWhite;
  return s.display->Colors() >= 8 ? apColor : apMonochrome;
}

TScreenCell TScreen::CellAt(int x, int y) {
  auto& s = S();
  if (x < 0 || y < 0 || x >= s.size.x || y >= s.size.y) return {};
  return s.cells[static_cast<std::size_t>(y * s.size.x + x)];
}

// Cells outside the grid are ignored, but the clip is not consulted here; whoever draws has to
// respect it.
void TScreen::SetCell(int x, int y, TScreenCell cell) {
  auto& s = S();
  if (x < 0 || y < 0 || x >= s.size.x || y >= s.size.y) return;
  s.cells[static_cast<std::size_t>(y * s.size.x + x)] = cell;
}

void TScreen::Resize(TPoint size) {
  Allocate(size);
  if (S().display) S().display->Invalidate();
}

TRect TScreen::Clip() { return S().clip; }
void TScreen::SetClip(const TRect& clip) { S().clip = clip; }

void TScreen::SetCursor(TPoint where, CursorShape shape) {
  S().cursor = where;
  S().shape = shape;
}

// The cursor is set after the cells, and the display's own Flush comes last, once the picture is
// complete.
void TScreen::Flush() {
  auto& s = S();
  if (s.display == nullptr) return;
  for (int y = 0; y < s.size.y; ++y) {
    for (int x = 0; x < s.size.x; ++x) {
      auto i = static_cast<std::size_t>(y * s.size.x + x);
      if (s.allChanged || !(s.cells[i] == s.shown[i])) {
        s.display->PutCell(x, y, s.cells[i]);
        s.shown[i] = s.cells[i];
      }
    }
  }
  s.allChanged = false;
  s.display->SetCursor(s.cursor, s.shape);
  s.display->Flush();
}

void TScreen::Invalidate() {
  S().allChanged = true;
  if (S().display) S().display->Invalidate();
}

}  // namespace tui
