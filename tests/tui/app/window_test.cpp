/*
 * Drives two overlapping windows on an 80 by 25 scripted terminal with the commands, keys and
 * mouse actions a user has. Where a test needs events, it queues keys, clicks and checks first;
 * they take effect only once the program runs, and a queued check then sees the state left by the
 * events before it. The desktop owns the windows, so the plain pointers go stale when a window
 * closes.
 */
#include "tui/app/window.h"

#include <gtest/gtest.h>

#include "support/tui/tui_test_app.h"
#include "tui/app/frame.h"
#include "tui/core/heap.h"

namespace tui {

using namespace test_support;
namespace {

class TuiWindows : public ::testing::Test {
 protected:
  ScriptedTerminal term{80, 25};
  Started<TestApp> app;
  TWindow* a = nullptr;
  TWindow* b = nullptr;

  void SetUp() override {
    a = TProgram::DeskTop->Insert(std::make_unique<TWindow>(TRect(2, 2, 30, 12), "A", 1));
    b = TProgram::DeskTop->Insert(std::make_unique<TWindow>(TRect(20, 5, 50, 15), "B", 2));
  }
  // Queues Alt+X behind the script and then runs the program, so a test must queue its events
  // before calling this.
  void Quit() {
    term.input.Key(kbAltX);
    app.Run();
  }
};

TEST_F(TuiWindows, TheSelectedWindowIsActiveAndOwnsTheWindowCommands) {
  EXPECT_EQ(TProgram::DeskTop->Current, b);
  EXPECT_TRUE(b->State & sfActive);
  EXPECT_FALSE(a->State & sfActive);
  for (std::uint16_t c : {cmClose, cmZoom, cmResize, cmNext, cmPrev})
    EXPECT_TRUE(TView::CommandEnabled(c)) << c;
  // The enabled commands follow the window that becomes active, so b gives way to a and comes back
  // for its cleared flags to count.
  b->Flags = 0;
  a->Select();
  b->Select();
  EXPECT_FALSE(TView::CommandEnabled(cmClose)) << "a window without the close flag";
  EXPECT_FALSE(TView::CommandEnabled(cmZoom));
  EXPECT_TRUE(TView::CommandEnabled(cmNext));
}

TEST_F(TuiWindows, NextAndPreviousCycleThroughAllWindows) {
  auto* c = TProgram::DeskTop->Insert(std::make_unique<TWindow>(TRect(40, 8, 70, 18), "C", 3));
  std::vector<TView*> seen;
  auto record = [&] { seen.push_back(TProgram::DeskTop->Current); };
  term.input.Key(kbF6).Call(record).Key(kbF6).Call(record).Key(kbF6).Call(record);
  term.input.Key(kbShiftF6).Call(record).Key(kbShiftF6).Call(record).Key(kbShiftF6).Call(record);
  term.input.Key(kbAlt1).Call(record);
  Quit();
  EXPECT_EQ(seen, (std::vector<TView*>{a, b, c, b, a, c, a}));
  EXPECT_EQ(TProgram::DeskTop->Last(), a) << "the selected window lies on top";
}

TEST_F(TuiWindows, TheMouseMovesZoomsAndClosesAWindow) {
  // b's frame is at screen row 6 (desktop row 5), columns 20..49.
  std::size_t before = 0;
  // Dragging 5 left and 3 down takes the origin from (20, 5) to (15, 8), which is screen row 9.
  term.input.Press(35, 6).Move(30, 9).Release(30, 9).Call([&] {
    EXPECT_EQ(b->Origin, TPoint(15, 8)) << "dragged by the title";
    EXPECT_EQ(term.display.Cell(15, 9).ch, 0xC9);
  });
  term.input.Click(15 + b->Frame->ZoomIconX() + 1, 9).Call([&] {
    EXPECT_EQ(b->GetBounds(), TProgram::DeskTop->GetExtent()) << "zoomed";
  });
  term.input.Click(80 - 5 + 1, 1).Call([&] {
    EXPECT_EQ(b->GetBounds(), TRect(15, 8, 45, 18)) << "back to where it was";
    before = HeapUsed();
  });
  // b is stale after this click; of the two subviews left, one is a.
  term.input.Click(15 + TFrame::kCloseIconX + 1, 9).Call([&] {
    EXPECT_EQ(TProgram::DeskTop->Current, a) << "the other window is selected";
    EXPECT_LT(HeapUsed(), before) << "the closed window is disposed";
    EXPECT_EQ(TProgram::DeskTop->SubViewCount(), 2u);
  });
  Quit();
}

TEST_F(TuiWindows, TheKeyboardMovesAndSizesAWindow) {
  // Two steps right and one down give (22, 6, 52, 16); Shift+Right then widens the window by a
  // column, to 53.
  term.input.Key(kbCtrlF5)
      .Key(kbRight)
      .Key(kbRight)
      .Key(kbDown)
      .Key(kbRight, kbShift)
      .Key(kbEnter)
      .Call([&] { EXPECT_EQ(b->GetBounds(), TRect(22, 6, 53, 16)); });
  term.input.Key(kbCtrlF5).Key(kbLeft).Key(kbEsc).Call(
      [&] { EXPECT_EQ(b->GetBounds(), TRect(22, 6, 53, 16)) << "Esc puts it back"; });
  term.input.Key(kbAltF3).Call(
      [&] { EXPECT_EQ(TProgram::DeskTop->Current, a) << "Alt+F3 closed it"; });
  Quit();
}

}  // namespace
}  // namespace tui
