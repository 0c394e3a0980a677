#pragma once
// A program under test in a real terminal emulator: typing, clicking, waiting for the
// screen, reading it back. Every wait has a time-out; a failed wait carries a dump of the
// screen in its message, so `ASSERT_TRUE(term.WaitForText("..."))` explains itself.

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "emulator.h"
#include "support/process/pty_child.h"

namespace e2e {

// The pseudo-terminal child is shared with the tests that drive a program without an emulator.
using test_support::ExitResult;
using test_support::LaunchOptions;
using test_support::PtyChild;

using Millis = std::chrono::milliseconds;

// Sanitizer builds on a loaded machine are slow: waits are generous by default.
inline constexpr Millis kDefaultTimeout{10000};

struct CellPos {
  int column = 0;
  int row = 0;
  bool operator==(const CellPos&) const = default;
};

enum class MouseButton { Left = 0, Middle = 1, Right = 2 };

class Terminal {
 public:
  explicit Terminal(LaunchOptions options);
  ~Terminal();
  Terminal(const Terminal&) = delete;
  Terminal& operator=(const Terminal&) = delete;

  // Whether the program could be started (the message says why not).
  ::testing::AssertionResult Started() const;

  // Input. Each key is one write. Before writing, the harness waits until the program has
  // taken all earlier input (and sits reading again), so an Esc is never merged with the
  // next key into an Alt combination and a click is never merged with what follows.
  // A name the harness does not know fails the current test.
  void Press(std::string_view keyName);
  void Type(std::string_view utf8Text);  // each character one write
  void WriteRaw(std::string_view bytes);

  void Click(int column, int row, MouseButton button = MouseButton::Left);
  void RightClick(int column, int row) { Click(column, row, MouseButton::Right); }
  void CtrlClick(int column, int row);
  void DoubleClick(int column, int row);
  void MouseDown(int column, int row, MouseButton button = MouseButton::Left);
  void MouseUp(int column, int row, MouseButton button = MouseButton::Left);
  void WheelUp(int column, int row);
  void WheelDown(int column, int row);

  // Waits. The screen has settled when the program sleeps reading its keyboard with no
  // input left, has written nothing for a short quiet period, and one more drain is done.
  ::testing::AssertionResult WaitSettled(Millis timeout = kDefaultTimeout);
  ::testing::AssertionResult WaitForText(std::string_view utf8, Millis timeout = kDefaultTimeout);
  ::testing::AssertionResult WaitForTextGone(std::string_view utf8,
                                             Millis timeout = kDefaultTimeout);
  // Waits for a text without waiting for the program to settle: for a program that is
  // busy or sleeps elsewhere than on its keyboard.
  ::testing::AssertionResult WaitForOutputText(std::string_view utf8,
                                               Millis timeout = kDefaultTimeout);
  // Waits until `condition` holds on a settled screen or the time is up.
  ::testing::AssertionResult WaitUntil(const std::function<bool()>& condition,
                                       std::string_view description,
                                       Millis timeout = kDefaultTimeout);

  // Screen contents (as last read: waits and input calls read the terminal).
  int Columns() const { return emulator_.Columns(); }
  int Rows() const { return emulator_.Rows(); }
  std::string RowText(int row) const;
  std::string ScreenText() const;  // rows joined by '\n'
  Cell CellAt(int column, int row) const { return emulator_.CellAt(column, row); }
  Cell CellAt(CellPos pos) const { return emulator_.CellAt(pos.column, pos.row); }
  // The first cell where `utf8` starts, searching rows top to bottom.
  std::optional<CellPos> Find(std::string_view utf8) const;
  bool Contains(std::string_view utf8) const { return Find(utf8).has_value(); }
  CursorState Cursor() const { return emulator_.Cursor(); }
  bool AltScreen() const { return emulator_.AltScreen(); }
  bool MouseReporting() const { return emulator_.MouseReporting(); }
  bool PrivateMode(int mode) const { return emulator_.PrivateMode(mode); }
  std::string Dump() const;

  // Reads whatever the program has written so far, without waiting.
  void Pump();

  void Resize(int columns, int rows);
  bool Signal(int signal);
  // Waits for the end of the program; kills it when the time is up.
  ExitResult WaitExit(Millis timeout = kDefaultTimeout);
  bool Running();

  // After the program has ended: the terminal is back in the state it was in before the
  // program started (main screen, cursor shown, no mouse reports, line modes restored).
  ::testing::AssertionResult Restored() const;

  pid_t Pid() const { return child_ ? child_->Pid() : -1; }
  const LaunchOptions& Options() const { return options_; }

 private:
  void Send(std::string_view bytes);
  void WaitInputTaken();
  void MouseReport(int button, int column, int row, bool press);
  ::testing::AssertionResult Fail(std::string_view what) const;

  LaunchOptions options_;
  std::string startError_;
  std::unique_ptr<PtyChild> child_;
  Emulator emulator_;
};

// The number of characters (cells) of UTF-8 text.
std::size_t Utf8Cells(std::string_view utf8);

// The text-mode colour number (0 black, 1 blue, 2 green, 3 cyan, 4 red, 5 magenta,
// 6 brown, 7 light grey, +8 bright) of an ANSI colour index 0..15; -1 otherwise.
int TextModeColor(int ansiIndex);

// The text-mode attribute byte a cell shows: foreground | background << 4 | blink << 7.
// Nothing when a colour is the terminal's default or outside the 16/8 text-mode colours.
std::optional<unsigned char> TextModeAttribute(const Cell& cell);

}  // namespace e2e
