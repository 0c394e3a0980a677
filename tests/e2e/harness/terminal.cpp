/*
 * Runs a program on a pseudo-terminal and keeps a model of its screen by feeding whatever it
 * writes to an emulator. Input goes through Send, which first waits until the program has consumed
 * what came before. The emulator only learns of new output when a method here reads the child, so
 * the screen queries show the state as of the last read. Waits therefore read and feed in a loop
 * until their condition holds, the program ends or the deadline passes. Restored is meant for
 * after the exit, once WaitExit or another wait has reaped the child.
 */
#include "terminal.h"

#include <termios.h>

#include <algorithm>
#include <sstream>
#include <thread>

#include "key_bytes.h"

namespace e2e {
namespace {

using Clock = std::chrono::steady_clock;

// How long the program must stay silent, blocked on its keyboard, to count as settled.
constexpr Millis kQuietPeriod{40};
// Upper bound of one blocking read in the wait loops, and so roughly how often they look at the
// child's state again.
constexpr Millis kPollStep{5};

// One character of UTF-8 text, starting at `text[i]`.
size_t Utf8Length(std::string_view text, size_t i) {
  unsigned char c = static_cast<unsigned char>(text[i]);
  // The lead byte gives the length: 0xC3 >> 5 is 6, so two bytes; 0xE2 >> 4 is 0xE, so three. A
  // stray continuation byte counts as one, which keeps the callers' loops moving.
  size_t n = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 1;
  // A sequence cut off by the end of the text is clamped, so callers never step past it.
  return std::min(n, text.size() - i);
}

}  // namespace

std::size_t Utf8Cells(std::string_view text) {
  std::size_t cells = 0;
  for (size_t i = 0; i < text.size(); i += Utf8Length(text, i)) ++cells;
  return cells;
}

int TextModeColor(int ansi) {
  if (ansi < 0 || ansi > 15) return -1;
  // ANSI orders red, green, blue as bits 0, 1, 2; the text mode as blue, green, red.
  int low = ansi & 7;
  // Bits 0 and 2 trade places and green stays: ANSI 1 (red) becomes 4, and ANSI 3 (red and green)
  // becomes 6. The bright bit is added back below, so 9 becomes 12.
  int swapped = ((low & 1) << 2) | (low & 2) | ((low & 4) >> 2);
  return swapped | (ansi & 8);
}

std::optional<unsigned char> TextModeAttribute(const Cell& cell) {
  int fg = TextModeColor(cell.fg);
  int bg = TextModeColor(cell.bg);
  // The background has only three bits in the attribute byte, because bit 7 carries blink; a
  // bright background cannot be expressed.
  if (fg < 0 || bg < 0 || bg > 7) return std::nullopt;
  // Bright white on ANSI blue, blinking: 15 | (1 << 4) | 0x80 = 0x9F.
  return static_cast<unsigned char>(fg | (bg << 4) | (cell.blink ? 0x80 : 0));
}

Terminal::Terminal(LaunchOptions options)
    : options_(std::move(options)),
      emulator_(options_.columns, options_.rows, [this](std::string_view reply) {
        // Answers the emulator gives to the program's queries go back as if typed. child_ is
        // declared before emulator_, so it is already a valid null pointer when this callback is
        // created.
        if (child_ && !child_->Reaped()) child_->Write(reply);
      }) {
  // On failure child_ stays null and startError_ holds the reason; the other methods check child_
  // for that.
  child_ = PtyChild::Start(options_, &startError_);
}

Terminal::~Terminal() {
  // A test that returns early must not leave its program running.
  if (child_) child_->Kill();
}

::testing::AssertionResult Terminal::Started() const {
  if (child_) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << startError_;
}

void Terminal::Pump() {
  if (!child_) return;
  for (;;) {
    // A zero time-out makes this a pure drain: an empty result means nothing is waiting right now.
    std::string bytes = child_->Read(Millis(0));
    if (bytes.empty()) break;
    emulator_.Feed(bytes);
  }
}

void Terminal::WaitInputTaken() {
  if (!child_) return;
  auto deadline = Clock::now() + kDefaultTimeout;
  while (Clock::now() < deadline) {
    Pump();
    // An ended program also ends the wait, since it will never read again.
    if (child_->TryReap() || child_->WaitingForInput()) return;
    // Reading doubles as the pause between checks. Output has to be drained meanwhile, because a
    // program blocked on a full terminal buffer would never get back to its keyboard.
    emulator_.Feed(child_->Read(Millis(1)));
  }
  ADD_FAILURE() << "the program did not take its earlier input in time (" << child_->Describe()
                << ")\n"
                << Dump();
}

void Terminal::Send(std::string_view bytes) {
  if (!child_) {
    ADD_FAILURE() << "no program running: " << startError_;
    return;
  }
  // Running into the time-out only records a failure; the bytes are still written afterwards.
  WaitInputTaken();
  if (!child_->Write(bytes)) ADD_FAILURE() << "write to the terminal failed";
}

void Terminal::Press(std::string_view keyName) {
  std::optional<std::string> bytes = KeyBytes(keyName);
  if (!bytes) {
    ADD_FAILURE() << "unknown key name: " << keyName;
    return;
  }
  Send(*bytes);
}

// Splits at character boundaries so that a multi-byte character is sent whole, with Send's wait
// before each one.
void Terminal::Type(std::string_view text) {
  for (size_t i = 0; i < text.size();) {
    size_t n = Utf8Length(text, i);
    Send(text.substr(i, n));
    i += n;
  }
}

void Terminal::WriteRaw(std::string_view bytes) { Send(bytes); }

void Terminal::MouseReport(int button, int column, int row, bool press) {
  std::ostringstream out;
  // SGR mouse format, which counts cells from 1: a left press at column 10, row 5 is sent as ESC
  // [<0;11;6M. The final letter tells press (M) from release (m).
  out << "\x1b[<" << button << ';' << column + 1 << ';' << row + 1 << (press ? 'M' : 'm');
  Send(out.str());
}

void Terminal::Click(int column, int row, MouseButton button) {
  int code = static_cast<int>(button);
  std::ostringstream out;
  // Press and release in one write, as a terminal sends a quick click.
  out << "\x1b[<" << code << ';' << column + 1 << ';' << row + 1 << 'M' << "\x1b[<" << code << ';'
      << column + 1 << ';' << row + 1 << 'm';
  Send(out.str());
}

void Terminal::CtrlClick(int column, int row) {
  std::ostringstream out;
  // 16 is the Ctrl modifier bit of the button code, added to 0 for the left button.
  out << "\x1b[<16;" << column + 1 << ';' << row + 1 << "M\x1b[<16;" << column + 1 << ';' << row + 1
      << 'm';
  Send(out.str());
}

void Terminal::DoubleClick(int column, int row) {
  // Two separate writes: the second click waits until the program has taken the first.
  Click(column, row);
  Click(column, row);
}

void Terminal::MouseDown(int column, int row, MouseButton button) {
  MouseReport(static_cast<int>(button), column, row, true);
}

void Terminal::MouseUp(int column, int row, MouseButton button) {
  MouseReport(static_cast<int>(button), column, row, false);
}

// The wheel is reported as buttons 64 and 65, with a press and no release.
void Terminal::WheelUp(int column, int row) { MouseReport(64, column, row, true); }
void Terminal::WheelDown(int column, int row) { MouseReport(65, column, row, true); }

::testing::AssertionResult Terminal::WaitSettled(Millis timeout) {
  if (!child_) return Fail("no program running: " + startError_);
  auto deadline = Clock::now() + timeout;
  // Quiet since when; only meaningful while quiet is set.
  bool quiet = false;
  Clock::time_point quietSince{};
  while (Clock::now() < deadline) {
    // Blocks for at most one poll step. Any output restarts the quiet period, even if the program
    // is already back at its keyboard.
    std::string bytes = child_->Read(kPollStep);
    if (!bytes.empty()) {
      emulator_.Feed(bytes);
      quiet = false;
      continue;
    }
    if (child_->TryReap()) {
      // Collect the last output first, so the dump in the message shows the final screen.
      Pump();
      return Fail("the program ended while waiting for the screen to settle: " +
                  child_->TryReap()->Describe());
    }
    // Silence alone is not enough: a program that computes without writing is not settled.
    if (!child_->WaitingForInput()) {
      quiet = false;
      continue;
    }
    if (!quiet) {
      quiet = true;
      quietSince = Clock::now();
      continue;
    }
    if (Clock::now() - quietSince >= kQuietPeriod) {
      // Feeding late output can make the emulator send a reply, which is new input for the
      // program. Hence the second look before reporting success.
      Pump();
      if (child_->WaitingForInput()) return ::testing::AssertionSuccess();
      quiet = false;
    }
  }
  return Fail("the screen did not settle within " + std::to_string(timeout.count()) + " ms (" +
              child_->Describe() + ")");
}

::testing::AssertionResult Terminal::WaitUntil(const std::function<bool()>& condition,
                                               std::string_view description, Millis timeout) {
  auto deadline = Clock::now() + timeout;
  for (;;) {
    auto left = std::chrono::duration_cast<Millis>(deadline - Clock::now());
    if (left <= Millis(0)) break;
    ::testing::AssertionResult settled = WaitSettled(left);
    // Checked even when settling failed, so a condition that holds on the last screen of an ended
    // program still succeeds.
    if (condition()) return ::testing::AssertionSuccess();
    // An ended program can no longer change the screen, so waiting out the rest of the time would
    // be pointless.
    if (!settled && child_ && child_->Reaped()) break;
    // Settled without the condition: the program may still get a timer or a signal.
    std::this_thread::sleep_for(kPollStep);
  }
  return Fail("timed out after " + std::to_string(timeout.count()) + " ms waiting for " +
              std::string(description));
}

::testing::AssertionResult Terminal::WaitForText(std::string_view text, Millis timeout) {
  return WaitUntil([&] { return Contains(text); }, "\"" + std::string(text) + "\"", timeout);
}

::testing::AssertionResult Terminal::WaitForOutputText(std::string_view text, Millis timeout) {
  if (!child_) return Fail("no program running: " + startError_);
  auto deadline = Clock::now() + timeout;
  while (Clock::now() < deadline) {
    emulator_.Feed(child_->Read(kPollStep));
    if (Contains(text)) return ::testing::AssertionSuccess();
    if (child_->TryReap()) {
      // Output may have arrived between the read above and the exit, so drain and look once more.
      Pump();
      if (Contains(text)) return ::testing::AssertionSuccess();
      break;
    }
  }
  return Fail("timed out after " + std::to_string(timeout.count()) + " ms waiting for output \"" +
              std::string(text) + "\"");
}

::testing::AssertionResult Terminal::WaitForTextGone(std::string_view text, Millis timeout) {
  return WaitUntil([&] { return !Contains(text); }, "\"" + std::string(text) + "\" to disappear",
                   timeout);
}

std::string Terminal::RowText(int row) const { return emulator_.RowText(row); }

std::string Terminal::ScreenText() const {
  std::string text;
  for (int row = 0; row < Rows(); ++row) {
    if (row > 0) text += '\n';
    text += RowText(row);
  }
  return text;
}

std::optional<CellPos> Terminal::Find(std::string_view text) const {
  // Empty text matches at the top left cell, which makes Contains("") true.
  if (text.empty()) return CellPos{};
  for (int row = 0; row < Rows(); ++row) {
    std::vector<std::string> cells;
    cells.reserve(static_cast<size_t>(Columns()));
    for (int column = 0; column < Columns(); ++column) cells.push_back(CellAt(column, row).text);
    for (int start = 0; start < Columns(); ++start) {
      size_t offset = 0;
      int column = start;
      while (offset < text.size() && column < Columns()) {
        const std::string& cell = cells[static_cast<size_t>(column)];
        // Compares cell by cell, so the result is a column and not a byte offset. A match must lie
        // within one row; text that continues on the next row is not found.
        if (text.compare(offset, cell.size(), cell) != 0) break;
        offset += cell.size();
        ++column;
      }
      if (offset >= text.size()) return CellPos{start, row};
    }
  }
  return std::nullopt;
}

std::string Terminal::Dump() const {
  std::ostringstream out;
  CursorState cursor = Cursor();
  out << "---- screen " << Columns() << "x" << Rows() << ", cursor " << cursor.column << ","
      << cursor.row << (cursor.visible ? " shown" : " hidden") << " ----\n";
  for (int row = 0; row < Rows(); ++row) {
    // Row numbers below 10 are padded to keep the left edge straight.
    out << (row < 10 ? " " : "") << row << "|" << RowText(row) << "|\n";
  }
  out << "---- end of screen ----";
  return out.str();
}

::testing::AssertionResult Terminal::Fail(std::string_view what) const {
  return ::testing::AssertionFailure() << what << "\n" << Dump();
}

void Terminal::Resize(int columns, int rows) {
  if (!child_) return;
  // Order matters: output written for the old size is interpreted at that size, and the emulator
  // has its new size before the program learns of it and redraws.
  Pump();
  emulator_.Resize(columns, rows);
  child_->Resize(columns, rows);
}

bool Terminal::Signal(int signal) { return child_ && child_->Signal(signal); }

bool Terminal::Running() { return child_ && !child_->TryReap(); }

ExitResult Terminal::WaitExit(Millis timeout) {
  if (!child_) return {};
  auto deadline = Clock::now() + timeout;
  while (Clock::now() < deadline) {
    // Keeps draining, since a program blocked on its final output could not exit.
    emulator_.Feed(child_->Read(kPollStep));
    if (auto result = child_->TryReap()) {
      Pump();  // what it wrote on its way out, its restore sequences included
      return *result;
    }
  }
  // Time is up: the result describes the forced end, and timedOut tells it from an exit of the
  // program's own.
  ExitResult result = child_->Kill();
  Pump();
  result.timedOut = true;
  return result;
}

::testing::AssertionResult Terminal::Restored() const {
  if (!child_) return ::testing::AssertionFailure() << "no program was started";
  if (!child_->Reaped()) return Fail("the program is still running");
  // Problems are collected instead of returning at the first, so one message names them all.
  std::ostringstream problems;
  if (AltScreen()) problems << "still on the alternate screen; ";
  if (!Cursor().visible) problems << "cursor still hidden; ";
  if (MouseReporting()) problems << "mouse reports still on; ";
  if (PrivateMode(1)) problems << "cursor keys still in application mode; ";
  std::optional<termios> now = child_->Modes();
  const termios& before = child_->InitialModes();
  if (!now) {
    problems << "terminal modes unreadable; ";
  } else {
    // Only these flags are compared; a difference in any other mode bit goes unnoticed.
    const tcflag_t localFlags = ICANON | ECHO | ISIG | IEXTEN;
    const tcflag_t inputFlags = ICRNL | IXON;
    const tcflag_t outputFlags = OPOST | ONLCR;
    if ((now->c_lflag & localFlags) != (before.c_lflag & localFlags)) {
      problems << "line modes not restored (lflag " << std::hex << now->c_lflag << " vs "
               << before.c_lflag << std::dec << "); ";
    }
    if ((now->c_iflag & inputFlags) != (before.c_iflag & inputFlags)) {
      problems << "input modes not restored; ";
    }
    if ((now->c_oflag & outputFlags) != (before.c_oflag & outputFlags)) {
      problems << "output modes not restored; ";
    }
  }
  std::string text = problems.str();
  if (text.empty()) return ::testing::AssertionSuccess();
  return Fail("terminal not restored: " + text);
}

}  // namespace e2e
