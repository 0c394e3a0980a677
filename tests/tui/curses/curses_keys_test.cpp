// Key translation of the curses terminal: its key codes and characters to the keyboard's codes.
#include "curses_keys.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "tui/backend/keys.h"
#include "tui/core/event.h"

namespace tui {
namespace {

TEST(TuiKeys, TerminalKeysBecomeKeyboardCodes) {
  // ncurses numbers its function keys from KEY_F0 = 0410 (octal) upward.
  constexpr int kKeyF0 = 0410;
  struct Case {
    int cursesCode;
    std::uint16_t expected;
  };
  // Codes come in blocks of twelve: 1 to 12 are the plain keys, 13 to 24 Shift, 25 to 36 Ctrl, and
  // Alt starts at 49. So 51 is 48 + 3, Alt+F3, and 58 is 48 + 10, Alt+F10.
  const Case keys[] = {
      {kKeyF0 + 1, kbF1},        {kKeyF0 + 10, kbF10},    {kKeyF0 + 13, kbShiftF1},
      {kKeyF0 + 18, kbShiftF6},  {kKeyF0 + 25, kbCtrlF1}, {kKeyF0 + 29, kbCtrlF5},
      {kKeyF0 + 51, kbAltF3},    {kKeyF0 + 58, kbAltF10}, {kKeyF0 + 11, kbF11},
      {kKeyF0 + 24, kbShiftF12},
  };
  for (const auto& k : keys) {
    RawInput r;
    ASSERT_TRUE(curses_keys::MapKeyCode(k.cursesCode, r)) << k.cursesCode;
    EXPECT_EQ(r.keyCode, k.expected) << "curses key " << k.cursesCode;
    // The scan code repeats the high byte of the key code, so the two fields must agree.
    EXPECT_EQ(r.scanCode, k.expected >> 8);
  }

  struct CharCase {
    std::uint32_t ch;
    bool mapped;
    std::uint16_t expected;
  };
  // The low byte is the character in code page 437, the high byte its scan code: 'a' is 0x61 with
  // scan code 0x1E, hence 0x1E61. The characters above ASCII get scan code 0, as U+00E4 gives
  // 0x0084. The euro sign and U+4E2D have no place in that code page and are refused.
  const CharCase chars[] = {
      {13, true, kbEnter},  {9, true, kbTab},     {127, true, kbBack},  {27, true, kbEsc},
      {1, true, kbCtrlA},   {24, true, kbCtrlX},  {'a', true, 0x1E61},  {'A', true, 0x1E41},
      {' ', true, kbSpace}, {0xE4, true, 0x0084}, {0xDF, true, 0x00E1}, {0x2500, true, 0x00C4},
      {0x20AC, false, 0},   {0x4E2D, false, 0},
  };
  for (const auto& c : chars) {
    RawInput r;
    EXPECT_EQ(curses_keys::MapCharacter(c.ch, r), c.mapped) << "U+" << std::hex << c.ch;
    if (c.mapped) {
      EXPECT_EQ(r.keyCode, c.expected) << "U+" << std::hex << c.ch;
    }
  }

  // A character carries no Shift state, a capital letter neither: Caps Lock gives capitals.
  const std::pair<std::uint32_t, std::uint8_t> shifts[] = {
      {'A', 0}, {'Z', 0}, {'a', 0}, {'1', 0}, {0xC4, 0}};
  for (const auto& [ch, shift] : shifts) {
    RawInput r;
    ASSERT_TRUE(curses_keys::MapCharacter(ch, r));
    EXPECT_EQ(r.shiftState, shift) << "U+" << std::hex << ch;
  }

  // With Alt the case of a letter does not matter: 'x' and 'X' give the same code.
  const CharCase alts[] = {{'x', true, kbAltX},
                           {'X', true, kbAltX},
                           {'p', true, kbAltP},
                           {'1', true, kbAlt1},
                           {'0', true, kbAlt0}};
  for (const auto& c : alts) {
    RawInput r;
    EXPECT_TRUE(curses_keys::MapAltCharacter(c.ch, r));
    EXPECT_EQ(r.keyCode, c.expected) << static_cast<char>(c.ch);
  }
  // AddAlt changes an event that is already mapped, so MapKeyCode has to run first to put F3 into
  // it.
  RawInput f3;
  curses_keys::MapKeyCode(kKeyF0 + 3, f3);
  curses_keys::AddAlt(f3);
  EXPECT_EQ(f3.keyCode, kbAltF3) << "Esc before F3";
}

}  // namespace
}  // namespace tui
