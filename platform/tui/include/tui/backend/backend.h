// The two small interfaces between the framework and a terminal: a display that takes cells,
// the cursor and a flush, and an input that yields raw events. The framework keeps its own cell
// buffer and hands the display only changed cells (see screen.h). Implementations: the
// ncursesw terminal (curses_terminal.h) and the in-memory one for tests (headless.h).
#pragma once

#include <cstdint>

#include "tui/core/draw_buffer.h"
#include "tui/core/geometry.h"

namespace tui {

enum class CursorShape : std::uint8_t { kHidden, kNormal, kInsert };

class Display {
 public:
  virtual ~Display() = default;
  virtual TPoint Size() const = 0;
  // Colours the terminal can show: 8 or more gives the colour palette (where only 8 exist the
  // display shows bright foregrounds as bold), fewer the monochrome one.
  virtual int Colors() const = 0;
  // The user asked for no colours (NO_COLOR set and not empty): the black-and-white palette,
  // drawn with the terminal's plain, bold and reverse video only.
  virtual bool ColorsRefused() const { return false; }
  virtual void PutCell(int x, int y, TScreenCell cell) = 0;
  virtual void SetCursor(TPoint where, CursorShape shape) = 0;
  // Makes everything put since the last flush visible.
  virtual void Flush() = 0;
  // The terminal's picture is no longer known (after a resize): the next flush repaints it all.
  virtual void Invalidate() = 0;
};

// A raw input event as the terminal reports it; the event driver turns it into TEvents
// (double clicks, auto-repeat and the button set are the framework's own business).
struct RawInput {
  enum class Kind : std::uint8_t { kKey, kMouse, kResize };
  enum class MouseAction : std::uint8_t { kPress, kRelease, kMove, kWheelUp, kWheelDown };

  Kind kind = Kind::kKey;
  // kKey
  std::uint16_t keyCode = 0;
  std::uint8_t charCode = 0;
  std::uint8_t scanCode = 0;
  std::uint8_t shiftState = 0;  // kbShift, kbCtrlShift, kbAltShift
  // kMouse
  MouseAction action = MouseAction::kPress;
  std::uint8_t button = 0;  // the mb* that was pressed or released
  TPoint where;             // 0-based cell
  // kResize
  TPoint size;
};

class Input {
 public:
  virtual ~Input() = default;
  // Waits at most timeoutMs (-1: until something arrives) for the next raw event.
  virtual bool Next(RawInput& out, int timeoutMs) = 0;
  // Milliseconds of a monotonic clock, for double-click and repeat timing.
  virtual std::uint64_t NowMs() = 0;
};

// A terminal is both: the ncursesw implementation is one.
class Terminal : public Display, public Input {};

}  // namespace tui
