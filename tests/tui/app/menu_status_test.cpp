/*
 * Drives the menu bar, its drop-down boxes and the status line with scripted keys and clicks, then
 * compares the commands that came out and the characters and colours on a headless screen. A test
 * first queues its input on the terminal. Nothing happens until an event loop runs, and checks
 * queued with Call then run between the inputs, while the menu is still open. Where a test has
 * both, the terminal is made before the application and so outlives it, and its destructor checks
 * that the script was used up. A few tests need no loop and check computed bounds or a direct
 * redraw.
 */
#include <gtest/gtest.h>

#include <functional>

#include "support/tui/tui_test_app.h"
#include "tui/app/dialog.h"
#include "tui/app/menu_box.h"
#include "tui/core/screen.h"

namespace tui {

using namespace test_support;
namespace {

class TuiMenus : public ::testing::Test {
 protected:
  // Must stay declared before app: members are built in this order and destroyed in reverse, and
  // the constructor of Started already makes the views.
  ScriptedTerminal term{80, 25};
  Started<TestApp> app;

  // Runs the script, then quits, and gives the commands that reached the application.
  std::vector<std::uint16_t> Run() {
    // Queued behind the test's own script, so the loop ends once that script is used up. A script
    // must therefore leave the program in a state where Alt+X still quits.
    term.input.Key(kbAltX);
    app.Run();
    return app.commands;  // cmQuit itself ends the program before the application sees it
  }
  // Gives the first open box, or null while no box is open, as when F10 has only activated the
  // bar.
  TMenuBox* Box() const {
    return TProgram::MenuBar->OpenBoxCount() ? TProgram::MenuBar->OpenBox(0) : nullptr;
  }
  // Reads one full row of the open box from the screen. Row 0 of the box is the frame, so item n
  // is on row n + 1; -1 gives the top frame. Separator lines count as items: in the File box 2 is
  // a line, 5 is Exit and 6 the bottom frame. Needs an open box, as Box() is not tested for null
  // here.
  std::string BoxRow(int item) const {
    TMenuBox* b = Box();
    TPoint g = b->MakeGlobal(TPoint(0, 1 + item));
    return term.display.Text(g.x, g.y, b->Size.x);
  }
};

TEST_F(TuiMenus, KeyboardPaths) {
  struct Case {
    const char* what;
    std::function<void(HeadlessInput&)> script;
    std::vector<std::uint16_t> expected;
  };
  // After F10 the first Down only opens the box, on Open. The second goes to Save and the third
  // passes the line to Build. After Alt+F the box is already open on Open, so the first Up wraps
  // to Exit and the second passes the line to Build.
  const Case cases[] = {
      {"F10 then Enter opens the box, Enter chooses the first item",
       [](HeadlessInput& in) { in.Key(kbF10).Key(kbEnter).Key(kbEnter); },
       {cmOpenFile}},
      {"Down moves, skipping the line",
       [](HeadlessInput& in) { in.Key(kbF10).Key(kbDown).Key(kbDown).Key(kbDown).Key(kbEnter); },
       {cmBuild}},
      {"Up from the first item wraps to the last",
       [](HeadlessInput& in) { in.Key(kbAltF).Key(kbUp).Key(kbUp).Key(kbEnter); },
       {cmBuild}},
      {"Alt+hot key opens the title, a hot letter chooses",
       [](HeadlessInput& in) { in.Key(kbAltF).Char('s'); },
       {cmSaveFile}},
      {"Right moves to the next title with its box",
       [](HeadlessInput& in) { in.Key(kbAltF).Key(kbRight).Key(kbEnter); },
       {cmAboutBox}},
      {"Esc closes the box, a second Esc the menu",
       [](HeadlessInput& in) { in.Key(kbAltF).Key(kbEsc).Key(kbEsc); },
       {}},
      {"item keys work with no menu open",
       [](HeadlessInput& in) { in.Key(kbF2).Key(kbF9); },
       {cmSaveFile, cmBuild}},
      {"an item key inside the open menu chooses it",
       [](HeadlessInput& in) { in.Key(kbAltH).Key(kbF2); },
       {cmSaveFile}},
  };
  for (const auto& c : cases) {
    // The cases share one application, and Run returns the whole record, so commands of the
    // previous case would otherwise be counted again.
    app.commands.clear();
    c.script(term.input);
    EXPECT_EQ(Run(), c.expected) << c.what;
    // A box left open would also change the meaning of the next case's keys.
    EXPECT_EQ(TProgram::MenuBar->OpenBoxCount(), 0u) << c.what;
  }
}

// Disabled items can be highlighted (a box opens on its first item even when that one is
// disabled), show their hint in the selected-disabled colour, and cannot be chosen: Enter, a
// click, their key and their hot letter do nothing and leave the menu as it was.
TEST_F(TuiMenus, DisabledItemsAreGreyedReachableAndCannotBeChosen) {
  TView::DisableCommand(cmOpenFile);
  TView::DisableCommand(cmSaveFile);
  auto statusText = [&] { return term.display.Text(0, 24, 30); };
  // Gives 0 when there is no box or no highlighted item, so a check fails with a message instead
  // of following a null pointer.
  auto current = [&] {
    return Box() != nullptr && Box()->Current != nullptr ? Box()->Current->Command : 0;
  };
  // Column 3 holds the first letter of the name, after the blank column, the frame and one more
  // blank. In this menu that is the hot letter for the items tested, so the check also shows that
  // a disabled item loses its red hot letter.
  auto nameAttr = [&](int item) {
    TPoint p = Box()->MakeGlobal(TPoint(3, 1 + item));
    return term.display.Attr(p.x, p.y);
  };
  // The lambdas run later, inside Run() at the end of the test, and capture locals by reference,
  // so those must live until then. A failing ASSERT leaves just its own lambda; the rest of the
  // script goes on.
  term.input.Key(kbAltF).Call([&] {
    ASSERT_NE(Box(), nullptr);
    EXPECT_EQ(current(), cmOpenFile) << "opens on the first item, disabled as it is";
    EXPECT_EQ(nameAttr(0), 0x28) << "selected disabled";
    EXPECT_EQ(nameAttr(1), 0x78) << "greyed";
    // Row 2 is Save and column 12 the F of its "F2": the key text ends at column 13 of the 17 wide
    // box.
    TPoint key = Box()->MakeGlobal(TPoint(12, 2));
    EXPECT_EQ(term.display.Attr(key.x, key.y), 0x78) << "the key text too";
    EXPECT_EQ(statusText(), Cp(" F1 Help │ Opens a file       ")) << "its hint";
  });
  term.input.Key(kbEnter).Call([&] {
    EXPECT_NE(Box(), nullptr) << "Enter on a disabled item keeps the menu open";
    EXPECT_EQ(current(), cmOpenFile);
  });
  term.input.Key(kbDown).Call([&] {
    EXPECT_EQ(current(), cmSaveFile) << "Down stops on a disabled item";
    EXPECT_EQ(nameAttr(1), 0x28);
    EXPECT_EQ(nameAttr(0), 0x78);
  });
  term.input.Key(kbDown).Call([&] { EXPECT_EQ(current(), cmBuild) << "the line is skipped"; });
  term.input.Key(kbHome).Call(
      [&] { EXPECT_EQ(current(), cmOpenFile) << "Home goes to the disabled first item"; });
  term.input.Key(kbEnd).Call([&] { EXPECT_EQ(current(), cmQuit); });
  term.input.Key(kbUp).Call([&] { EXPECT_EQ(current(), cmBuild); });
  term.input.Key(kbUp).Call([&] { EXPECT_EQ(current(), cmSaveFile) << "Up stops on it too"; });
  term.input.Char('s').Call([&] {
    EXPECT_NE(Box(), nullptr) << "the hot letter of a disabled item chooses nothing";
    EXPECT_EQ(current(), cmSaveFile);
  });
  term.input.Key(kbF2).Call([&] { EXPECT_NE(Box(), nullptr) << "nor does its key"; });
  // A click on the disabled "Save" (screen row 3) highlights it and keeps the box.
  term.input.Click(4, 3).Call([&] {
    EXPECT_NE(Box(), nullptr) << "a click on a disabled item keeps the menu open";
    EXPECT_EQ(current(), cmSaveFile);
  });
  term.input.Key(kbEsc).Key(kbEsc);
  term.input.Key(kbF2);  // with no menu open, a disabled item's key does nothing either
  // Alt+F opens on Open, and two Downs pass Save to reach Build. As Build is the single command
  // expected, this also proves that none of the earlier attempts on disabled items sent anything.
  term.input.Key(kbAltF).Key(kbDown).Key(kbDown).Key(kbEnter);
  EXPECT_EQ(Run(), (std::vector<std::uint16_t>{cmBuild}));
}

TEST_F(TuiMenus, EnablingAgainTakesEffectAtTheNextIdle) {
  TView::DisableCommand(cmSaveFile);
  // The first F2 comes while the command is disabled and must leave no trace, so one cmSaveFile is
  // expected, not two. F5 adds no command; it puts one more input between the enabling and the
  // second F2.
  term.input.Key(kbF2).Call([] { TView::EnableCommand(cmSaveFile); }).Key(kbF5).Key(kbF2);
  EXPECT_EQ(Run(), (std::vector<std::uint16_t>{cmSaveFile}));
}

TEST_F(TuiMenus, HighlightedItemGivesTheHelpContextAndTheHint) {
  auto statusText = [&] { return term.display.Text(0, 24, 30); };
  // With no menu open the help context lies in 0 to 4999, which selects the first status
  // definition. Menu contexts start at 5000 and select the second, where F3 and F9 are missing and
  // the hint follows F1.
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
  // The returned commands don't matter here, but the call does: without it none of the queued
  // checks would run.
  Run();
}

TEST_F(TuiMenus, MousePaths) {
  // Titles: " File " on columns 1-6, " Help " on 7-12. The File box lies below, from column 0,
  // its items on columns 2 to 14.
  struct Case {
    const char* what;
    std::function<void(HeadlessInput&)> script;
    std::vector<std::uint16_t> expected;
  };
  // The box starts on screen row 1 with its frame, so Open is on row 2, Save on 3, the line on 4
  // and Build on 5. About is on row 2 of the Help box. In the drags the button stays down from
  // Press to Release, and the item under the release is chosen.
  const Case cases[] = {
      {"click a title, click an item",
       [](HeadlessInput& in) { in.Click(3, 0).Click(4, 3); },
       {cmSaveFile}},
      {"drag from the title to an item",
       [](HeadlessInput& in) { in.Press(3, 0).Move(3, 2).Move(4, 5).Release(4, 5); },
       {cmBuild}},
      {"a click outside closes the menu",
       [](HeadlessInput& in) { in.Click(3, 0).Click(60, 15); },
       {}},
      {"a click on a line keeps the box",
       [](HeadlessInput& in) { in.Click(3, 0).Click(4, 4).Click(4, 2); },
       {cmOpenFile}},
      {"a click on the open title closes it",
       [](HeadlessInput& in) { in.Click(3, 0).Click(3, 0); },
       {}},
      {"dragging across titles switches boxes",
       [](HeadlessInput& in) { in.Press(3, 0).Move(9, 0).Move(9, 2).Release(9, 2); },
       {cmAboutBox}},
  };
  for (const auto& c : cases) {
    app.commands.clear();
    c.script(term.input);
    // Clicks within the double-click time on one cell would count as one double click.
    EXPECT_EQ(Run(), c.expected) << c.what;
    EXPECT_EQ(TProgram::MenuBar->OpenBoxCount(), 0u) << c.what;
  }
}

// A box is as wide as its longest entry needs (name + 6, plus key text + 2), at least 10, and
// starts one column left of its title; its outer columns are blank, the frame inside them.
TEST_F(TuiMenus, BoxLayoutShowsKeyTextsAndLines) {
  term.input.Key(kbAltF).Call([&] {
    // "Open..." 7 + 6 + "F3" 2 + 2 = 17 = "Exit" 4 + 6 + "Alt+X" 5 + 2.
    EXPECT_EQ(Box()->GetBounds(), TRect(0, 1, 17, 9));
    EXPECT_EQ(BoxRow(-1), Cp(" ┌─────────────┐ "));
    EXPECT_EQ(BoxRow(0), Cp(" │ Open...  F3 │ "));
    EXPECT_EQ(BoxRow(2), Cp(" ├─────────────┤ "));
    EXPECT_EQ(BoxRow(5), Cp(" │ Exit  Alt+X │ "));
    EXPECT_EQ(BoxRow(6), Cp(" └─────────────┘ "));
    TPoint open = Box()->MakeGlobal(TPoint(0, 1));
    EXPECT_EQ(term.display.Attr(open.x, open.y), 0x70) << "the outer column in the menu colour";
    EXPECT_EQ(term.display.Attr(open.x + 1, open.y), 0x70) << "the frame";
    // The highlight covers columns 2 to 14, so it includes the blank on either side of the entry
    // but not the frame at 1 and 15.
    EXPECT_EQ(term.display.Attr(open.x + 2, open.y), 0x20) << "selected item green";
    EXPECT_EQ(term.display.Attr(open.x + 3, open.y), 0x24) << "its hot key red on green";
    EXPECT_EQ(term.display.Attr(open.x + 13, open.y), 0x20) << "the key text ends at width - 4";
    EXPECT_EQ(term.display.Attr(open.x + 14, open.y), 0x20);
    EXPECT_EQ(term.display.Attr(open.x + 15, open.y), 0x70);
  });
  term.input.Key(kbRight).Call([&] {
    // " Help " starts at column 7; "About" 5 + 6 = 11.
    EXPECT_EQ(Box()->GetBounds(), TRect(6, 1, 17, 4));
    EXPECT_EQ(BoxRow(0), Cp(" │ About │ "));
  });
  term.input.Key(kbEsc).Key(kbEsc);
  Run();
}

TEST(TuiMenuBox, WidthIsTheLongestEntryAndAtLeastTen) {
  struct Case {
    const char* what;
    std::function<std::unique_ptr<TMenu>()> menu;
    int width;
  };
  const Case cases[] = {
      {"a short name gets the minimum",
       [] { return std::make_unique<TMenu>(NewItem("~A~", "", 0, 100, 0)); }, 10},
      {"name + 6", [] { return std::make_unique<TMenu>(NewItem("~L~ong name", "", 0, 100, 0)); },
       15},
      {"key text + 2 more",
       [] {
         // The width is worked out per entry, not from the longest name plus the longest key text.
         // "Long name" needs 9 + 6 + 2 + 2 = 19 and "X" needs 1 + 6 + 12 + 2 = 21, so 21 wins.
         return std::make_unique<TMenu>(
             NewItem("~L~ong name", "F2", 0, 100, 0, NewItem("~X~", "Ctrl+Alt+Del", 0, 101, 0)));
       },
       21},
  };
  for (const auto& c : cases) {
    auto menu = c.menu();
    TRect r = TMenuBox::BoundsFor(TRect(5, 0, 10, 1), menu.get(), TPoint(80, 25), true);
    EXPECT_EQ(r.Width(), c.width) << c.what;
    EXPECT_EQ(r.a.x, 4) << c.what << ": one column left of the title";
  }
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
        r, NewStatusDef(
               0, 4999,
               NewStatusKey(
                   "~F1~ Hilfe"_cp437, kbF1, cmHelp,
                   NewStatusKey("~F3~ Projekt öffnen"_cp437, kbF3, cmOpenFile,
                                NewStatusKey("~F9~ Projekt erstellen"_cp437, kbF9, cmBuild,
                                             NewStatusKey(blanks, kbAltX, cmQuit,
                                                          NewStatusKey(blanks, kbF10, cmMenu,
                                                                       StdStatusKeys()))))))));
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
  // "F1 Hilfe" has 8 characters and takes 10 columns, 0 to 9; the F3 text has 17 and takes 19, up
  // to 28. The 22 blanks take 24. The ranges run past column 79 because ItemAt goes by the item
  // lengths, not by the screen width.
  const Range ranges[] = {
      {0, 9, cmHelp}, {10, 28, cmOpenFile}, {29, 50, cmBuild}, {51, 74, cmQuit}, {75, 98, cmMenu}};
  for (const auto& r : ranges) {
    for (int x : {r.first, r.last}) {
      ASSERT_NE(s->ItemAt(x), nullptr) << x;
      EXPECT_EQ(s->ItemAt(x)->Command, r.command) << "column " << x;
    }
  }
  EXPECT_EQ(s->ItemAt(99), nullptr) << "items without text take no columns";
  // No event loop runs in this test, so the views are drawn and the screen is flushed by hand
  // before the display is read.
  app.DrawView();
  TScreen::Flush();
  EXPECT_EQ(term.display.Text(0, 24),
            Cp(" F1 Hilfe  F3 Projekt öffnen  F9 Projekt erstellen ") + std::string(29, ' '));
  EXPECT_EQ(term.display.Attr(1, 24), 0x74) << "hot key red";
  EXPECT_EQ(term.display.Attr(4, 24), 0x70);
}

