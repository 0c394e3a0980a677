/*
 * Plays screen, keyboard and mouse in memory, so that a program can run from a script and its
 * output be read back. Drawn cells collect in a pending grid and become readable only once Flush
 * copies it to the shown one. The input methods append steps to a queue, and Next takes them from
 * the front, moving a simulated clock instead of sleeping. HeadlessTerminal installs a display and
 * an input in TScreen for its own lifetime.
 */
#include "tui/backend/headless.h"

#include "dos/cp437.h"
#include "tui/backend/keys.h"
#include "tui/core/screen.h"

namespace tui {

HeadlessDisplay::HeadlessDisplay(int width, int height, int colors)
    : size_(width, height), colors_(colors) {
  SetSize(width, height);
}

// Both grids are blanked, so after a resize nothing can be read back until the program has drawn
// and flushed again.
void HeadlessDisplay::SetSize(int width, int height) {
  size_ = TPoint(width, height);
  auto n = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
  pending_.assign(n, TScreenCell{' ', 0x07});
  shown_.assign(n, TScreenCell{' ', 0x07});
}

void HeadlessDisplay::PutCell(int x, int y, TScreenCell cell) {
  // Cells off the screen are dropped and do not count in cellsPut_.
  if (x < 0 || y < 0 || x >= size_.x || y >= size_.y) return;
  pending_[static_cast<std::size_t>(y * size_.x + x)] = cell;
  ++cellsPut_;
}

void HeadlessDisplay::SetCursor(TPoint where, CursorShape shape) {
  cursor_ = where;
  shape_ = shape;
}

void HeadlessDisplay::Flush() {
  shown_ = pending_;
  ++flushes_;
}

TScreenCell HeadlessDisplay::Cell(int x, int y) const {
  if (x < 0 || y < 0 || x >= size_.x || y >= size_.y) return {};
  return shown_[static_cast<std::size_t>(y * size_.x + x)];
}

// A negative count reads to the right edge. Columns left of 0 are skipped, not padded: x = -2 with
// count 5 gives columns 0 to 2.
std::string HeadlessDisplay::Text(int x, int y, int count) const {
  std::string out;
  if (y < 0 || y >= size_.y) return out;
  int end = count < 0 ? size_.x : std::min(size_.x, x + count);
  for (int i = std::max(x, 0); i < end; ++i) out += static_cast<char>(Cell(i, y).ch);
  return out;
}

std::string HeadlessDisplay::Utf8Text(int x, int y, int count) const {
  // Graphic, because a cell may hold a code below 0x20 as a symbol, such as 0x10 for a menu's
  // arrow.
  return dos::Cp437ToUtf8(Text(x, y, count), true);
}

// Each cell is one byte, so the offset in the row is the column. The topmost, then leftmost match
// wins; text running over two rows is not found.
TPoint HeadlessDisplay::Find(std::string_view text) const {
  for (int y = 0; y < size_.y; ++y) {
    auto row = Text(0, y);
    auto p = row.find(text);
    if (p != std::string::npos) return TPoint(static_cast<int>(p), y);
  }
  return TPoint(-1, -1);
}

HeadlessInput& HeadlessInput::Key(std::uint16_t keyCode, std::uint8_t shiftState) {
  Step s;
  s.raw.kind = RawInput::Kind::kKey;
  s.raw.keyCode = keyCode;
  // The low byte is the character, the high byte the scan code: 0x1C0D splits into 0x0D and 0x1C.
  s.raw.charCode = static_cast<std::uint8_t>(keyCode & 0xFF);
  s.raw.scanCode = static_cast<std::uint8_t>(keyCode >> 8);
  s.raw.shiftState = shiftState;
  script_.push_back(std::move(s));
  return *this;
}

HeadlessInput& HeadlessInput::Char(char c) {
  auto scan = ScanCodeOf(c);
  // Without the unsigned cast, a byte from 0x80 up could be sign-extended and overwrite the scan
  // code with ones.
  return Key(static_cast<std::uint16_t>((scan << 8) | static_cast<unsigned char>(c)));
}

HeadlessInput& HeadlessInput::Text(std::string_view cp437) {
  for (char c : cp437) Char(c);
  return *this;
}

namespace {
RawInput MouseRaw(RawInput::MouseAction action, int x, int y, std::uint8_t button) {
  RawInput r;
  r.kind = RawInput::Kind::kMouse;
  r.action = action;
  r.where = TPoint(x, y);
  r.button = button;
  return r;
}
}  // namespace

HeadlessInput& HeadlessInput::Press(int x, int y, std::uint8_t button) {
  Step s;
  s.raw = MouseRaw(RawInput::MouseAction::kPress, x, y, button);
  script_.push_back(std::move(s));
  return *this;
}

HeadlessInput& HeadlessInput::Release(int x, int y, std::uint8_t button) {
  Step s;
  s.raw = MouseRaw(RawInput::MouseAction::kRelease, x, y, button);
  script_.push_back(std::move(s));
  return *this;
}

HeadlessInput& HeadlessInput::Move(int x, int y) {
  Step s;
  s.raw = MouseRaw(RawInput::MouseAction::kMove, x, y, 0);
  script_.push_back(std::move(s));
  return *this;
}

HeadlessInput& HeadlessInput::Click(int x, int y, std::uint8_t button) {
  return Press(x, y, button).Release(x, y, button);
}

HeadlessInput& HeadlessInput::Wheel(int x, int y, bool up) {
  Step s;
  s.raw =
      MouseRaw(up ? RawInput::MouseAction::kWheelUp : RawInput::MouseAction::kWheelDown, x, y, 0);
  script_.push_back(std::move(s));
  return *this;
}

// The step keeps only the display's address, so the display must outlive it. The size changes when
// Next delivers the step, not here.
HeadlessInput& HeadlessInput::Resize(HeadlessDisplay& display, int width, int height) {
  Step s;
  s.raw.kind = RawInput::Kind::kResize;
  s.raw.size = TPoint(width, height);
  s.display = &display;
  script_.push_back(std::move(s));
  return *this;
}

HeadlessInput& HeadlessInput::Wait(int ms) {
  Step s;
  s.isWait = true;
  s.waitMs = ms;
  script_.push_back(std::move(s));
  return *this;
}

HeadlessInput& HeadlessInput::Call(std::function<void()> action) {
  Step s;
  s.isAction = true;
  s.action = std::move(action);
  script_.push_back(std::move(s));
  return *this;
}

bool HeadlessInput::Next(RawInput& out, int timeoutMs) {
  // The scripted person acts only while the program waits: nothing is ever "already there"
  // for a peek, so every event comes after the program has drawn and flushed the screen.
  if (timeoutMs == 0) return false;
  for (;;) {
    // An empty script cannot end an unlimited wait (negative time-out), so that throws at once.
    // Limited waits are counted in idleWaits_, which only a delivered event resets.
    if (script_.empty()) {
      // With a limited time-out the caller only polls (a repeat timer, a peek): nothing came.
      // Endless polling (a button held and never released) also means the script is short.
      if (timeoutMs >= 0 && ++idleWaits_ < kMaxIdlePolls) {
        now_ += static_cast<std::uint64_t>(timeoutMs);
        return false;
      }
      throw ScriptExhausted();
    }
    Step& step = script_.front();
    if (step.isWait) {
      // A wait longer than the caller's time-out is partly used up by it.
      if (timeoutMs >= 0 && timeoutMs < step.waitMs) {
        // A wait of 50 polled with 20 leaves 30, then 10; the third call uses up the 10 and goes
        // on to the next step.
        step.waitMs -= timeoutMs;
        now_ += static_cast<std::uint64_t>(timeoutMs);
        return false;
      }
      now_ += static_cast<std::uint64_t>(step.waitMs);
      script_.pop_front();
      continue;
    }
    if (step.isAction) {
      // Moved out and removed before it runs, so the action may itself add steps or call Next
      // without being run twice.
      auto action = std::move(step.action);
      script_.pop_front();
      action();
      continue;
    }
    idleWaits_ = 0;
    out = step.raw;
    // The display takes its new size before the event is handed over, so a program reacting to it
    // already finds the new grid.
    if (step.display != nullptr) step.display->SetSize(out.size.x, out.size.y);
    script_.pop_front();
    // Every event costs one millisecond, so no two carry the same time.
    now_ += 1;
    return true;
  }
}

HeadlessTerminal::HeadlessTerminal(int width, int height, int colors)
    : display(width, height, colors) {
  TScreen::Install(&display, &input);
}

// Runs before the members are destroyed, so TScreen lets go of them while they still exist. A pair
// installed earlier is not restored.
HeadlessTerminal::~HeadlessTerminal() { TScreen::Install(nullptr, nullptr); }

}  // namespace tui
