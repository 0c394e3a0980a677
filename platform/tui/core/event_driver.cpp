/*
 * Turns raw terminal input into TEvent records, queues them in arrival order and hands them out
 * one at a time. The functions share a single DriverState: Translate fills it, and Get and the key
 * functions take events back out. Key and mouse input becomes queued events, while a resize only
 * raises a flag that the caller checks with ResizePending and clears with TakeResize. While a
 * button is held, Get also makes repeat events of its own, which never pass through the queue.
 */
#include "tui/core/event_driver.h"

#include <algorithm>
#include <deque>

#include "tui/core/screen.h"

namespace tui {
namespace {

struct DriverState {
  std::deque<TEvent> fifo;
  std::uint8_t buttons = 0;
  TPoint where;
  bool resizePending = false;
  std::uint64_t lastPressTime = 0;
  // Matches no cell on the screen, so the very first press cannot pass for the second half of a
  // double click.
  TPoint lastPressWhere{-1, -1};
  std::uint8_t lastPressButton = 0;
  bool lastWasDouble = false;
  std::uint64_t autoNext = 0;
};

DriverState& D() {
  static DriverState state;
  return state;
}

std::uint64_t Now() {
  Input* in = TScreen::GetInput();
  return in ? in->NowMs() : 0;
}

TEvent MouseEvent(std::uint16_t what, const RawInput& raw) {
  TEvent e;
  e.what = what;
  e.mouse.where = raw.where;
  e.mouse.buttons = D().buttons;
  e.mouse.controlKeyState = raw.shiftState;
  return e;
}

void Translate(const RawInput& raw) {
  auto& d = D();
  switch (raw.kind) {
    case RawInput::Kind::kKey: {
      TEvent e;
      e.what = evKeyDown;
      e.keyDown.keyCode = raw.keyCode;
      e.keyDown.charCode = raw.charCode;
      e.keyDown.scanCode = raw.scanCode;
      e.keyDown.controlKeyState = raw.shiftState;
      d.fifo.push_back(e);
      break;
    }
    case RawInput::Kind::kMouse: {
      std::uint64_t now = Now();
      switch (raw.action) {
        case RawInput::MouseAction::kPress: {
          // The bit is set before MouseEvent copies D().buttons, so the event shows the state
          // after the press. The release below clears its bit first for the same reason.
          d.buttons = static_cast<std::uint8_t>(d.buttons | raw.button);
          TEvent e = MouseEvent(evMouseDown, raw);
          // A double click needs the same button on the same cell within kDoubleClickMs of the
          // previous press. The lastWasDouble test keeps a third quick press from counting again:
          // four fast clicks give single, double, single, double.
          bool dbl =
              !d.lastWasDouble && raw.button == d.lastPressButton &&
              raw.where == d.lastPressWhere &&
              now - d.lastPressTime <= static_cast<std::uint64_t>(TEventDriver::kDoubleClickMs);
          e.mouse.doubleClick = dbl;
          if (dbl) e.mouse.eventFlags |= meDoubleClick;
          if (raw.where != d.where) e.mouse.eventFlags |= meMouseMoved;
          d.lastWasDouble = dbl;
          d.lastPressTime = now;
          d.lastPressWhere = raw.where;
          d.lastPressButton = raw.button;
          d.where = raw.where;
          d.autoNext = now + TEventDriver::kRepeatDelayMs;
          d.fifo.push_back(e);
          break;
        }
        case RawInput::MouseAction::kRelease: {
          d.buttons = static_cast<std::uint8_t>(d.buttons & ~raw.button);
          TEvent e = MouseEvent(evMouseUp, raw);
          if (raw.where != d.where) e.mouse.eventFlags |= meMouseMoved;
          d.where = raw.where;
          d.fifo.push_back(e);
          break;
        }
        case RawInput::MouseAction::kMove: {
          // Reports that stay on the same cell are dropped, so a queued move means a new position.
          if (raw.where == d.where) break;
          d.where = raw.where;
          TEvent e = MouseEvent(evMouseMove, raw);
          e.mouse.eventFlags |= meMouseMoved;
          d.fifo.push_back(e);
          break;
        }
        case RawInput::MouseAction::kWheelUp:
        case RawInput::MouseAction::kWheelDown: {
          TEvent e = MouseEvent(evMouseWheel, raw);
          e.mouse.wheel = raw.action == RawInput::MouseAction::kWheelUp ? mwUp : mwDown;
          d.where = raw.where;
          d.fifo.push_back(e);
          break;
        }
      }
      break;
    }
    case RawInput::Kind::kResize:
      // A flag instead of a queued event lets several resizes in a row merge into one.
      d.resizePending = true;
      break;
  }
}

// Takes whatever input is already there, without waiting.
void Pump() {
  Input* in = TScreen::GetInput();
  if (in == nullptr) return;
  RawInput raw;
  while (in->Next(raw, 0)) Translate(raw);
}

}  // namespace

// Waits up to timeoutMs for one event; 0 only polls and a negative value sets no time limit. The
// event comes back empty when time runs out, when there is no input source, or when a resize is
// pending, so the caller has to check ResizePending to tell these apart.
void TEventDriver::Get(TEvent& event, int timeoutMs) {
  auto& d = D();
  event = TEvent{};
  Input* in = TScreen::GetInput();
  std::uint64_t start = Now();
  for (;;) {
    if (!d.fifo.empty()) {
      event = d.fifo.front();
      d.fifo.pop_front();
      return;
    }
    if (d.resizePending || in == nullptr) return;
    std::uint64_t now = Now();
    int wait = timeoutMs;
    if (timeoutMs >= 0) {
      std::uint64_t spent = now - start;
      // A timeout of 0 must get past this test, so that Next is still asked once with a wait of 0.
      if (spent >= static_cast<std::uint64_t>(timeoutMs) && timeoutMs > 0) return;
      wait =
          static_cast<int>(static_cast<std::uint64_t>(timeoutMs) -
                           std::min<std::uint64_t>(spent, static_cast<std::uint64_t>(timeoutMs)));
    }
    // A held button cuts the wait down to the next repeat. With timeoutMs at 500 and autoNext 80
    // ms away, Next gets a wait of 80, and the code below then returns evMouseAuto.
    if (d.buttons != 0) {
      int untilAuto = d.autoNext > now ? static_cast<int>(d.autoNext - now) : 0;
      wait = wait < 0 ? untilAuto : std::min(wait, untilAuto);
    }
    RawInput raw;
    if (in->Next(raw, wait)) {
      Translate(raw);
      continue;
    }
    now = Now();
    if (d.buttons != 0 && now >= d.autoNext) {
      d.autoNext = now + kRepeatIntervalMs;
      event.what = evMouseAuto;
      event.mouse.where = d.where;
      event.mouse.buttons = d.buttons;
      return;
    }
    if (timeoutMs == 0) return;
    if (timeoutMs > 0 && now - start >= static_cast<std::uint64_t>(timeoutMs)) return;
  }
}

bool TEventDriver::ResizePending() { return D().resizePending; }
void TEventDriver::TakeResize() { D().resizePending = false; }

bool TEventDriver::KeyWaiting() {
  Pump();
  for (const auto& e : D().fifo)
    if (e.what == evKeyDown) return true;
  return false;
}

// Takes out the oldest key press and leaves mouse events queued ahead of it where they are, so Get
// still sees those in order.
bool TEventDriver::GetKeyEvent(TEvent& event) {
  Pump();
  auto& fifo = D().fifo;
  for (auto it = fifo.begin(); it != fifo.end(); ++it) {
    if (it->what == evKeyDown) {
      event = *it;
      fifo.erase(it);
      return true;
    }
  }
  event = TEvent{};
  return false;
}

void TEventDriver::FlushKeys() {
  Pump();
  auto& fifo = D().fifo;
  fifo.erase(
      std::remove_if(fifo.begin(), fifo.end(), [](const TEvent& e) { return e.what == evKeyDown; }),
      fifo.end());
}

bool TEventDriver::WaitForInput(int timeoutMs) {
  if (!D().fifo.empty()) return true;
  Input* in = TScreen::GetInput();
  if (in == nullptr) return false;
  RawInput raw;
  if (!in->Next(raw, timeoutMs)) return false;
  Translate(raw);
  return true;
}

std::uint8_t TEventDriver::MouseButtons() { return D().buttons; }
void TEventDriver::SetMouseButtons(std::uint8_t buttons) { D().buttons = buttons; }
TPoint TEventDriver::MouseWhere() { return D().where; }

void TEventDriver::Reset() { D() = DriverState{}; }

}  // namespace tui
