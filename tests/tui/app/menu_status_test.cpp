#include <gtest/gtest.h>

#include "tui/app/dialog.h"
#include "tui/core/screen.h"
#include "tui_test_app.h"

namespace tui::testing {
namespace {

class TuiMenus : public ::testing::Test {
 protected:
  ScriptedTerminal term{80, 25};
  Started<TestApp> app;

  // Runs the script, then quits, and gives the commands that reached the application.
  std::vector<std::uint16_t> Run() {
    term.input.Key(kbAltX);
    app.Run();
    return app.commands;  // cmQuit itself ends the program before the application sees it
  }
  TMenuBox* Box() const { return TProgram::MenuBar->OpenBoxCount() ? TProgram::MenuBar->OpenBox(0) : nullptr; }
  std::string BoxRow(int item) const {
    TMenuBox* b = Box();
    TPoint g = b->MakeGlobal(TPoint(0, 1 + item));
    return term.display.Text(g.y, g.x, b->Size.x);
  }
};

TEST_F(TuiMenus, KeyboardPaths) {
  struct Case {
    const char* what;
    std::function<void(HeadlessInput&)> script;
    std::vector<std::uint16_t> expected;
  };
  const Case cases[] = {
      {"F10 then Enter opens the box, Enter chooses the first item",
       [](HeadlessInput& in) { in.Key(kbF10).Key(kbEnter).Key(kbEnter); }, {cmOpenFile}},
      {"Down moves, skipping the line", [](HeadlessInput& in) { in.Key(kbF10).Key(kbDown).Key(kbDown).Key(kbDown).Key(kbEnter); }, {cmBuild}},
      {"Up from the first item wraps to the last", [](HeadlessInput& in) { in.Key(kbAltF).Key(kbUp).Key(kbUp).Key(kbEnter); }, {cmBuild}},
      {"Alt+hot key opens the title, a hot letter chooses", [](HeadlessInput& in) { in.Key(kbAltF).Char('s'); }, {cmSaveFile}},
      {"Right moves to the next title with its box", [](HeadlessInput& in) { in.Key(kbAltF).Key(kbRight).Key(kbEnter); }, {cmAboutBox}},
      {"Esc closes the box, a second Esc the menu", [](HeadlessInput& in) { in.Key(kbAltF).Key(kbEsc).Key(kbEsc); }, {}},
      {"item keys work with no menu open", [](HeadlessInput& in) { in.Key(kbF2).Key(kbF9); }, {cmSaveFile, cmBuild}},
      {"an item key inside the open menu chooses it", [](HeadlessInput& in) { in.Key(kbAltH).Key(kbF2); }, {cmSaveFile}},
  };
  for (const auto& c : cases) {
    app.commands.clear();
    c.script(term.input);
    EXPECT_EQ(Run(), c.expected) << c.what;
    EXPECT_EQ(TProgram::MenuBar->OpenBoxCount(), 0u) << c.what;
  }
}

TEST_F(TuiMenus, DisabledItemsAreGreyedSkippedAndTheirKeysDoNothing) {
  TView::DisableCommand(cmSaveFile);
  term.input.Key(kbAltF).Call([&] {
    TMenuBox* b = Box();
    ASSERT_NE(b, nullptr);
    TPoint save = b->MakeGlobal(TPoint(2, 2));
    EXPECT_EQ(term.display.Text(save.y, save.x, 4), "Save");
    EXPECT_EQ(term.display.Attr(save.x, save.y), 0x78) << "greyed";
    EXPECT_EQ(term.display.Attr(save.x + 10, save.y), 0x78) << "the key text too";
  });
  term.input.Key(kbDown).Key(kbEnter);  // Open -> (Save skipped) -> Build
  term.input.Key(kbF2);                 // the disabled item's key
  term.input.Key(kbAltF).Char('s').Key(kbEsc);  // its hot letter
  EXPECT_EQ(Run(), (std::vector<std::uint16_t>{cmBuild}));
}

TEST_F(TuiMenus, EnablingAgainTakesEffectAtTheNextIdle) {
  TView::DisableCommand(cmSaveFile);
  term.input.Key(kbF2).Call([] { TView::EnableCommand(cmSaveFile); }).Key(kbF5).Key(kbF2);
  EXPECT_EQ(Run(), (std::vector<std::uint16_t>{cmSaveFile}));
}

TEST_F(TuiMenus, HighlightedItemGivesTheHelpContextAndTheHint) {
  auto statusText = [&] { return term.display.Text(24, 0, 30); };
  term.input.Call([&] { EXPECT_EQ(statusText(), " F1 Help  F3 Open  F9 Build   "); });
  term.input.Key(kbAltF).Call([&] {
    EXPECT_EQ(app.GetHelpCtx(), hcOpenFile);
    EXPECT_EQ(statusText(), Cp(" F1 Help │ Opens a file       "));
  });
  term.input.Key(kbDown).Call([&] {
    EXPECT_EQ(app.GetHelpCtx(), hcSaveFile);
    EXPECT_EQ(statusText(), Cp(" F1 Help │ Saves it           "));
  });
  term.input.Key(kbRight).Call([&] {
    EXPECT_EQ(app.GetHelpCtx(), hcAboutBox);
    EXPECT_EQ(statusText(), " F1 Help                      ") << "a context without hint";
  });
  term.input.Key(kbEsc).Key(kbEsc).Call([&] {
    EXPECT_EQ(app.GetHelpCtx(), hcNoContext);
    EXPECT_EQ(statusText(), " F1 Help  F3 Open  F9 Build   ");
  });
  Run();
}

TEST_F(TuiMenus, MousePaths) {
  // Titles: " File " on columns 1-6, " Help " on 7-12. The File box lies below, from column 1.
  struct Case {
    const char* what;
    std::function<void(HeadlessInput&)> script;
    std::vector<std::uint16_t> expected;
  };
  const Case cases[] = {
      {"click a title, click an item", [](HeadlessInput& in) { in.Click(3, 0).Click(4, 3); }, {cmSaveFile}},
      {"drag from the title to an item", [](HeadlessInput& in) { in.Press(3, 0).Move(3, 2).Move(4, 5).Release(4, 5); }, {cmBuild}},
      {"a click outside closes the menu", [](HeadlessInput& in) { in.Click(3, 0).Click(60, 15); }, {}},
      {"a click on a line keeps the box", [](HeadlessInput& in) { in.Click(3, 0).Click(4, 4).Click(4, 2); }, {cmOpenFile}},
      {"a click on the open title closes it", [](HeadlessInput& in) { in.Click(3, 0).Click(3, 0); }, {}},
      {"dragging across titles switches boxes", [](HeadlessInput& in) { in.Press(3, 0).Move(9, 0).Move(9, 2).Release(9, 2); }, {cmAboutBox}},
  };
  for (const auto& c : cases) {
    app.commands.clear();
    c.script(term.input);
    // Clicks within the double-click time on one cell would count as one double click.
    EXPECT_EQ(Run(), c.expected) << c.what;
    EXPECT_EQ(TProgram::MenuBar->OpenBoxCount(), 0u) << c.what;
  }
}

TEST_F(TuiMenus, BoxLayoutShowsKeyTextsAndLines) {
  term.input.Key(kbAltF).Call([&] {
    EXPECT_EQ(BoxRow(0), Cp("│ Open...     F3 │"));
    EXPECT_EQ(BoxRow(2), Cp("├────────────────┤"));
    EXPECT_EQ(BoxRow(5), Cp("│ Exit     Alt+X │"));
    TPoint open = Box()->MakeGlobal(TPoint(1, 1));
    EXPECT_EQ(term.display.Attr(open.x, open.y), 0x20) << "selected item green";
    EXPECT_EQ(term.display.Attr(open.x + 1, open.y), 0x24) << "its hot key red on green";
  });
  term.input.Key(kbEsc).Key(kbEsc);
  Run();
}

using namespace dos::literals;

// The editor's status line: three texts, two blank items of 22 blanks, then the standard keys.
class EditorLikeApp : public TestApp {
 public:
  void InitStatusLine() override {
    TRect r = GetExtent();
    r.a.y = r.b.y - 1;
    std::string blanks(22, ' ');
    StatusLine = Insert(std::make_unique<TStatusLine>(
        r, NewStatusDef(0, 4999,
                        NewStatusKey("~F1~ Hilfe"_cp437, kbF1, cmHelp,
                        NewStatusKey("~F3~ Projekt öffnen"_cp437, kbF3, cmOpenFile,
                        NewStatusKey("~F9~ Projekt erstellen"_cp437, kbF9, cmBuild,
                        NewStatusKey(blanks, kbAltX, cmQuit,
                        NewStatusKey(blanks, kbF10, cmMenu, StdStatusKeys()))))))));
  }
};
TEST(TuiStatusLine, ItemsTakeTheirLengthWithoutTildesPlusTwoColumns) {
  ScriptedTerminal term(80, 25);
  Started<EditorLikeApp> app;
  TStatusLine* s = TProgram::StatusLine;
  struct Range {
    int first, last;
    std::uint16_t command;
  };
  const Range ranges[] = {{0, 9, cmHelp}, {10, 28, cmOpenFile}, {29, 50, cmBuild}, {51, 74, cmQuit}, {75, 98, cmMenu}};
  for (const auto& r : ranges) {
    for (int x : {r.first, r.last}) {
      ASSERT_NE(s->ItemAt(x), nullptr) << x;
      EXPECT_EQ(s->ItemAt(x)->Command, r.command) << "column " << x;
    }
  }
  EXPECT_EQ(s->ItemAt(99), nullptr) << "items without text take no columns";
  app.DrawView();
  TScreen::Flush();
  EXPECT_EQ(term.display.Text(24), Cp(" F1 Hilfe  F3 Projekt öffnen  F9 Projekt erstellen ") + std::string(29, ' '));
  EXPECT_EQ(term.display.Attr(1, 24), 0x74) << "hot key red";
  EXPECT_EQ(term.display.Attr(4, 24), 0x70);
}

TEST(TuiStatusLine, ClicksGiveTheItemCommand) {
  {
    ScriptedTerminal term(80, 25);
    Started<EditorLikeApp> app;
    // F1, F9, then the first blank item ends the program as Alt+X does (Run returns).
    term.input.Click(3, 24).Click(40, 24).Click(60, 24);
    app.Run();
    EXPECT_EQ(app.commands, (std::vector<std::uint16_t>{cmHelp, cmBuild}));
    EXPECT_TRUE(term.input.Empty());
  }
  {
    ScriptedTerminal term(80, 25);
    Started<EditorLikeApp> app;
    bool menuRuns = false;
    // Column 79 lies in the second blank item: it opens the menu as F10 does.
    term.input.Click(79, 24).Call([&] { menuRuns = TProgram::MenuBar->TopView() == TProgram::MenuBar; });
    term.input.Key(kbEsc).Key(kbAltX);
    app.Run();
    EXPECT_TRUE(menuRuns);
    EXPECT_TRUE(app.commands.empty());
  }
}

TEST(TuiStatusLine, DisabledCommandsAreGreyedAndTheirKeysPassOn) {
  ScriptedTerminal term(80, 25);
  Started<EditorLikeApp> app;
  TView::DisableCommand(cmBuild);
  term.input.Call([&] {
    EXPECT_EQ(term.display.Attr(31, 24), 0x78) << "F9 item greyed";
    EXPECT_EQ(term.display.Attr(11, 24), 0x74) << "F3 item not";
  });
  term.input.Key(kbF9).Click(35, 24).Key(kbAltX);
  app.Run();
  EXPECT_TRUE(app.commands.empty());
}

TEST(TuiStatusLine, StatusKeysWorkWhileADialogRuns) {
  ScriptedTerminal term(80, 25);
  Started<TestApp> app;
  std::uint16_t seen = 0;
  struct Watch : TView {
    explicit Watch(std::uint16_t* s) : TView(TRect(0, 0, 0, 0)), seen(s) { Options |= ofPostProcess; }
    void HandleEvent(TEvent& e) override {
      if (e.what == evCommand && e.message.command == cmHelp) {
        *seen = cmHelp;
        ClearEvent(e);
      }
    }
    std::uint16_t* seen;
  };
  auto d = std::make_unique<TDialog>(TRect(0, 0, 30, 8), "D");
  d->Insert(std::make_unique<Watch>(&seen));
  term.input.Key(kbF1).Key(kbEsc);
  EXPECT_EQ(app.ExecuteDialog(std::move(d), nullptr), cmCancel);
  EXPECT_EQ(seen, cmHelp);
}

}  // namespace
}  // namespace tui::testing
