// Turns curses key codes and Unicode characters into RawInput events with PC-style key codes.
// Function and cursor keys go through MapKeyCode, which uses fixed cases first and then a table
// that InitExtendedKeys fills from the running terminal's description; until that has run,
// modified cursor keys found only there stay unknown. Text goes through MapCharacter, and the two
// Alt functions handle keys that arrive with an Esc prefix. The define must precede the curses
// header, which then declares the wide-character functions.
#define NCURSES_WIDECHAR 1
#include "curses_keys.h"

#include <ncursesw/curses.h>

#include <unordered_map>

#include "dos/cp437.h"
#include "tui/backend/keys.h"
#include "tui/core/event.h"

namespace tui::curses_keys {
namespace {

// Keyed by curses code. The library hands out codes for extended capabilities at run time, so they
// cannot be case labels.
std::unordered_map<int, RawInput>& Extended() {
  static std::unordered_map<int, RawInput> table;
  return table;
}

// Splits the code into its halves: 0x1E01 gives scan code 0x1E and character 0x01.
RawInput Key(std::uint16_t keyCode, std::uint8_t shift = 0) {
  RawInput r;
  r.kind = RawInput::Kind::kKey;
  r.keyCode = keyCode;
  r.charCode = static_cast<std::uint8_t>(keyCode & 0xFF);
  r.scanCode = static_cast<std::uint8_t>(keyCode >> 8);
  r.shiftState = shift;
  return r;
}

// Function key n (1-12) in a modifier group: plain, Shift, Ctrl, Alt.
std::uint16_t FKey(int n, int group) {
  static constexpr std::uint16_t kF1to10[4] = {kbF1, kbShiftF1, kbCtrlF1, kbAltF1};
  static constexpr std::uint16_t kF11[4] = {kbF11, kbShiftF11, kbCtrlF11, kbAltF11};
  static constexpr std::uint16_t kF12[4] = {kbF12, kbShiftF12, kbCtrlF12, kbAltF12};
  // F1 to F10 have consecutive scan codes in the high byte, so F5 is the group's F1 code plus
  // 0x400. F11 and F12 break that run and need their own tables.
  if (n <= 10) return static_cast<std::uint16_t>(kF1to10[group] + ((n - 1) << 8));
  return n == 11 ? kF11[group] : kF12[group];
}

// There is no Shift column: a shifted motion uses the plain code with kbShift in the shift state.
struct Motion {
  const char* cap;  // terminfo name without the modifier digit
  std::uint16_t plain, ctrl, alt;
};
constexpr Motion kMotions[] = {
    {"kUP", kbUp, kbCtrlUp, kbAltUp},        {"kDN", kbDown, kbCtrlDown, kbAltDown},
    {"kLFT", kbLeft, kbCtrlLeft, kbAltLeft}, {"kRIT", kbRight, kbCtrlRight, kbAltRight},
    {"kHOM", kbHome, kbCtrlHome, kbAltHome}, {"kEND", kbEnd, kbCtrlEnd, kbAltEnd},
    {"kPRV", kbPgUp, kbCtrlPgUp, kbAltPgUp}, {"kNXT", kbPgDn, kbCtrlPgDn, kbAltPgDn},
    {"kIC", kbIns, kbCtrlIns, kbAltIns},     {"kDC", kbDel, kbCtrlDel, kbAltDel},
};

// Multiplexers (tmux, screen) and some terminals send these forms of Home and End whatever TERM
// names; a description that lacks them would hand their bytes on as Alt+[ and typed digits.
struct FixedKey {
  const char* sequence;
  int code;
};
constexpr FixedKey kVt220Keys[] = {
    {"\033[1~", KEY_HOME}, {"\033[4~", KEY_END}, {"\033[7~", KEY_HOME}, {"\033[8~", KEY_END}};

}  // namespace

void InitExtendedKeys() {
  // A form the description binds already keeps its meaning there (rxvt's Find and Select).
  for (const FixedKey& k : kVt220Keys)
    if (key_defined(k.sequence) == 0) define_key(k.sequence, k.code);
  auto& table = Extended();
  // Codes looked up for an earlier terminal must not survive a new start.
  table.clear();
  // The digit is xterm's modifier: 2 Shift, 3 Alt, 4 Alt+Shift, 5 Ctrl, 6 Ctrl+Shift, 7 Ctrl+Alt.
  for (const Motion& m : kMotions) {
    for (int mod = 2; mod <= 7; ++mod) {
      std::string name = std::string(m.cap) + static_cast<char>('0' + mod);
      char* seq = tigetstr(name.c_str());
      // tigetstr returns null for an absent capability and -1 for a name that is not a string
      // capability.
      if (seq == nullptr || seq == reinterpret_cast<char*>(-1)) continue;
      int code = key_defined(seq);
      // key_defined gives 0 for an unbound sequence and -1 for one that is a prefix of a longer
      // binding; neither is a usable code.
      if (code <= 0) continue;
      bool shift = mod == 2 || mod == 4 || mod == 6;
      bool alt = mod == 3 || mod == 4 || mod == 7;
      bool ctrl = mod >= 5;
      std::uint8_t flags = static_cast<std::uint8_t>(
          (shift ? kbShift : 0) | (alt ? kbAltShift : 0) | (ctrl ? kbCtrlShift : 0));
      // Ctrl wins over Alt when both are held: kLFT7 yields kbCtrlLeft, with both flags still set.
      std::uint16_t kc = ctrl ? m.ctrl : alt ? m.alt : m.plain;
      table[code] = Key(kc, flags);
    }
  }
}

// On false, out is left untouched.
bool MapKeyCode(int code, RawInput& out) {
  if (code >= KEY_F(1) && code <= KEY_F(63)) {
    int n = code - KEY_F(0);
    // Twelve keys per group: KEY_F(29) gives group 2 and key 5, Ctrl+F5. The highest code,
    // KEY_F(63), gives group 5, the last index of the arrays below.
    int group = (n - 1) / 12;  // 0 plain, 1 Shift, 2 Ctrl, 3 Ctrl+Shift, 4 Alt, 5 Alt+Shift
    int key = (n - 1) % 12 + 1;
    // FKey knows four groups, so Ctrl+Shift shares the Ctrl codes and Alt+Shift the Alt codes;
    // only the flags tell them apart.
    static constexpr int kGroup[6] = {0, 1, 2, 2, 3, 3};
    static constexpr std::uint8_t kFlags[6] = {
        0, kbShift, kbCtrlShift, kbCtrlShift | kbShift, kbAltShift, kbAltShift | kbShift};
    out = Key(FKey(key, kGroup[group]), kFlags[group]);
    return true;
  }
  switch (code) {
    case KEY_UP:
      out = Key(kbUp);
      return true;
    case KEY_DOWN:
      out = Key(kbDown);
      return true;
    case KEY_LEFT:
      out = Key(kbLeft);
      return true;
    case KEY_RIGHT:
      out = Key(kbRight);
      return true;
    case KEY_HOME:
    // The keypad's corner keys count as Home, End, PgUp and PgDn.
    case KEY_A1:
    case KEY_FIND:
      out = Key(kbHome);
      return true;
    case KEY_END:
    case KEY_C1:
    case KEY_SELECT:
      out = Key(kbEnd);
      return true;
    case KEY_PPAGE:
    case KEY_A3:
      out = Key(kbPgUp);
      return true;
    case KEY_NPAGE:
    case KEY_C3:
      out = Key(kbPgDn);
      return true;
    case KEY_IC:
      out = Key(kbIns);
      return true;
    case KEY_DC:
      out = Key(kbDel);
      return true;
    case KEY_BACKSPACE:
      out = Key(kbBack);
      return true;
    case KEY_ENTER:
      out = Key(kbEnter);
      return true;
    case KEY_BTAB:
      out = Key(kbShiftTab, kbShift);
      return true;
    // Curses names these two for scrolling, but terminals commonly report Shift+Up and Shift+Down
    // through them.
    case KEY_SR:
      out = Key(kbUp, kbShift);
      return true;
    case KEY_SF:
      out = Key(kbDown, kbShift);
      return true;
    case KEY_SLEFT:
      out = Key(kbLeft, kbShift);
      return true;
    case KEY_SRIGHT:
      out = Key(kbRight, kbShift);
      return true;
    case KEY_SHOME:
      out = Key(kbHome, kbShift);
      return true;
    case KEY_SEND:
      out = Key(kbEnd, kbShift);
      return true;
    case KEY_SPREVIOUS:
      out = Key(kbPgUp, kbShift);
      return true;
    case KEY_SNEXT:
      out = Key(kbPgDn, kbShift);
      return true;
    case KEY_SIC:
      out = Key(kbIns, kbShift);
      return true;
    case KEY_SDC:
      out = Key(kbDel, kbShift);
      return true;
    default:
      break;
  }
  // Looked up last, so the fixed cases above win over the table.
  auto it = Extended().find(code);
  if (it != Extended().end()) {
    out = it->second;
    return true;
  }
  return false;
}

bool MapCharacter(std::uint32_t ch, RawInput& out) {
  // These must come before the Ctrl+letter range: 8, 9, 10 and 13 are also Ctrl+H, I, J and M, and
  // count as the named keys without a Ctrl flag.
  switch (ch) {
    case 13:
    case 10:
      out = Key(kbEnter);
      return true;
    case 9:
      out = Key(kbTab);
      return true;
    case 8:
    case 127:
      out = Key(kbBack);
      return true;
    case 27:
      out = Key(kbEsc);
      return true;
    default:
      break;
  }
  if (ch == 0) return false;
  if (ch <= 26) {
    // Ctrl + letter: the letter's scan code with the control character.
    char letter = static_cast<char>('A' + ch - 1);
    // For 3 the letter is C: its scan code goes in the high byte, 3 in the low byte.
    out = Key(static_cast<std::uint16_t>((ScanCodeOf(letter) << 8) | ch), kbCtrlShift);
    return true;
  }
  // Only 28 to 31 get here; they have no letter, so the scan code stays 0.
  if (ch < 0x20) {
    out = Key(static_cast<std::uint16_t>(ch), kbCtrlShift);
    return true;
  }
  if (ch < 0x7F) {
    auto c = static_cast<char>(ch);
    // A terminal sends no shift state with a character, and a capital letter is no sign of
    // one: Caps Lock gives capitals too.
    out = Key(static_cast<std::uint16_t>((ScanCodeOf(c) << 8) | ch));
    return true;
  }
  // ch is at least 0x80 here, as 127 was taken as Backspace. Only bytes in the upper half are
  // accepted, and they carry scan code 0.
  int b = dos::UnicodeToCp437(static_cast<char32_t>(ch));
  if (b < 0x80) return false;  // no form in code page 437: dropped
  out = Key(static_cast<std::uint16_t>(b));
  return true;
}

bool MapAltCharacter(std::uint32_t ch, RawInput& out) {
  if (ch < 0x80) {
    auto c = static_cast<char>(ch);
    // A zero result means no Alt code, and the search goes on below.
    if (std::uint16_t alt = GetAltCode(c)) {
      out = Key(alt, kbAltShift);
      return true;
    }
    if (c == '-') {
      out = Key(kbAltMinus, kbAltShift);
      return true;
    }
    if (c == '=') {
      out = Key(kbAltEqual, kbAltShift);
      return true;
    }
  }
  // Without an Alt code of its own the key keeps its normal code, and only the flag shows Alt.
  if (!MapCharacter(ch, out)) return false;
  out.shiftState = static_cast<std::uint8_t>(out.shiftState | kbAltShift);
  return true;
}

void AddAlt(RawInput& key) {
  for (int n = 1; n <= 12; ++n) {
    // Group 3 is left out because it is already Alt. Ctrl+F5 becomes the Alt+F5 code and keeps its
    // Ctrl flag.
    for (int g = 0; g < 3; ++g) {
      if (key.keyCode == FKey(n, g)) {
        key = Key(FKey(n, 3), static_cast<std::uint8_t>(key.shiftState | kbAltShift));
        return;
      }
    }
  }
  for (const Motion& m : kMotions) {
    // Only plain motions change code; Ctrl+Left keeps its own and gets just the flag below,
    // matching the precedence in InitExtendedKeys.
    if (key.keyCode == m.plain) {
      key = Key(m.alt, static_cast<std::uint8_t>(key.shiftState | kbAltShift));
      return;
    }
  }
  key.shiftState = static_cast<std::uint8_t>(key.shiftState | kbAltShift);
}

}  // namespace tui::curses_keys
