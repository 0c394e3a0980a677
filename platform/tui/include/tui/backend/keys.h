// Key codes: the values the PC keyboard BIOS reports, scan code in the high byte and the
// character in the low byte. Extended keys (function keys, cursor keys, Alt combinations) have
// character 0. A key code of the event is always (scanCode << 8) | charCode.
#pragma once

#include <cstdint>

namespace tui {

// Gives names to the 16-bit key codes that events, menu items and status items compare against.
// Modifiers have no bit of their own: Shift, Ctrl and Alt select a different code, so a
// combination is matched as one whole value. Zero is used by no key below, which lets the default
// KeyCode of TMenuItem and TStatusItem mean that no key is assigned.
inline constexpr std::uint16_t kbNoKey = 0x0000;

inline constexpr std::uint16_t kbEsc = 0x011B;
// Carries character 8, as kbCtrlH does; only the scan code (0x0E against 0x23) separates them, so
// compare the whole code where the difference matters.
inline constexpr std::uint16_t kbBack = 0x0E08;
inline constexpr std::uint16_t kbTab = 0x0F09;
// Same scan code as kbTab but character 0, so a test for character 9 misses it.
inline constexpr std::uint16_t kbShiftTab = 0x0F00;
inline constexpr std::uint16_t kbEnter = 0x1C0D;
// Shares scan code 0x1C with kbEnter and differs in the character: 10 instead of 13.
inline constexpr std::uint16_t kbCtrlEnter = 0x1C0A;
inline constexpr std::uint16_t kbSpace = 0x3920;

// F1 to F10 have consecutive scan codes, so Fn is kbF1 + (n - 1) * 0x100: F10 gives 0x3B00 +
// 0x0900 = 0x4400.
inline constexpr std::uint16_t kbF1 = 0x3B00;
inline constexpr std::uint16_t kbF2 = 0x3C00;
inline constexpr std::uint16_t kbF3 = 0x3D00;
inline constexpr std::uint16_t kbF4 = 0x3E00;
inline constexpr std::uint16_t kbF5 = 0x3F00;
inline constexpr std::uint16_t kbF6 = 0x4000;
inline constexpr std::uint16_t kbF7 = 0x4100;
inline constexpr std::uint16_t kbF8 = 0x4200;
inline constexpr std::uint16_t kbF9 = 0x4300;
inline constexpr std::uint16_t kbF10 = 0x4400;
// The run breaks here: continuing the F1 to F10 formula would give 0x4500, so F11 and F12 need
// their own cases.
inline constexpr std::uint16_t kbF11 = 0x8500;
inline constexpr std::uint16_t kbF12 = 0x8600;

// Shift adds 0x19 to the plain scan code for F1 to F10: 0x3B + 0x19 = 0x54.
inline constexpr std::uint16_t kbShiftF1 = 0x5400;
inline constexpr std::uint16_t kbShiftF2 = 0x5500;
inline constexpr std::uint16_t kbShiftF3 = 0x5600;
inline constexpr std::uint16_t kbShiftF4 = 0x5700;
inline constexpr std::uint16_t kbShiftF5 = 0x5800;
inline constexpr std::uint16_t kbShiftF6 = 0x5900;
inline constexpr std::uint16_t kbShiftF7 = 0x5A00;
inline constexpr std::uint16_t kbShiftF8 = 0x5B00;
inline constexpr std::uint16_t kbShiftF9 = 0x5C00;
inline constexpr std::uint16_t kbShiftF10 = 0x5D00;
// For F11 and F12 each modifier row lies 2 scan codes after the one before: F11 is 0x85 plain,
// 0x87 with Shift, 0x89 with Ctrl and 0x8B with Alt.
inline constexpr std::uint16_t kbShiftF11 = 0x8700;
inline constexpr std::uint16_t kbShiftF12 = 0x8800;

// Ctrl adds 0x23 to the plain scan code for F1 to F10: 0x3B + 0x23 = 0x5E.
inline constexpr std::uint16_t kbCtrlF1 = 0x5E00;
inline constexpr std::uint16_t kbCtrlF2 = 0x5F00;
inline constexpr std::uint16_t kbCtrlF3 = 0x6000;
inline constexpr std::uint16_t kbCtrlF4 = 0x6100;
inline constexpr std::uint16_t kbCtrlF5 = 0x6200;
inline constexpr std::uint16_t kbCtrlF6 = 0x6300;
inline constexpr std::uint16_t kbCtrlF7 = 0x6400;
inline constexpr std::uint16_t kbCtrlF8 = 0x6500;
inline constexpr std::uint16_t kbCtrlF9 = 0x6600;
inline constexpr std::uint16_t kbCtrlF10 = 0x6700;
inline constexpr std::uint16_t kbCtrlF11 = 0x8900;
inline constexpr std::uint16_t kbCtrlF12 = 0x8A00;

// Alt adds 0x2D for F1 to F10: 0x3B + 0x2D = 0x68.
inline constexpr std::uint16_t kbAltF1 = 0x6800;
inline constexpr std::uint16_t kbAltF2 = 0x6900;
inline constexpr std::uint16_t kbAltF3 = 0x6A00;
inline constexpr std::uint16_t kbAltF4 = 0x6B00;
inline constexpr std::uint16_t kbAltF5 = 0x6C00;
inline constexpr std::uint16_t kbAltF6 = 0x6D00;
inline constexpr std::uint16_t kbAltF7 = 0x6E00;
inline constexpr std::uint16_t kbAltF8 = 0x6F00;
inline constexpr std::uint16_t kbAltF9 = 0x7000;
inline constexpr std::uint16_t kbAltF10 = 0x7100;
inline constexpr std::uint16_t kbAltF11 = 0x8B00;
inline constexpr std::uint16_t kbAltF12 = 0x8C00;

// The block has gaps at 0x4A, 0x4C and 0x4E, so a range test from kbHome to kbDel also accepts
// codes that are not named here.
inline constexpr std::uint16_t kbHome = 0x4700;
inline constexpr std::uint16_t kbUp = 0x4800;
inline constexpr std::uint16_t kbPgUp = 0x4900;
inline constexpr std::uint16_t kbLeft = 0x4B00;
inline constexpr std::uint16_t kbRight = 0x4D00;
inline constexpr std::uint16_t kbEnd = 0x4F00;
inline constexpr std::uint16_t kbDown = 0x5000;
inline constexpr std::uint16_t kbPgDn = 0x5100;
inline constexpr std::uint16_t kbIns = 0x5200;
inline constexpr std::uint16_t kbDel = 0x5300;

// No fixed offset leads from the plain cursor keys to these: Left goes from 0x4B to 0x73, but
// Right from 0x4D to 0x74. Map them one by one.
inline constexpr std::uint16_t kbCtrlLeft = 0x7300;
inline constexpr std::uint16_t kbCtrlRight = 0x7400;
inline constexpr std::uint16_t kbCtrlEnd = 0x7500;
inline constexpr std::uint16_t kbCtrlPgDn = 0x7600;
inline constexpr std::uint16_t kbCtrlHome = 0x7700;
inline constexpr std::uint16_t kbCtrlPgUp = 0x8400;
inline constexpr std::uint16_t kbCtrlUp = 0x8D00;
inline constexpr std::uint16_t kbCtrlDown = 0x9100;
inline constexpr std::uint16_t kbCtrlIns = 0x9200;
inline constexpr std::uint16_t kbCtrlDel = 0x9300;

// Here the offset is constant: each code is the plain key's plus 0x5000, as in 0x4700 + 0x5000 =
// 0x9700 for Home.
inline constexpr std::uint16_t kbAltHome = 0x9700;
inline constexpr std::uint16_t kbAltUp = 0x9800;
inline constexpr std::uint16_t kbAltPgUp = 0x9900;
inline constexpr std::uint16_t kbAltLeft = 0x9B00;
inline constexpr std::uint16_t kbAltRight = 0x9D00;
inline constexpr std::uint16_t kbAltEnd = 0x9F00;
inline constexpr std::uint16_t kbAltDown = 0xA000;
inline constexpr std::uint16_t kbAltPgDn = 0xA100;
inline constexpr std::uint16_t kbAltIns = 0xA200;
inline constexpr std::uint16_t kbAltDel = 0xA300;

// Alt + letter.
inline constexpr std::uint16_t kbAltQ = 0x1000;
// Scan codes follow key positions, not the alphabet, so a letter's code cannot be computed from
// its distance to A. This row runs from 0x10 (Q) to 0x19 (P).
inline constexpr std::uint16_t kbAltW = 0x1100;
inline constexpr std::uint16_t kbAltE = 0x1200;
inline constexpr std::uint16_t kbAltR = 0x1300;
inline constexpr std::uint16_t kbAltT = 0x1400;
inline constexpr std::uint16_t kbAltY = 0x1500;
inline constexpr std::uint16_t kbAltU = 0x1600;
inline constexpr std::uint16_t kbAltI = 0x1700;
inline constexpr std::uint16_t kbAltO = 0x1800;
inline constexpr std::uint16_t kbAltP = 0x1900;
// The second letter row runs from 0x1E (A) to 0x26 (L).
inline constexpr std::uint16_t kbAltA = 0x1E00;
inline constexpr std::uint16_t kbAltS = 0x1F00;
inline constexpr std::uint16_t kbAltD = 0x2000;
inline constexpr std::uint16_t kbAltF = 0x2100;
inline constexpr std::uint16_t kbAltG = 0x2200;
inline constexpr std::uint16_t kbAltH = 0x2300;
inline constexpr std::uint16_t kbAltJ = 0x2400;
inline constexpr std::uint16_t kbAltK = 0x2500;
inline constexpr std::uint16_t kbAltL = 0x2600;
// The third row runs from 0x2C to 0x32, with Z at the left as on the US layout.
inline constexpr std::uint16_t kbAltZ = 0x2C00;
inline constexpr std::uint16_t kbAltX = 0x2D00;
inline constexpr std::uint16_t kbAltC = 0x2E00;
inline constexpr std::uint16_t kbAltV = 0x2F00;
inline constexpr std::uint16_t kbAltB = 0x3000;
inline constexpr std::uint16_t kbAltN = 0x3100;
inline constexpr std::uint16_t kbAltM = 0x3200;
// Alt + digit (top row) and Alt + minus / equals.
inline constexpr std::uint16_t kbAlt1 = 0x7800;
// Digits 1 to 9 are consecutive: digit d is kbAlt1 + (d - 1) * 0x100.
inline constexpr std::uint16_t kbAlt2 = 0x7900;
inline constexpr std::uint16_t kbAlt3 = 0x7A00;
inline constexpr std::uint16_t kbAlt4 = 0x7B00;
inline constexpr std::uint16_t kbAlt5 = 0x7C00;
inline constexpr std::uint16_t kbAlt6 = 0x7D00;
inline constexpr std::uint16_t kbAlt7 = 0x7E00;
inline constexpr std::uint16_t kbAlt8 = 0x7F00;
// From 0x8000 on the top bit is set, so a key code kept in a signed 16-bit variable would turn
// negative and no longer equal its constant.
inline constexpr std::uint16_t kbAlt9 = 0x8000;
// Zero follows 9, as on the keyboard, so it needs a case of its own in digit arithmetic.
inline constexpr std::uint16_t kbAlt0 = 0x8100;
inline constexpr std::uint16_t kbAltMinus = 0x8200;
inline constexpr std::uint16_t kbAltEqual = 0x8300;

// Ctrl + letter: the letter's scan code with the control character 1 to 26.
inline constexpr std::uint16_t kbCtrlA = 0x1E01;
// The high byte equals that of the Alt code for the same letter, so the value is kbAltB | 2 =
// 0x3002.
inline constexpr std::uint16_t kbCtrlB = 0x3002;
inline constexpr std::uint16_t kbCtrlC = 0x2E03;
inline constexpr std::uint16_t kbCtrlD = 0x2004;
inline constexpr std::uint16_t kbCtrlE = 0x1205;
inline constexpr std::uint16_t kbCtrlF = 0x2106;
inline constexpr std::uint16_t kbCtrlG = 0x2207;
inline constexpr std::uint16_t kbCtrlH = 0x2308;
// Character 9, the same as kbTab; the scan codes 0x17 and 0x0F tell them apart.
inline constexpr std::uint16_t kbCtrlI = 0x1709;
// Character 10, shared with kbCtrlEnter.
inline constexpr std::uint16_t kbCtrlJ = 0x240A;
inline constexpr std::uint16_t kbCtrlK = 0x250B;
inline constexpr std::uint16_t kbCtrlL = 0x260C;
// Character 13, shared with kbEnter, so code that looks only at the character treats both as
// Enter.
inline constexpr std::uint16_t kbCtrlM = 0x320D;
inline constexpr std::uint16_t kbCtrlN = 0x310E;
inline constexpr std::uint16_t kbCtrlO = 0x180F;
inline constexpr std::uint16_t kbCtrlP = 0x1910;
inline constexpr std::uint16_t kbCtrlQ = 0x1011;
inline constexpr std::uint16_t kbCtrlR = 0x1312;
inline constexpr std::uint16_t kbCtrlS = 0x1F13;
inline constexpr std::uint16_t kbCtrlT = 0x1414;
inline constexpr std::uint16_t kbCtrlU = 0x1615;
inline constexpr std::uint16_t kbCtrlV = 0x2F16;
inline constexpr std::uint16_t kbCtrlW = 0x1117;
inline constexpr std::uint16_t kbCtrlX = 0x2D18;
inline constexpr std::uint16_t kbCtrlY = 0x1519;
// Z is letter 26, hence 0x1A, the highest control character in this group; the next one, 0x1B,
// belongs to kbEsc.
inline constexpr std::uint16_t kbCtrlZ = 0x2C1A;

// The Alt key code of a letter or digit (A-Z, a-z, 0-9), 0 for any other character. Used for
// hot keys: "~P~rojekt" answers Alt+P.
std::uint16_t GetAltCode(char c);
// The character of an Alt key code (the upper-case letter or the digit), 0 when it is none.
char GetAltChar(std::uint16_t keyCode);
// The scan code the keyboard gives for an ASCII character on the US layout, 0 when unknown.
std::uint8_t ScanCodeOf(char c);
// Upper case for the hot-key comparison: a-z and the code page 437 umlauts.
char HotKeyUpper(char c);

}  // namespace tui