// An item that does not fit whole is not drawn: on narrow screens no stray letters are left
// at the edge (nor after the free-memory display that lies over the line there).
TEST(TuiStatusLine, OnlyItemsThatFitWholeAreDrawn) {
  struct Case {
    int width;
    std::string text;  // UTF-8
  };
  // The first two items end at column 28 and the third at 50. Widths 29 and 51 are thus the
  // narrowest that show two and three items, and 28 is one column too few for the second.
  const Case cases[] = {{40, " F1 Hilfe  F3 Projekt öffnen "},
                        {29, " F1 Hilfe  F3 Projekt öffnen "},
                        {28, " F1 Hilfe  "},
                        {51, " F1 Hilfe  F3 Projekt öffnen  F9 Projekt erstellen "}};
  for (const auto& c : cases) {
    ScriptedTerminal term(c.width, 25);
    Started<EditorLikeApp> app;
    app.DrawView();
    TScreen::Flush();
    // Converted before its size is used: "ö" is two bytes in UTF-8 but one in code page 437, so
    // here the size equals the number of columns and the padding comes out right.
    const std::string expected = Cp(c.text);
    EXPECT_EQ(term.display.Text(0, 24),
              expected + std::string(static_cast<std::size_t>(c.width) - expected.size(), ' '))
        << c.width << " columns";
  }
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
    // Set from inside the script, since the menu is closed again by the time Run returns.
    bool menuRuns = false;
    // Column 79 lies in the second blank item: it opens the menu as F10 does.
    term.input.Click(79, 24).Call(
        [&] { menuRuns = TProgram::MenuBar->TopView() == TProgram::MenuBar; });
    // One Esc is enough, as the menu bar was activated without opening a box.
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
    // Column 31 is the 9 of "F9", part of the hot key text, which would be red (0x74) if the
    // command were enabled.
    EXPECT_EQ(term.display.Attr(31, 24), 0x78) << "F9 item greyed";
    EXPECT_EQ(term.display.Attr(11, 24), 0x74) << "F3 item not";
  });
  // F9 belongs to both the Build menu item and the status item, so the empty record shows that
  // neither of them sends the disabled command.
  term.input.Key(kbF9).Click(35, 24).Key(kbAltX);
  app.Run();
  EXPECT_TRUE(app.commands.empty());
}

TEST(TuiStatusLine, StatusKeysWorkWhileADialogRuns) {
  ScriptedTerminal term(80, 25);
  Started<TestApp> app;
  std::uint16_t seen = 0;
  struct Watch : TView {
    // Has no area, so it shows nothing in the dialog and is there just to receive events. It
    // writes through a pointer because the dialog is handed over to ExecuteDialog, while the
    // result is read after that call.
    explicit Watch(std::uint16_t* s) : TView(TRect(0, 0, 0, 0)), seen(s) {
      Options |= ofPostProcess;
    }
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
  // ExecuteDialog runs the event loop itself, so the script needs no Alt+X: F1 must arrive as
  // cmHelp inside the dialog, and Esc then ends it with cmCancel.
  term.input.Key(kbF1).Key(kbEsc);
  EXPECT_EQ(app.ExecuteDialog(std::move(d), nullptr), cmCancel);
  EXPECT_EQ(seen, cmHelp);
}

}  // namespace
}  // namespace tui
