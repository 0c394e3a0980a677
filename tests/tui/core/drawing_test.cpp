/*
 * Compares what views draw, cell by cell, with the contents of a headless 80 x 25 display. The
 * fixture puts one dialog on the desktop and flushes. Most tests then change a view, call
 * TScreen::Flush and read the display, because drawing shows there after a flush. The cursor test
 * runs the program instead, and its waits for input do the flushing.
 */
#include <gtest/gtest.h>

#include "support/tui/tui_test_app.h"
#include "tui/app/dialog.h"
#include "tui/app/window.h"
#include "tui/controls/button.h"
#include "tui/controls/static_text.h"
#include "tui/core/screen.h"

namespace tui {

using namespace test_support;
namespace {

class TuiDrawing : public ::testing::Test {
 protected:
  ScriptedTerminal term{80, 25};
  Started<TestApp> app;
  TDialog* dialog = nullptr;

  // The desktop takes ownership of the dialog, so the pointer kept here is good until the dialog
  // is deleted from it.
  void SetUp() override {
    app.DrawView();
    dialog = TProgram::DeskTop->Insert(std::make_unique<TDialog>(TRect(10, 4, 40, 12), "Box"));
    TScreen::Flush();
  }
  const HeadlessDisplay& D() const { return term.display; }
};

TEST_F(TuiDrawing, DialogFrameTitleAndCloseIcon) {
  // The dialog lies on screen rows 5..12 (the desktop begins at row 1), columns 10..39.
  EXPECT_EQ(D().Cell(10, 5).ch, 0xC9);
  EXPECT_EQ(D().Cell(39, 5).ch, 0xBB);
  EXPECT_EQ(D().Cell(10, 12).ch, 0xC8);
  EXPECT_EQ(D().Cell(39, 12).ch, 0xBC);
  EXPECT_EQ(D().Text(12, 5, 3), Cp("[■]"));
  // The title with its blanks is 5 wide in a frame of 30, so it starts at (30 - 5) / 2 = 12.
  EXPECT_EQ(D().Text(10, 5, 30).find(" Box "), 12u) << D().Utf8Text(10, 5, 30);
  EXPECT_EQ(D().Attr(20, 8), 0x70) << "interior light grey";
  EXPECT_EQ(D().Attr(10, 5), 0x7F) << "active frame";
}

TEST_F(TuiDrawing, ShadowDarkensWhatLiesBelowAndKeepsItsCharacters) {
  // The shadow is two columns wide beside the dialog and one row high below it. The background
  // character 0xB0 stays and the attribute changes from 0x71 to 0x08.
  for (int y = 6; y <= 12; ++y) {
    for (int x : {40, 41}) {
      EXPECT_EQ(D().Attr(x, y), 0x08) << x << "," << y;
      EXPECT_EQ(D().Cell(x, y).ch, 0xB0) << x << "," << y;
    }
  }
  for (int x = 12; x <= 41; ++x) EXPECT_EQ(D().Attr(x, 13), 0x08) << x;
  EXPECT_EQ(D().Attr(40, 5), 0x71) << "the shadow starts one row down";
  EXPECT_EQ(D().Attr(11, 13), 0x71) << "and two columns in";
}

TEST_F(TuiDrawing, RedrawingALowerViewKeepsTheUpperOneAndItsShadow) {
  TProgram::DeskTop->Background->Pattern = 'x';
  TProgram::DeskTop->Background->DrawView();
  TScreen::Flush();
  EXPECT_EQ(D().Cell(0, 1).ch, 'x');
  EXPECT_EQ(D().Cell(20, 8).ch, ' ') << "covered by the dialog";
  EXPECT_EQ(D().Cell(40, 8).ch, 'x');
  EXPECT_EQ(D().Attr(40, 8), 0x08) << "still in the shadow";
}

TEST_F(TuiDrawing, RemovingTheDialogRestoresTheBackground) {
  TProgram::DeskTop->Delete(dialog);
  TScreen::Flush();
  // The area takes in the shadow as well: columns 40 and 41 and row 13. The assertion stops at the
  // first wrong cell instead of reporting up to 288.
  for (int y = 5; y <= 13; ++y)
    for (int x = 10; x <= 41; ++x)
      ASSERT_EQ(D().Cell(x, y), (TScreenCell{0xB0, 0x71})) << x << "," << y;
}

TEST_F(TuiDrawing, AWindowOnTopHidesTheOneBelow) {
  auto* w = TProgram::DeskTop->Insert(std::make_unique<TWindow>(TRect(20, 6, 50, 16), "Top", 1));
  TScreen::Flush();
  dialog->DrawView();  // the lower one redraws itself
  TScreen::Flush();
  EXPECT_EQ(D().Cell(20, 7).ch, 0xC9) << "top-left corner of the window stays";
  EXPECT_EQ(D().Attr(25, 10), w->GetColor(1)) << "window interior stays";
  EXPECT_EQ(D().Cell(10, 5).ch, 0xDA) << "the passive dialog has a single frame";
}

TEST_F(TuiDrawing, FlushHandsOverOnlyChangedCells) {
  // Starts counting after the flush in SetUp, so the next flush has nothing to hand over.
  term.display.ResetCounters();
  TScreen::Flush();
  EXPECT_EQ(term.display.CellsPut(), 0);
  auto* t = dialog->Insert(std::make_unique<TStaticText>(TRect(2, 2, 7, 3), "Hello"));
  (void)t;
  TScreen::Flush();
  // The five letters replace blanks of the dialog, and no other cell differs.
  EXPECT_EQ(term.display.CellsPut(), 5);
  EXPECT_EQ(D().Text(12, 7, 5), "Hello");
}

class CursorView : public TView {
 public:
  explicit CursorView(const TRect& r) : TView(r) {
    Options |= ofSelectable;
    ShowCursor();
    SetCursor(3, 0);
  }
};

TEST_F(TuiDrawing, CursorFollowsTheFocusedViewAndHidesWhenCovered) {
  auto* v = dialog->Insert(std::make_unique<CursorView>(TRect(2, 2, 20, 3)));
  v->Select();
  term.input.Call([&] {
    EXPECT_EQ(D().Cursor(), CursorShape::kNormal);
    // View, dialog and desktop offsets add up: 3 + 2 + 10 = 15 across and 0 + 2 + 4 + 1 = 7 down.
    EXPECT_EQ(D().CursorPos(), TPoint(15, 7));
    v->BlockCursor();
  });
  term.input.Key(kbF5);  // any key: the next wait flushes again
  term.input.Call([&] {
    EXPECT_EQ(D().Cursor(), CursorShape::kInsert);
    // Covers columns 12 to 29 and rows 6 to 9 of the screen, and so the cursor cell at (15, 7).
    auto over = std::make_unique<TWindow>(TRect(12, 5, 30, 9), "Over", 0);
    over->Options &= ~ofSelectable;  // lies on top without taking the focus
    TProgram::DeskTop->Insert(std::move(over));
  });
  term.input.Key(kbF5);
  term.input.Call([&] {
    EXPECT_EQ(D().Cursor(), CursorShape::kHidden) << "the window on top covers the cursor cell";
  });
  term.input.Key(kbAltX);
  app.Run();
}

}  // namespace
}  // namespace tui
