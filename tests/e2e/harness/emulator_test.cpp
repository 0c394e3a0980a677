// The emulator fed with bytes directly: what the screen tests read back rests on this.

#include "emulator.h"

#include <gtest/gtest.h>

namespace e2e {
namespace {

TEST(E2eHarnessEmulator, PrivateModesAreTrackedAcrossSplitWritesAndLists) {
  Emulator emulator(80, 25, nullptr);
  // The cut falls inside the number 1006. The whole unfinished sequence is held back, so the
  // second Feed scans 1, 1006 and 1000 as one list.
  emulator.Feed("\x1b[?1;10");
  emulator.Feed("06;1000h");
  EXPECT_TRUE(emulator.PrivateMode(1));
  EXPECT_TRUE(emulator.PrivateMode(1006));
  EXPECT_TRUE(emulator.MouseReporting());
  // Here the introducer itself is split over three writes: the remainder grows from the escape to
  // escape-bracket before the question mark makes it a mode sequence.
  emulator.Feed("abc\x1b");
  emulator.Feed("[");
  emulator.Feed("?1000l");
  EXPECT_FALSE(emulator.MouseReporting());
  EXPECT_TRUE(emulator.PrivateMode(1006));
  emulator.Feed("\x1b[?1006;1l\x1b[?1003h");
  EXPECT_FALSE(emulator.PrivateMode(1006));
  EXPECT_FALSE(emulator.PrivateMode(1));
  EXPECT_TRUE(emulator.MouseReporting());
  // Not a private mode sequence: no effect.
  emulator.Feed("\x1b[1003l");
  EXPECT_TRUE(emulator.MouseReporting());
}

TEST(E2eHarnessEmulator, CellsCarryTextColoursAndAttributes) {
  Emulator emulator(80, 25, nullptr);
  // Cursor addresses count from 1, so 3;5 is column 4, row 2 in CellAt. Code 97 is bright white, 8
  // + 7 = 15, and 44 is background 4. The leading 0 in the next colour sequence drops the blink.
  emulator.Feed("\x1b[3;5H\x1b[97;44;5mä\x1b[0;30;47;1m\xe2\x94\x80\x1b[0;7mR\x1b[0m");
  Cell first = emulator.CellAt(4, 2);
  EXPECT_EQ(first.text, "ä");
  EXPECT_EQ(first.fg, 15);
  EXPECT_EQ(first.bg, 4);
  EXPECT_TRUE(first.blink);
  Cell second = emulator.CellAt(5, 2);
  EXPECT_EQ(second.text, "─");
  EXPECT_EQ(second.fg, 0);
  EXPECT_EQ(second.bg, 7);
  EXPECT_TRUE(second.bold);
  EXPECT_FALSE(second.blink);
  EXPECT_TRUE(emulator.CellAt(6, 2).reverse);
  Cell empty = emulator.CellAt(0, 0);
  EXPECT_EQ(empty.text, " ");
  EXPECT_EQ(empty.fg, kDefaultColor);
  EXPECT_EQ(empty.bg, kDefaultColor);
  EXPECT_EQ(emulator.RowText(2).substr(0, 4), "    ");
  // Three characters written from column 4 leave the cursor at 7.
  EXPECT_EQ(emulator.Cursor().column, 7);
  EXPECT_EQ(emulator.Cursor().row, 2);
  // Outside the screen: an empty cell, no crash.
  EXPECT_EQ(emulator.CellAt(80, 0).text, " ");
  EXPECT_EQ(emulator.CellAt(-1, 24).text, " ");
}

TEST(E2eHarnessEmulator, AlternateScreenCursorAndRepliesAreSeen) {
  std::string replies;
  Emulator emulator(80, 25, [&](std::string_view bytes) { replies.append(bytes); });
  emulator.Feed("main");
  // Switches to the alternate screen, hides the cursor and asks for a steady underline. The blank
  // row 0 checked below shows that "main" stayed behind on the main screen.
  emulator.Feed("\x1b[?1049h\x1b[?25l\x1b[4 q");
  EXPECT_TRUE(emulator.AltScreen());
  EXPECT_FALSE(emulator.Cursor().visible);
  EXPECT_EQ(emulator.Cursor().shape, 2);  // underline
  EXPECT_EQ(emulator.RowText(0).substr(0, 4), "    ");
  emulator.Feed("\x1b[6n");  // where is the cursor?
  EXPECT_FALSE(replies.empty());
  emulator.Feed("\x1b[?1049l\x1b[?25h");
  EXPECT_FALSE(emulator.AltScreen());
  EXPECT_TRUE(emulator.Cursor().visible);
  EXPECT_EQ(emulator.RowText(0).substr(0, 4), "main");
}

TEST(E2eHarnessEmulator, ResizeKeepsCellsAndChangesTheSize) {
  Emulator emulator(80, 25, nullptr);
  emulator.Feed("\x1b[1;1Htop");
  emulator.Resize(100, 30);
  EXPECT_EQ(emulator.Columns(), 100);
  EXPECT_EQ(emulator.Rows(), 30);
  // size() counts bytes, which equals the column count here because each cell holds one ASCII
  // character or a space.
  EXPECT_EQ(emulator.RowText(0).size(), 100u);
  EXPECT_EQ(emulator.RowText(0).substr(0, 3), "top");
  // Column 98 is index 97, so "end" fills 97 to 99 and its last letter lands in the corner cell,
  // outside the old 80 by 25 area.
  emulator.Feed("\x1b[30;98Hend");
  EXPECT_EQ(emulator.CellAt(99, 29).text, "d");
}

}  // namespace
}  // namespace e2e
