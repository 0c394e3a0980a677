/*
 * Checks the harness's small conversion helpers on their own, with no terminal or program running.
 * Key names must turn into exact byte sequences or be refused, cell colours must turn into text
 * mode values, and UTF-8 text must be counted in characters.
 */
#include "key_bytes.h"

#include <gtest/gtest.h>

#include "terminal.h"

namespace e2e {
namespace {

struct KeyCase {
  const char* name;
  // Compared as a C string, so a key whose bytes contain a NUL, such as Ctrl+Space, cannot be
  // listed in this form.
  const char* bytes;
};

TEST(E2eHarnessKeyBytes, NamedKeysGiveTheTerminalsBytes) {
  const KeyCase cases[] = {
      {"F1", "\x1bOP"},
      {"F3", "\x1bOR"},
      {"F9", "\x1b[20~"},
      {"F10", "\x1b[21~"},
      {"F12", "\x1b[24~"},
      {"Shift+F1", "\x1b[1;2P"},
      {"Shift+F6", "\x1b[17;2~"},
      {"Ctrl+F1", "\x1b[1;5P"},
      {"Ctrl+F5", "\x1b[15;5~"},
      {"Alt+F3", "\x1b[1;3R"},
      {"Alt+F10", "\x1b[21;3~"},
      {"Enter", "\r"},
      {"Tab", "\t"},
      {"Shift+Tab", "\x1b[Z"},
      {"Up", "\x1bOA"},
      {"Down", "\x1bOB"},
      {"Right", "\x1bOC"},
      {"Left", "\x1bOD"},
      {"Home", "\x1bOH"},
      {"End", "\x1bOF"},
      {"Ins", "\x1b[2~"},
      {"Del", "\x1b[3~"},
      {"PgUp", "\x1b[5~"},
      {"PgDn", "\x1b[6~"},
      {"Backspace", "\x7f"},
      {"Esc", "\x1b"},
      {"Ctrl+C", "\x03"},
      {"Ctrl+y", "\x19"},
      {"Alt+X", "\x1bx"},
      {"Alt+p", "\x1bp"},
      {"Shift+a", "A"},
      {"Ctrl+Up", "\x1b[1;5A"},
      {"Ctrl+Shift+Del", "\x1b[3;6~"},
      {"Alt+Enter", "\x1b\r"},
      {"+", "+"},
      {"Alt++", "\x1b+"},
      {"Space", " "},
  };
  for (const KeyCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::optional<std::string> bytes = KeyBytes(c.name);
    // Stops the test before the empty optional would be dereferenced below.
    ASSERT_TRUE(bytes.has_value());
    EXPECT_EQ(*bytes, c.bytes);
  }
}

TEST(E2eHarnessKeyBytes, UnknownNamesAndImpossibleCombinationsGiveNothing) {
  // "Shift+" fails because a prefix is only taken when something follows it, so the whole text is
  // looked up as a name. "ä" fails because it is two bytes long in UTF-8.
  for (const char* name : {"", "F13", "Shift+", "Ctrl+Tab", "Shift+Enter", "Ctrl+1", "Alt+Esc",
                           "Hyper+A", "Enterr", "ä"}) {
    SCOPED_TRACE(name);
    EXPECT_FALSE(KeyBytes(name).has_value());
  }
}

TEST(E2eHarnessColors, AnsiIndicesMapToTextModeColours) {
  // ANSI: 0 black 1 red 2 green 3 yellow 4 blue 5 magenta 6 cyan 7 white, +8 bright.
  const int expected[16] = {0, 4, 2, 6, 1, 5, 3, 7, 8, 12, 10, 14, 9, 13, 11, 15};
  // The two orders swap the red and blue bits and keep the bright bit: 1 becomes 4, 3 becomes 6,
  // and 9 becomes 12.
  for (int ansi = 0; ansi < 16; ++ansi) EXPECT_EQ(TextModeColor(ansi), expected[ansi]) << ansi;
  EXPECT_EQ(TextModeColor(kDefaultColor), -1);
  EXPECT_EQ(TextModeColor(16), -1);
}

TEST(E2eHarnessColors, AttributeNeedsTextModeColours) {
  Cell cell;
  cell.fg = 15;
  cell.bg = 4;
  cell.blink = true;
  // Blink gives 0x80, ANSI blue 4 becomes 1 in the background bits for 0x10, and white 15 fills
  // the low four bits: 0x9F.
  EXPECT_EQ(TextModeAttribute(cell), std::optional<unsigned char>(0x9F));
  cell.blink = false;
  cell.fg = 0;
  cell.bg = 7;
  EXPECT_EQ(TextModeAttribute(cell), std::optional<unsigned char>(0x70));
  cell.bg = kDefaultColor;
  EXPECT_FALSE(TextModeAttribute(cell).has_value());
  cell.bg = 12;  // a bright background has no place in the attribute byte
  EXPECT_FALSE(TextModeAttribute(cell).has_value());
}

}  // namespace
}  // namespace e2e

namespace e2e {
namespace {

TEST(E2eHarnessText, Utf8CellsCountsCharactersNotBytes) {
  EXPECT_EQ(Utf8Cells(""), 0u);
  EXPECT_EQ(Utf8Cells("abc"), 3u);
  // Five characters in nine bytes, as each of the four non-ASCII letters takes two.
  EXPECT_EQ(Utf8Cells("äöü ß"), 5u);
  EXPECT_EQ(Utf8Cells("░▒▓"), 3u);
  EXPECT_EQ(Utf8Cells("\xe2\x94"), 1u);  // a cut-off sequence still counts once
}

}  // namespace
}  // namespace e2e
