/*
 * Translates between characters, PC scan codes and Alt key codes, and folds hot keys to upper
 * case. A table built at compile time serves ScanCodeOf, GetAltCode takes the letters from it, and
 * GetAltChar inverts GetAltCode by search.
 */
#include "tui/backend/keys.h"

#include <array>
#include <cstddef>

#include "dos/dos_path.h"

namespace tui {
namespace {

// Scan codes of the US layout for the ASCII characters 0x20-0x7E (0 where unknown).
constexpr std::array<std::uint8_t, 95> kAsciiScan = [] {
  // Zero-filled, so a character without an entry reports scan code 0.
  std::array<std::uint8_t, 95> t{};
  auto set = [&t](char c, std::uint8_t scan) { t[static_cast<std::size_t>(c - 0x20)] = scan; };
  const char* row1 = "qwertyuiop";
  const char* row2 = "asdfghjkl";
  const char* row3 = "zxcvbnm";
  // Neighbouring keys have consecutive codes: 'e' is at index 2, hence 0x12. Both cases share the
  // code, as they share the key.
  for (int i = 0; row1[i]; ++i) {
    set(row1[i], static_cast<std::uint8_t>(0x10 + i));
    set(static_cast<char>(row1[i] - 32), static_cast<std::uint8_t>(0x10 + i));
  }
  for (int i = 0; row2[i]; ++i) {
    set(row2[i], static_cast<std::uint8_t>(0x1E + i));
    set(static_cast<char>(row2[i] - 32), static_cast<std::uint8_t>(0x1E + i));
  }
  for (int i = 0; row3[i]; ++i) {
    set(row3[i], static_cast<std::uint8_t>(0x2C + i));
    set(static_cast<char>(row3[i] - 32), static_cast<std::uint8_t>(0x2C + i));
  }
  const char* digits = "1234567890";
  const char* shifted = "!@#$%^&*()";
  for (int i = 0; digits[i]; ++i) {
    set(digits[i], static_cast<std::uint8_t>(0x02 + i));
    set(shifted[i], static_cast<std::uint8_t>(0x02 + i));
  }
  set(' ', 0x39);
  set('-', 0x0C);
  set('_', 0x0C);
  set('=', 0x0D);
  set('+', 0x0D);
  set('[', 0x1A);
  set('{', 0x1A);
  set(']', 0x1B);
  set('}', 0x1B);
  set(';', 0x27);
  set(':', 0x27);
  set('\'', 0x28);
  set('"', 0x28);
  set('`', 0x29);
  set('~', 0x29);
  set('\\', 0x2B);
  set('|', 0x2B);
  set(',', 0x33);
  set('<', 0x33);
  set('.', 0x34);
  set('>', 0x34);
  set('/', 0x35);
  set('?', 0x35);
  return t;
}();

}  // namespace

std::uint8_t ScanCodeOf(char c) {
  // Unsigned, so that bytes from 0x80 up fail the range check instead of turning into negative
  // indices.
  auto u = static_cast<unsigned char>(c);
  if (u < 0x20 || u > 0x7E) return 0;
  return kAsciiScan[u - 0x20];
}

std::uint16_t GetAltCode(char c) {
  c = dos::AsciiUpper(c);
  if (c >= 'A' && c <= 'Z') return static_cast<std::uint16_t>(ScanCodeOf(c) << 8);
  // Alt with a digit has codes of its own, not the scan code from the table: '3' gives 0x7A00, and
  // '0' follows '9' at 0x8100.
  if (c >= '1' && c <= '9') return static_cast<std::uint16_t>((0x78 + (c - '1')) << 8);
  if (c == '0') return 0x8100;
  return 0;
}

char GetAltChar(std::uint16_t keyCode) {
  // Alt codes have a zero low byte; anything else is an ordinary character key.
  if ((keyCode & 0xFF) != 0) return 0;
  for (char c = 'A'; c <= 'Z'; ++c)
    if (GetAltCode(c) == keyCode) return c;
  for (char c = '0'; c <= '9'; ++c)
    if (GetAltCode(c) == keyCode) return c;
  return 0;
}

char HotKeyUpper(char c) {
  auto u = static_cast<unsigned char>(c);
  if (u >= 'a' && u <= 'z') return dos::AsciiUpper(c);
  switch (u) {  // code page 437: ä ö ü
    case 0x84:
      return static_cast<char>(0x8E);
    case 0x94:
      return static_cast<char>(0x99);
    case 0x81:
      return static_cast<char>(0x9A);
    default:
      return c;
  }
}

}  // namespace tui
