// The headless terminal for tests: an in-memory display and a scripted input. Install it before
// creating the program:
//   tui::HeadlessTerminal term(80, 25);   // installs itself, removes itself when destroyed
//   term.input.Key(tui::kbF10);            // script the input
//   MyApp app; app.Run();
// Events are handed over only when the program waits for input (a peek finds nothing), so the
// screen is flushed before each one, as a person would see it. When the script is used up while
// the program waits, the input throws ScriptExhausted, so a test that forgets an event fails
// instead of hanging.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "tui/backend/backend.h"
#include "tui/core/event.h"

namespace tui {

struct ScriptExhausted : std::runtime_error {
  ScriptExhausted()
      : std::runtime_error("scripted input used up while the program waits for input") {}
};

class HeadlessDisplay : public Display {
 public:
  HeadlessDisplay(int width, int height, int colors = 256);

  TPoint Size() const override { return size_; }
  int Colors() const override { return colors_; }
  bool ColorsRefused() const override { return colorsRefused_; }
  // As if NO_COLOR were set (before the program starts).
  void RefuseColors(bool refuse) { colorsRefused_ = refuse; }
  void PutCell(int x, int y, TScreenCell cell) override;
  void SetCursor(TPoint where, CursorShape shape) override;
  void Flush() override;
  void Invalidate() override { ++invalidations_; }

  // What the terminal would show after the last flush.
  TScreenCell Cell(int x, int y) const;
  // Characters of row y (code page 437), from x, count cells (-1: to the end). x comes first,
  // as in Cell and TPoint, so that no caller has to remember which of the two orders applies.
  std::string Text(int x, int y, int count = -1) const;
  // The same as UTF-8 (for readable test failures).
  std::string Utf8Text(int x, int y, int count = -1) const;
  std::uint8_t Attr(int x, int y) const { return Cell(x, y).attr; }
  // The first row and column where a text (code page 437) appears, or {-1, -1}.
  TPoint Find(std::string_view text) const;
  TPoint CursorPos() const { return cursor_; }
  CursorShape Cursor() const { return shape_; }
  int Flushes() const { return flushes_; }
  // Cells handed over since the display was made or the counter reset.
  long CellsPut() const { return cellsPut_; }
  void ResetCounters() {
    cellsPut_ = 0;
    flushes_ = 0;
  }
  int Invalidations() const { return invalidations_; }
  // Changes the size (the input should report a resize as well: see HeadlessInput::Resize).
  void SetSize(int width, int height);

 private:
  TPoint size_;
  int colors_;
  bool colorsRefused_ = false;
  std::vector<TScreenCell> pending_;
  std::vector<TScreenCell> shown_;
  TPoint cursor_;
  CursorShape shape_ = CursorShape::kHidden;
  int flushes_ = 0;
  long cellsPut_ = 0;
  int invalidations_ = 0;
};

class HeadlessInput : public Input {
 public:
  // Scripted events, delivered in order.
  HeadlessInput& Key(std::uint16_t keyCode, std::uint8_t shiftState = 0);
  // A code page 437 character typed (key code with its scan code where the US layout has one).
  HeadlessInput& Char(char c);
  HeadlessInput& Text(std::string_view cp437);
  HeadlessInput& Press(int x, int y, std::uint8_t button = 0x01);
  HeadlessInput& Release(int x, int y, std::uint8_t button = 0x01);
  HeadlessInput& Move(int x, int y);
  HeadlessInput& Click(int x, int y, std::uint8_t button = 0x01);  // press and release
  HeadlessInput& Wheel(int x, int y, bool up);
  HeadlessInput& Resize(HeadlessDisplay& display, int width, int height);
  // Lets time pass before the next event (double-click and repeat timing).
  HeadlessInput& Wait(int ms);
  // Runs a function when the input gets there (to check the screen in the middle of a run).
  HeadlessInput& Call(std::function<void()> action);

  bool Next(RawInput& out, int timeoutMs) override;
  std::uint64_t NowMs() override { return now_; }
  bool Empty() const { return script_.empty(); }
  // Polls with nothing left to deliver since the last event.
  int IdleWaits() const { return idleWaits_; }
  static constexpr int kMaxIdlePolls = 10000;

 private:
  struct Step {
    RawInput raw;
    int waitMs = 0;
    std::function<void()> action;
    HeadlessDisplay* display = nullptr;
    bool isWait = false;
    bool isAction = false;
  };
  std::deque<Step> script_;
  std::uint64_t now_ = 1000000;
  int idleWaits_ = 0;
};

// Installs a headless display and input as the screen's backend for its lifetime.
class HeadlessTerminal {
 public:
  explicit HeadlessTerminal(int width = 80, int height = 25, int colors = 256);
  ~HeadlessTerminal();
  HeadlessTerminal(const HeadlessTerminal&) = delete;
  HeadlessTerminal& operator=(const HeadlessTerminal&) = delete;

  HeadlessDisplay display;
  HeadlessInput input;
};

}  // namespace tui
