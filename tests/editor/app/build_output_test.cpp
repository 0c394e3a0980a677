// The cursor rules of the confined build output: advance, wrap, new row on carriage return,
// the one-column step of a line feed, scrolling, and the region's own attribute.
#include "editor/app/build_output.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace editor {
namespace {

struct Rect {
  int left, top, right, bottom;
};

struct Expect {
  int x, y;
  std::string text;  // the characters from (x, y) on
};

std::string TextAt(const OutputRegion& r, int x, int y, std::size_t count) {
  std::string s;
  for (std::size_t i = 0; i < count; ++i)
    s += static_cast<char>(r.Cell(x + static_cast<int>(i), y).ch);
  return s;
}

TEST(BuildOutputRegion, CursorRules) {
  struct Case {
    const char* what;
    Rect rect;
    std::string input;
    int column, row;
    std::vector<Expect> cells;
  };
  const Rect build{13, 6, 66, 19};
  const Rect small{2, 1, 5, 3};  // 4 columns, 3 rows
  const std::vector<Case> cases = {
      {"text starts at the top-left corner", build, "ab", 15, 6, {{13, 6, "ab"}}},
      {"CR LF: the next line starts one column right of Left",
       build,
       "ab\r\ncd",
       16,
       7,
       {{13, 6, "ab"}, {14, 7, "cd"}}},
      {"CR alone starts at Left", build, "ab\rcd", 15, 7, {{13, 7, "cd"}}},
      {"LF alone steps one column", build, "ab\ncd", 18, 6, {{13, 6, "ab "}, {16, 6, "cd"}}},
      {"a line wider than the region wraps",
       build,
       std::string(54, 'x') + "yz",
       15,
       7,
       {{13, 6, std::string(54, 'x')}, {13, 7, "yz"}}},
      {"tab to the next stop of eight", build, "a\tb", 22, 6, {{13, 6, "a       b"}}},
      {"bell writes nothing", build, "a\ab", 15, 6, {{13, 6, "ab"}}},
      {"rows below Bottom scroll, the cursor stays on Bottom",
       small,
       "111\r222\r333\r4",
       3,
       3,
       {{2, 1, "222 "}, {2, 2, "333 "}, {2, 3, "4   "}}},
      {"a CR on the last row scrolls a blank row in",
       small,
       "aaa\rbbb\rccc\r",
       2,
       3,
       {{2, 1, "bbb "}, {2, 2, "ccc "}, {2, 3, "    "}}},
      // The write that fills the row already moved the cursor to the next one.
      {"a full row followed by CR leaves an empty row",
       small,
       "abcd\re",
       3,
       3,
       {{2, 1, "abcd"}, {2, 2, "    "}, {2, 3, "e"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    OutputRegion r;
    r.Confine(c.rect.left, c.rect.top, c.rect.right, c.rect.bottom, 0x70);
    r.Put(c.input);
    EXPECT_EQ(r.Column(), c.column);
    EXPECT_EQ(r.Row(), c.row);
    for (const Expect& e : c.cells)
      EXPECT_EQ(TextAt(r, e.x, e.y, e.text.size()), e.text) << "at " << e.x << "," << e.y;
  }
}

TEST(BuildOutputRegion, OwnAttributeAndWhatWasUnderneath) {
  OutputRegion r;
  // 3 x 2 cells that showed something else before.
  const std::vector<tui::TScreenCell> under(6, tui::TScreenCell{'u', 0x4E});
  r.Confine(0, 0, 2, 1, 0x70, under);
  r.Put("ab");
  EXPECT_EQ(r.Cell(0, 0), (tui::TScreenCell{'a', 0x70}));
  EXPECT_EQ(r.Cell(1, 0), (tui::TScreenCell{'b', 0x70}));
  EXPECT_EQ(r.Cell(2, 0), (tui::TScreenCell{'u', 0x4E}));
  EXPECT_EQ(r.Cell(0, 1), (tui::TScreenCell{'u', 0x4E}));
  r.Put("c\rd\r");  // the second CR scrolls: the new bottom row is blank in the region's attribute
  EXPECT_EQ(r.Cell(0, 0), (tui::TScreenCell{'d', 0x70}));
  EXPECT_EQ(r.Cell(2, 1), (tui::TScreenCell{' ', 0x70}));
  // Outside the region nothing is kept.
  EXPECT_EQ(r.Cell(3, 0), tui::TScreenCell{});
}

TEST(BuildOutputRegion, ConfinementResetsTheCursorAndDropsLateOutput) {
  ConfineOutput(10, 5, 20, 8, 0x170);  // only the low byte of each value counts
  ConfinedOutput("abc\r");
  EXPECT_EQ(ConfinedRegion().Row(), 6);
  ConfineOutput(10, 5, 20, 8, 0x70);
  EXPECT_EQ(ConfinedRegion().Column(), 10);
  EXPECT_EQ(ConfinedRegion().Row(), 5);
  ConfinedOutput("x");
  EXPECT_EQ(ConfinedRegion().Cell(10, 5), (tui::TScreenCell{'x', 0x70}));
  ReleaseOutput();
  EXPECT_FALSE(OutputConfined());
  // The cell shows what the screen held there, which an earlier test may have drawn.
  const tui::TScreenCell before = ConfinedRegion().Cell(11, 5);
  ASSERT_NE(before.ch, 'y');
  ConfinedOutput("y");
  EXPECT_EQ(ConfinedRegion().Cell(11, 5), before);
}

}  // namespace
}  // namespace editor
