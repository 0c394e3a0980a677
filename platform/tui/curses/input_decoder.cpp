/*
 * Turns what the terminal library read into RawInput events. DecodeKey yields one key through
 * `out` and uses `pending` only for a second key from the same pair of reads. DecodeMouse appends
 * as many events as the report holds. Neither keeps state between calls, so the caller has to
 * fetch the read behind an Esc and keep the queue.
 */
#include "input_decoder.h"

#include "curses_keys.h"
#include "tui/core/event.h"

namespace tui::input_decoder {

bool DecodeKey(Read first, Read afterEsc, RawInput& out, std::deque<RawInput>& pending,
               bool& unread) {
  unread = false;
  switch (first.kind) {
    case Read::Kind::kNone:
    case Read::Kind::kMouse:
    case Read::Kind::kResize:
      return false;
    case Read::Kind::kKeyCode:
      return curses_keys::MapKeyCode(static_cast<int>(first.value), out);
    case Read::Kind::kChar:
      break;
  }
  // Only an Esc looks at afterEsc; behind another character it would be dropped, so the caller
  // should read ahead only after an Esc.
  if (first.value != 27) return curses_keys::MapCharacter(first.value, out);
  if (afterEsc.kind == Read::Kind::kChar) {
    // Two Esc in a row are two presses of the key, not Alt+Esc: one goes to the queue, the other
    // to `out`.
    if (afterEsc.value == 27) {
      RawInput esc;
      curses_keys::MapCharacter(27, esc);
      pending.push_back(esc);
      return curses_keys::MapCharacter(27, out);
    }
    return curses_keys::MapAltCharacter(afterEsc.value, out);
  }
  if (afterEsc.kind == Read::Kind::kKeyCode) {
    // A terminal that sends Esc before a function key means Alt with it.
    if (!curses_keys::MapKeyCode(static_cast<int>(afterEsc.value), out)) return false;
    curses_keys::AddAlt(out);
    return true;
  }
  // A click or resize right after Esc is read again on its own.
  unread = afterEsc.kind == Read::Kind::kMouse || afterEsc.kind == Read::Kind::kResize;
  return curses_keys::MapCharacter(27, out);
}

void DecodeMouse(const MouseReport& report, std::deque<RawInput>& out) {
  RawInput r;
  r.kind = RawInput::Kind::kMouse;
  r.where = TPoint(report.x, report.y);
  const std::uint32_t b = report.bits;
  if (b & kShiftHeld) r.shiftState |= kbShift;
  if (b & kCtrlHeld) r.shiftState |= kbCtrlShift;
  if (b & kAltHeld) r.shiftState |= kbAltShift;
  struct Map {
    std::uint32_t pressed, released, clicked, doubled, tripled;
    std::uint8_t button;
  };
  const Map maps[] = {{kPressed1, kReleased1, kClicked1, kDoubled1, kTripled1, mbLeftButton},
                      {kPressed2, kReleased2, kClicked2, kDoubled2, kTripled2, mbMiddleButton},
                      {kPressed3, kReleased3, kClicked3, kDoubled3, kTripled3, mbRightButton}};
  bool handled = false;
  auto add = [&](RawInput::MouseAction action) {
    r.action = action;
    out.push_back(r);
    handled = true;
  };
  // A report may carry bits of several buttons; they come out in the order left, middle, right.
  for (const auto& m : maps) {
    r.button = m.button;
    // The highest count wins: a triple click gives three press and release pairs, even with the
    // double bit set too.
    int clicks = (b & m.tripled) ? 3 : (b & m.doubled) ? 2 : (b & m.clicked) ? 1 : 0;
    for (int i = 0; i < clicks; ++i) {
      add(RawInput::MouseAction::kPress);
      add(RawInput::MouseAction::kRelease);
    }
    if (b & m.pressed) add(RawInput::MouseAction::kPress);
    if (b & m.released) add(RawInput::MouseAction::kRelease);
  }
  r.button = 0;
  if (b & kWheelUp) add(RawInput::MouseAction::kWheelUp);
  if (b & kWheelDown) add(RawInput::MouseAction::kWheelDown);
  // Button and wheel events already carry the position, so a move is added only when nothing else
  // came of the report.
  if (!handled && (b & kMoved)) {
    r.action = RawInput::MouseAction::kMove;
    out.push_back(r);
  }
}

}  // namespace tui::input_decoder
