// Input decoding of the terminal as pure functions: what the terminal library read (a
// character, a function-key code, a mouse report) in, key and mouse events out. No curses
// types and no terminal: the tests feed them tables.
#pragma once

#include <cstdint>
#include <deque>

#include "tui/backend/backend.h"

namespace tui::input_decoder {

// One read of the terminal library: nothing, a character (Unicode), a function-key code, or
// the two codes that are no keys: a mouse report waits, the terminal's size changed.
struct Read {
  enum class Kind : std::uint8_t { kNone, kChar, kKeyCode, kMouse, kResize };
  Kind kind = Kind::kNone;
  std::uint32_t value = 0;
  static Read None() { return {}; }
  static Read Char(std::uint32_t ch) { return {Kind::kChar, ch}; }
  static Read KeyCode(std::uint32_t code) { return {Kind::kKeyCode, code}; }
  static Read Mouse() { return {Kind::kMouse, 0}; }
  static Read Resize() { return {Kind::kResize, 0}; }
};

// The key of one read (a character or key code; mouse reports and resizes are the caller's),
// given the read that came right behind an Esc (Read::None when nothing was waiting). Alt+key
// arrives as Esc with the key right behind it; a lone Esc has nothing behind it. Key events go to
// `out`; false when the read means no key (unknown codes). `unread` is set when the read behind the
// Esc is a mouse report or resize, which the caller hands back to the terminal library to be read
// next.
bool DecodeKey(Read first, Read afterEsc, RawInput& out, std::deque<RawInput>& pending,
               bool& unread);

// Buttons and modifiers of one mouse report, as the terminal library merged them.
enum MouseBits : std::uint32_t {
  kPressed1 = 1u << 0,
  kReleased1 = 1u << 1,
  kClicked1 = 1u << 2,
  kDoubled1 = 1u << 3,
  kTripled1 = 1u << 4,
  kPressed2 = 1u << 5,
  kReleased2 = 1u << 6,
  kClicked2 = 1u << 7,
  kDoubled2 = 1u << 8,
  kTripled2 = 1u << 9,
  kPressed3 = 1u << 10,
  kReleased3 = 1u << 11,
  kClicked3 = 1u << 12,
  kDoubled3 = 1u << 13,
  kTripled3 = 1u << 14,
  kWheelUp = 1u << 15,
  kWheelDown = 1u << 16,
  kMoved = 1u << 17,
  kShiftHeld = 1u << 18,
  kCtrlHeld = 1u << 19,
  kAltHeld = 1u << 20,
};

struct MouseReport {
  int x = 0, y = 0;
  std::uint32_t bits = 0;  // MouseBits
};

// The presses, releases, wheel turns and moves of one report, in the order they happened.
// Clicks, double and triple clicks that the library merged are taken apart again into presses
// and releases: the event driver tells double clicks itself.
void DecodeMouse(const MouseReport& report, std::deque<RawInput>& out);

}  // namespace tui::input_decoder
