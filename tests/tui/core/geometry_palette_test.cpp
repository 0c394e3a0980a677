/*
 * Checks rectangle arithmetic, the conversion between view and screen coordinates, and the lookup
 * of colours. A colour index goes through the view's own palette, then through its owner's, and
 * ends in the palette of the application. Which standard palette that is depends on
 * TProgram::AppPalette, which all tests share, so the tests that assign it put apColor back at
 * their end. Palette indices count from 1.
 */
#include <gtest/gtest.h>

#include "support/tui/app_palettes.h"
#include "support/tui/tui_test_app.h"
#include "tui/app/dialog.h"
#include "tui/app/frame.h"
#include "tui/controls/button.h"
#include "tui/controls/label.h"
#include "tui/controls/static_text.h"

namespace tui {

using namespace test_support;
namespace {

TEST(TuiGeometry, RectOperations) {
  struct Case {
    const char* what;
    TRect result;
    TRect expected;
  };
  // Grow moves each side outwards, so (1, 1, 5, 5) grown by (1, 2) becomes (0, -1, 6, 7), and
  // negative amounts shrink. Right and bottom edges lie one past the last cell throughout.
  const Case cases[] = {
      {"move", TRect(1, 2, 5, 6).Move(3, -1), TRect(4, 1, 8, 5)},
      {"grow", TRect(1, 1, 5, 5).Grow(1, 2), TRect(0, -1, 6, 7)},
      {"shrink", TRect(0, 0, 40, 14).Grow(-1, -1), TRect(1, 1, 39, 13)},
      {"intersect", TRect(0, 0, 10, 10).Intersect(TRect(5, 5, 20, 20)), TRect(5, 5, 10, 10)},
      {"union", TRect(0, 0, 2, 2).Union(TRect(5, 1, 6, 8)), TRect(0, 0, 6, 8)},
  };
  for (const auto& c : cases) EXPECT_EQ(c.result, c.expected) << c.what;

  TRect r(0, 0, 80, 25);
  EXPECT_EQ(r.Width(), 80);
  EXPECT_TRUE(r.Contains(TPoint(79, 24)));
  EXPECT_FALSE(r.Contains(TPoint(80, 24))) << "right edge is exclusive";
  EXPECT_FALSE(r.Contains(TPoint(0, 25))) << "bottom edge is exclusive";
  // The common part would run from column 10 to column 10 and so has no width.
  EXPECT_TRUE(TRect(0, 0, 10, 10).Intersect(TRect(10, 0, 20, 10)).IsEmpty())
      << "touching rectangles share no cell";
}

TEST(TuiGeometry, GlobalAndLocalCoordinatesFollowTheOwnerChain) {
  ScriptedTerminal term(80, 25);
  Started<TestApp> app;
  auto* d = TProgram::DeskTop->Insert(std::make_unique<TDialog>(TRect(10, 3, 50, 13), "D"));
  auto* b = d->Insert(std::make_unique<TButton>(TRect(2, 4, 12, 6), "O~K~", cmOK, bfDefault));
  // desktop starts at row 1 of the screen
  EXPECT_EQ(b->MakeGlobal(TPoint(0, 0)), TPoint(12, 8));
  // The way back from the screen: 12 - 10 - 2 = 0 across and 8 - 1 - 3 - 4 = 0 down.
  EXPECT_EQ(b->MakeLocal(TPoint(12, 8)), TPoint(0, 0));
  // The button is 10 by 2 cells, so it covers columns 12 to 21 and rows 8 and 9.
  EXPECT_TRUE(b->MouseInView(TPoint(21, 9)));
  EXPECT_FALSE(b->MouseInView(TPoint(22, 9)));
}

TEST(TuiPalette, StandardPalettesHave127EntriesInEachMode) {
  for (int mode : {apColor, apBlackWhite, apMonochrome}) {
    const TPalette& p = StandardAppPalette(mode);
    EXPECT_EQ(p.Size(), 127u) << "mode " << mode;
    for (std::size_t i = 1; i <= 127; ++i) {
      bool reserved = i == 15 || i == 23 || i == 31 || i == 63 || i == 95 || i == 127;
      // Works in both directions: a reserved entry must be 0, and any other entry must not be.
      EXPECT_EQ(p[i] == 0, reserved) << "mode " << mode << " entry " << i;
    }
  }
  EXPECT_EQ(StandardAppPalette(apColor)[1], 0x71) << "desktop";
  EXPECT_EQ(StandardAppPalette(apColor)[2], 0x70) << "menu text black on light grey";
  EXPECT_EQ(StandardAppPalette(apColor)[4], 0x74) << "menu hot key red";
  EXPECT_EQ(StandardAppPalette(apColor)[5], 0x20) << "selected menu item green";
}

// Pairs a palette mode with the table of expected values kept in the test support. The name goes
// into failure messages.
struct PinnedMode {
  int mode;
  const test_support::AppPaletteTable* table;
  const char* name;
};
const PinnedMode kPinnedModes[] = {
    {apColor, &test_support::kColorAppPalette, "colour"},
    {apBlackWhite, &test_support::kBlackWhiteAppPalette, "black-and-white"},
    {apMonochrome, &test_support::kMonochromeAppPalette, "monochrome"},
};

TEST(TuiPalette, EveryModeHoldsThePinnedEntries) {
  for (const PinnedMode& m : kPinnedModes) {
    const TPalette& p = StandardAppPalette(m.mode);
    // The sizes must agree before the loop runs, since it reads both by the same count. The
    // palette starts at index 1 and the table at 0, hence the i - 1.
    ASSERT_EQ(p.Size(), m.table->size()) << m.name;
    for (std::size_t i = 1; i <= m.table->size(); ++i)
      EXPECT_EQ(p[i], (*m.table)[i - 1]) << m.name << " entry " << i;
  }
}

TEST(TuiPalette, DialogControlsAreDrawnInThePinnedColoursOfEachMode) {
  ScriptedTerminal term(80, 25);
  Started<TestApp> app;
  // A centred 40 x 10 dialog lands at (20, 7); "Go" has the focus, so OK is drawn as a normal
  // button, not as the default one.
  const TPoint origin(20, 7);
  for (const PinnedMode& m : kPinnedModes) {
    // Set before the dialog is built and run, so that it is drawn in the mode under test.
    TProgram::AppPalette = m.mode;
    auto d = std::make_unique<TDialog>(TRect(0, 0, 40, 10), "P");
    d->Options |= ofCentered;
    d->Insert(std::make_unique<TStaticText>(TRect(2, 2, 30, 3), "Text"));
    d->Insert(std::make_unique<TButton>(TRect(2, 6, 12, 8), "~G~o", cmOK, bfNormal));
    d->Insert(std::make_unique<TButton>(TRect(14, 6, 24, 8), "O~K~", cmCancel, bfDefault));
    d->SelectNext(false);
    const auto& pinned = *m.table;
    term.input.Call([&] {
      // The numbers are application entries counted from 1, and the array starts at 0. Entry 37 is
      // entry 6 of the dialog, as 31 + 6 = 37.
      EXPECT_EQ(term.display.Attr(origin.x + 2, origin.y + 2), pinned[37 - 1])
          << m.name << " static text";
      // Offset 3 is the first face column of a button that starts at 2, because column 0 of a
      // button shows the dialog.
      EXPECT_EQ(term.display.Attr(origin.x + 3, origin.y + 6), pinned[43 - 1])
          << m.name << " focused button";
      EXPECT_EQ(term.display.Attr(origin.x + 15, origin.y + 6), pinned[41 - 1])
          << m.name << " normal button";
      // Looks up the column of the hot key letter instead of computing it. The search starts at
      // the left edge of the OK button, so a 'K' further left cannot be taken for it.
      const auto hotKey =
          static_cast<int>(term.display.Text(0, origin.y + 6).find('K', origin.x + 14));
      EXPECT_EQ(term.display.Attr(hotKey, origin.y + 6), pinned[45 - 1])
          << m.name << " button hot key";
    });
    // Closes the dialog after the checks, which leaves the input empty for the next mode.
    term.input.Key(kbEsc);
    app.ExecuteDialog(std::move(d), nullptr);
  }
  // The mode is shared by the whole program, and later tests expect colour.
  TProgram::AppPalette = apColor;
}

TEST(TuiPalette, ControlsInAGreyDialogMapThroughTheOwnerChain) {
  ScriptedTerminal term(80, 25);
  Started<TestApp> app;
  auto* d = TProgram::DeskTop->Insert(std::make_unique<TDialog>(TRect(0, 0, 40, 12), "D"));
  auto* text = d->Insert(std::make_unique<TStaticText>(TRect(2, 2, 30, 3), "x"));
  auto* button = d->Insert(std::make_unique<TButton>(TRect(2, 5, 12, 7), "O~K~", cmOK, bfNormal));
  auto* label = d->Insert(std::make_unique<TLabel>(TRect(2, 4, 20, 5), "~N~ame", button));
  for (int mode : {apColor, apBlackWhite, apMonochrome}) {
    // GetColor looks the entry up at each call, so the views answer for the new mode without being
    // rebuilt.
    TProgram::AppPalette = mode;
    // Within the loop this name hides the application object and means its palette.
    const TPalette& app = StandardAppPalette(mode);
    // dialog index k is application entry 31 + k
    EXPECT_EQ(text->GetColor(1), app[37]) << "static text, mode " << mode;
    EXPECT_EQ(button->GetColor(1), app[41]) << "button normal, mode " << mode;
    // Two indices in one call: the low byte 1 is the text and the high byte 5 the hot key. The two
    // colours come back in the same places.
    EXPECT_EQ(button->GetColor(0x0501), app[41] | (app[45] << 8))
        << "button text and hot key, mode " << mode;
    EXPECT_EQ(label->GetColor(1), app[38]) << "label, mode " << mode;
    EXPECT_EQ(d->Frame->GetColor(3), app[33]) << "active frame, mode " << mode;
  }
  TProgram::AppPalette = apColor;
  EXPECT_EQ(text->GetColor(1), 0x70) << "black on light grey";
  EXPECT_EQ(button->GetColor(1), 0x20) << "black on green";
  EXPECT_EQ(text->GetColor(2), kErrorAttr) << "an index past the view's palette";
}

// The editor's build window: a dialog palette of 34 entries whose last two reach application
// entries 136 and 137, and a text whose three colours map to the owner's 6, 33 and 34.
class LongPaletteApp : public TestApp {
 public:
  const TPalette& GetPalette() const override {
    // The ten values become entries 128 to 137, so 136 is 0x1F and 137 is 0x9F. Being static, the
    // palette is built once and the returned reference stays good.
    static const TPalette p = StandardAppPalette(apColor).Extended(
        {0x37, 0x3F, 0x3A, 0x13, 0x13, 0x30, 0x3E, 0x1E, 0x1F, 0x9F});
    return p;
  }
};
class BuildLikeDialog : public TDialog {
 public:
  using TDialog::TDialog;
  const TPalette& GetPalette() const override {
    // Entries 1 to 32 map to application entries 32 to 63, as in the grey dialog. Entry 33 maps to
    // 136 and entry 34 to 137.
    static const TPalette p = [] {
      std::vector<std::uint8_t> e;
      for (std::uint8_t i = 32; i <= 63; ++i) e.push_back(i);
      e.push_back(136);
      e.push_back(137);
      return TPalette(e);
    }();
    return p;
  }
};
class ThreeColourText : public TStaticText {
 public:
  using TStaticText::TStaticText;
  const TPalette& GetPalette() const override {
    static const TPalette p{6, 33, 34};
    return p;
  }
};

TEST(TuiPalette, AnApplicationCanExtendThePalette) {
  ScriptedTerminal term(80, 25);
  Started<LongPaletteApp> app;
  auto* d = TProgram::DeskTop->Insert(std::make_unique<BuildLikeDialog>(TRect(0, 0, 60, 20), "B"));
  auto* t = d->Insert(std::make_unique<ThreeColourText>(TRect(1, 18, 59, 19), "x"));
  EXPECT_EQ(app.GetPalette().Size(), 137u);
  // The three lookups run 1 to 6 to 37, 2 to 33 to 136, and 3 to 34 to 137.
  EXPECT_EQ(t->GetColor(1), 0x70);
  EXPECT_EQ(t->GetColor(2), 0x1F) << "bright white on blue";
  EXPECT_EQ(t->GetColor(3), 0x9F) << "the same, blinking";
}

TEST(TuiPalette, TheModeFollowsTheColoursOfTheTerminal) {
  struct Case {
    int colors;
    bool refused;  // NO_COLOR
    int mode;
    bool markers;
  };
  // Eight colours are enough for the colour palette (the terminal shows bright as bold);
  // NO_COLOR asks for black and white whatever the terminal can do.
  const Case cases[] = {{256, false, apColor, false},   {16, false, apColor, false},
                        {8, false, apColor, false},     {2, false, apMonochrome, true},
                        {0, false, apMonochrome, true}, {256, true, apBlackWhite, true},
                        {8, true, apBlackWhite, true}};
  for (const auto& c : cases) {
    ScriptedTerminal term(80, 25, c.colors);
    // Has to come before the application starts, because the mode is chosen during the start and
    // checked right after it.
    term.display.RefuseColors(c.refused);
    Started<TestApp> app;
    EXPECT_EQ(TProgram::AppPalette, c.mode) << c.colors << " colours";
    // The markers are on in the two modes without colour, where colour cannot show what is
    // selected.
    EXPECT_EQ(TView::ShowMarkers, c.markers) << c.colors << " colours";
    // Checks that the chosen mode reaches the screen too: row 24 is the status line with entry 2,
    // and row 5 is bare desktop with entry 1.
    term.input.Call([&] {
      EXPECT_EQ(term.display.Attr(0, 24), StandardAppPalette(c.mode)[2])
          << "status line, " << c.colors << " colours";
      EXPECT_EQ(term.display.Attr(0, 5), StandardAppPalette(c.mode)[1])
          << "desktop, " << c.colors << " colours";
    });
    term.input.Key(kbAltX);
    app.Run();
  }
}

}  // namespace
}  // namespace tui
