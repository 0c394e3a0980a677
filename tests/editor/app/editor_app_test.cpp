/*
 * Checks the editor's application frame: menus, status line, palette, event filtering, idle work
 * and shutdown. Most tests build a TEditorApp, feed it events through PutEvent and GetEvent or
 * call HandleEvent and Idle directly, and then look at the public state. The status line and
 * palette tests need no application and work on the objects alone. ScriptPath and ProjectOpen are
 * globals shared with the application: a test sets them after construction, and Idle or a command
 * then acts on them. Expected texts are compared in code page 437, the encoding the program
 * displays.
 */
#include "editor/app/editor_app.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "dos/cp437.h"
#include "editor/app/editor_commands.h"
#include "editor/app/editor_status_line.h"
#include "editor/app/free_mem_view.h"
#include "editor/app/project_state.h"
#include "support/editor/app_test_support.h"
#include "support/tui/app_palettes.h"
#include "support/tui/event_builders.h"
#include "tui/app/menu_bar.h"
#include "tui/app/menu_box.h"
#include "tui/app/menu_view.h"
#include "tui/app/status_line.h"
#include "tui/backend/keys.h"
#include "tui/core/heap.h"

namespace editor {

using namespace test_support;
namespace {

using namespace dos::literals;
using test_support::CommandEvent;
using test_support::EditorAppTest;
using test_support::MouseDownEvent;

// One menu item copied out as plain values, so that a whole menu can be compared with a table.
struct ItemRow {
  std::string name;
  std::string param;
  std::uint16_t keyCode;
  std::uint16_t command;
  std::uint16_t helpCtx;
};

// Follows the Next chain of a single level. Submenus are not entered; the caller passes each one
// separately. The menu must not be null, but it may be empty.
std::vector<ItemRow> Rows(tui::TMenu* menu) {
  std::vector<ItemRow> rows;
  for (tui::TMenuItem* p = menu->Items.get(); p != nullptr; p = p->Next.get())
    rows.push_back({p->Name, p->Param, p->KeyCode, p->Command, p->HelpCtx});
  return rows;
}

// The size check comes first because a failed ASSERT leaves this function, which keeps the loop
// from reading past the shorter list. It does not end the calling test.
void ExpectRows(const std::vector<ItemRow>& actual, const std::vector<ItemRow>& expected) {
  ASSERT_EQ(actual.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    // Names are converted to UTF-8 only for this trace, so umlauts stay readable in the log; the
    // comparison uses the raw bytes.
    SCOPED_TRACE("item " + std::to_string(i) + " " + dos::Cp437ToUtf8(expected[i].name));
    EXPECT_EQ(actual[i].name, expected[i].name);
    EXPECT_EQ(actual[i].param, expected[i].param);
    EXPECT_EQ(actual[i].keyCode, expected[i].keyCode);
    EXPECT_EQ(actual[i].command, expected[i].command);
    EXPECT_EQ(actual[i].helpCtx, expected[i].helpCtx);
  }
}

using EditorAppMenus = EditorAppTest;

TEST_F(EditorAppMenus, BarHoldsBothMenusWithEveryItem) {
  TEditorApp app;
  tui::TMenu* bar = tui::TProgram::MenuBar->Menu;
  std::vector<ItemRow> titles = Rows(bar);
  // Must hold before titles[1] and, further down, Items->Next are used.
  ASSERT_EQ(titles.size(), 2u);
  EXPECT_EQ(titles[0].name, "~P~rojekt");
  EXPECT_EQ(titles[0].helpCtx, hcProjectMenu);
  EXPECT_EQ(titles[1].name, "~H~ilfe");
  EXPECT_EQ(titles[1].helpCtx, hcHelpMenu);

  // Items is the first title and its Next the second. Separator lines come out as rows with empty
  // texts and zeros, so their positions are checked too.
  ExpectRows(Rows(bar->Items->SubMenu.get()),
             {{"~P~rojekt erstellen", "F9", tui::kbF9, cmBuildProject, hcBuildProject},
              {"", "", 0, 0, 0},
              {"~N~eues Projekt...", "", 0, cmNewProject, hcNewProject},
              {dos::LiteralString("Projekt ö~f~fnen..."_cp437), "F3", tui::kbF3, cmOpenProject,
               hcOpenProject},
              {"Projekt ~b~earbeiten...", "", 0, cmEditProject, hcEditProject},
              {dos::LiteralString("Projekt ~s~chließen"_cp437), "Alt+F3", tui::kbAltF3,
               cmCloseProject, hcCloseProject},
              {"", "", 0, 0, 0},
              {"~B~eenden", "Alt+X", tui::kbAltX, tui::cmQuit, hcQuit}});
  ExpectRows(Rows(bar->Items->Next->SubMenu.get()),
             {{"Inh~a~lt", "", 0, cmHelpContents, hcHelpContents},
              {"I~n~dex", "Umschalt+F1", tui::kbShiftF1, cmHelpIndex, hcHelpIndex},
              {"", "", 0, 0, 0},
              {"~I~nfo ...", "", 0, cmAbout, hcAbout}});
}

TEST_F(EditorAppMenus, UpdateProjectMenuLabelsTheEditItemOnly) {
  TEditorApp app;
  tui::TMenu* bar = tui::TProgram::MenuBar->Menu;
  tui::TMenuItem* edit = tui::FindMenuItem(bar->Items->SubMenu.get(), "Projekt ~b~earbeiten...");
  ASSERT_NE(edit, nullptr);
  // The label is the bare file name in capitals: c:\work\test.sct gives TEST.SCT. An empty path,
  // as below, takes the label away again.
  app.UpdateProjectMenu(R"(c:\work\test.sct)");
  EXPECT_EQ(edit->Param, "TEST.SCT");
  app.UpdateProjectMenu("");
  EXPECT_EQ(edit->Param, "");
  // Nothing else got a key text.
  EXPECT_EQ(bar->Items->SubMenu->Items->Param, "F9");
}

TEST(EditorUpdateProjectMenu, MissingItemsChangeNothing) {
  // A title or item whose text differs, even only in case, is not the one to label.
  auto menu = std::make_unique<tui::TMenu>(tui::NewSubMenu(
      "~p~rojekt", 0, tui::NewItem("Projekt ~b~earbeiten...", "", 0, 1, 0),
      tui::NewSubMenu("~P~rojekt", 0, tui::NewItem("Projekt ~B~earbeiten...", "", 0, 1, 0))));
  // Each menu fails at a different level: the first has the right item under a wrong title, the
  // second the right title over a wrong item. Title and item must both match before anything is
  // labelled.
  UpdateProjectMenu(menu.get(), R"(C:\A.SCT)");
  EXPECT_EQ(menu->Items->SubMenu->Items->Param, "");
  EXPECT_EQ(menu->Items->Next->SubMenu->Items->Param, "");
  UpdateProjectMenu(nullptr, R"(C:\A.SCT)");  // no menu bar at all: nothing to do
}

TEST(EditorStatusHints, EveryContextHasItsHint) {
  TEditorStatusLine line(tui::TRect(0, 24, 80, 25), EditorStatusDefs());
  struct HintCase {
    std::uint16_t context;
    std::string hint;
  };
  // The context numbers are written out instead of using the hc constants, so renumbering a
  // constant does not silently shift the expectation as well.
  const std::vector<HintCase> cases = {
      {5000, dos::LiteralString("Erstellen, Löschen, ... von Zelmo-Dateien"_cp437)},
      {5001, "Erzeugt mit einem Zelmo-Skript eine Zelmo-Datei"},
      {5002, "Erstelle neues Zelmo-Skript"},
      {5004, dos::LiteralString("Öffne bestehendes Zelmo-Skript"_cp437)},
      {5005, "Editiere aktuelles Zelmo-Skript"},
      {5006, dos::LiteralString("Schließe aktuelles Zelmo-Skript"_cp437)},
      {5007, "Zelmo Editor verlassen"},
      {5009, "Online-Hilfe aufrufen"},
      {5010, dos::LiteralString("Inhaltsverzeichnis für Online-Hilfe anzeigen"_cp437)},
      {5011, dos::LiteralString("Index für Online-Hilfe anzeigen"_cp437)},
      {5012, "Version und Copyright anzeigen"},
      // No hint: no context, the gaps, the help topics, anything else.
      {0, ""},
      {5003, ""},
      {5008, ""},
      {5013, ""},
      {5014, ""},
      {4999, ""},
      {65535, ""}};
  for (const HintCase& c : cases)
    EXPECT_EQ(line.Hint(c.context), c.hint) << "context " << c.context;
}

// Columns of the plain line: each item is its text without tildes plus two.
TEST(EditorStatusItems, ClickAreasOfThePlainLine) {
  // "F1 Hilfe" has 8 characters plus 2, giving columns 0 to 9. "F3 Projekt öffnen" has 17 plus 2,
  // giving 10 to 28, which holds only if the ö counts as one character. "F9 Projekt erstellen"
  // ends at 50. The first blank item takes 22 plus 2, up to 74, and the second is cut off at the
  // right edge, column 79.
  TEditorStatusLine line(tui::TRect(0, 24, 80, 25), EditorStatusDefs());
  line.Update();  // picks the definition of context 0
  struct Area {
    int from, to;
    std::uint16_t command;
  };
  for (const Area& a : std::vector<Area>{{0, 9, tui::cmHelp},
                                         {10, 28, cmOpenProject},
                                         {29, 50, cmBuildProject},
                                         {51, 74, tui::cmQuit},
                                         {75, 79, tui::cmMenu}}) {
    for (int x = a.from; x <= a.to; ++x) {
      tui::TStatusItem* item = line.ItemAt(x);
      ASSERT_NE(item, nullptr) << "column " << x;
      EXPECT_EQ(item->Command, a.command) << "column " << x;
    }
  }
}

TEST(EditorStatusItems, KeysOfBothDefinitions) {
  std::unique_ptr<tui::TStatusDef> defs = EditorStatusDefs();
  ASSERT_NE(defs, nullptr);
  // The two ranges meet at 4999 and 5000 and together cover every 16-bit context, so there is a
  // definition for each one.
  EXPECT_EQ(defs->Min, 0);
  EXPECT_EQ(defs->Max, 4999);
  ASSERT_NE(defs->Next, nullptr);
  EXPECT_EQ(defs->Next->Min, 5000);
  EXPECT_EQ(defs->Next->Max, 65535);
  EXPECT_EQ(defs->Next->Next, nullptr);

  struct Key {
    std::string text;
    std::uint16_t keyCode, command;
  };
  // Flattens the item chain of one definition and keeps its order.
  auto keys = [](const tui::TStatusDef& d) {
    std::vector<Key> out;
    for (tui::TStatusItem* p = d.Items.get(); p != nullptr; p = p->Next.get())
      out.push_back({p->Text, p->KeyCode, p->Command});
    return out;
  };
  // Items without text: they bind a key but take up no columns in the line. Both definitions end
  // with this same set.
  const std::vector<Key> standard = {
      {"", tui::kbAltX, tui::cmQuit},     {"", tui::kbF10, tui::cmMenu},
      {"", tui::kbAltF3, tui::cmClose},   {"", tui::kbF5, tui::cmZoom},
      {"", tui::kbCtrlF5, tui::cmResize}, {"", tui::kbF6, tui::cmNext},
      {"", tui::kbShiftF6, tui::cmPrev}};
  const std::string openText = dos::LiteralString("~F3~ Projekt öffnen"_cp437);
  // The last two entries consist of 22 blanks: nothing to read, but they occupy columns and so can
  // be clicked. Alt+X therefore appears twice in this definition, once here and once in the
  // standard set, with the same command.
  std::vector<Key> plain = {{"~F1~ Hilfe", tui::kbF1, tui::cmHelp},
                            {openText, tui::kbF3, cmOpenProject},
                            {"~F9~ Projekt erstellen", tui::kbF9, cmBuildProject},
                            {std::string(22, ' '), tui::kbAltX, tui::cmQuit},
                            {std::string(22, ' '), tui::kbF10, tui::cmMenu}};
  plain.insert(plain.end(), standard.begin(), standard.end());
  std::vector<Key> menu = {{"~F1~ Hilfe", tui::kbF1, tui::cmHelp}};
  menu.insert(menu.end(), standard.begin(), standard.end());

  for (auto [def, expected] : {std::pair{defs.get(), &plain}, std::pair{defs->Next.get(), &menu}}) {
    std::vector<Key> actual = keys(*def);
    ASSERT_EQ(actual.size(), expected->size());
    for (std::size_t i = 0; i < actual.size(); ++i) {
      EXPECT_EQ(actual[i].text, (*expected)[i].text) << i;
      EXPECT_EQ(actual[i].keyCode, (*expected)[i].keyCode) << i;
      EXPECT_EQ(actual[i].command, (*expected)[i].command) << i;
    }
  }
}

TEST(EditorPalette, StandardEntriesThenHelpAndBuildWindow) {
  struct ModeCase {
    int mode;
    const test_support::AppPaletteTable* standard;  // pinned, not the framework's own table
    std::vector<std::uint8_t> extra;
  };
  for (const ModeCase& c :
       std::vector<ModeCase>{{tui::apColor,
                              &test_support::kColorAppPalette,
                              {0x37, 0x3F, 0x3A, 0x13, 0x13, 0x30, 0x3E, 0x1E, 0x1F, 0x9F}},
                             {tui::apBlackWhite,
                              &test_support::kBlackWhiteAppPalette,
                              {0x07, 0x0F, 0x07, 0x70, 0x70, 0x07, 0x0F, 0x70, 0x1F, 0x9F}},
                             {tui::apMonochrome,
                              &test_support::kMonochromeAppPalette,
                              {0x07, 0x0F, 0x07, 0x70, 0x70, 0x07, 0x0F, 0x70, 0x1F, 0x9F}}}) {
    SCOPED_TRACE("mode " + std::to_string(c.mode));
    // The palette counts from 1 while the pinned table counts from 0, hence the i - 1 below.
    // Entries 1 to 127 are the standard ones and the 10 extra colours take 128 to 137, which makes
    // the size 137.
    const tui::TPalette& p = EditorPalette(c.mode);
    ASSERT_EQ(p.Size(), 137u);
    for (std::size_t i = 1; i <= 127; ++i) EXPECT_EQ(p[i], (*c.standard)[i - 1]) << "entry " << i;
    for (std::size_t i = 0; i < c.extra.size(); ++i)
      EXPECT_EQ(p[128 + i], c.extra[i]) << "entry " << 128 + i;
  }
}

using EditorAppEvents = EditorAppTest;

TEST_F(EditorAppEvents, OnlyTheLeftButtonAloneGetsThrough) {
  TEditorApp app;
  struct ButtonCase {
    std::uint8_t buttons;
    bool passes;
  };
  // The last case holds left and right together and must be refused. Testing only whether the left
  // bit is set would let it through.
  for (const ButtonCase& c :
       std::vector<ButtonCase>{{tui::mbLeftButton, true},
                               {tui::mbRightButton, false},
                               {tui::mbMiddleButton, false},
                               {tui::mbLeftButton | tui::mbRightButton, false}}) {
    tui::TEvent press = MouseDownEvent({40, 12}, c.buttons);  // the desktop
    // PutEvent makes the press the next event, so GetEvent returns that press or, when it is
    // filtered out, evNothing.
    app.PutEvent(press);
    tui::TEvent got;
    app.GetEvent(got);
    EXPECT_EQ(got.what, c.passes ? tui::evMouseDown : tui::evNothing)
        << "buttons " << int(c.buttons);
  }
}

TEST_F(EditorAppEvents, RightClickOnTheStatusLineDoesNotQuit) {
  TEditorApp app;
  for (std::uint8_t button : {tui::mbRightButton, tui::mbMiddleButton}) {
    // Column 55 lies in the blank status item that covers 51 to 74 and carries cmQuit. A press
    // that got past the filter there could come back as the quit command.
    tui::TEvent press = MouseDownEvent({55, 24}, button);
    app.PutEvent(press);
    tui::TEvent got;
    app.GetEvent(got);
    EXPECT_NE(got.what, tui::evCommand);
  }
}

TEST_F(EditorAppEvents, IdleFollowsTheOpenFlag) {
  TEditorApp app;
  // Goes from closed to open and back, so that both enabling and disabling are seen. The flag
  // alone has no effect until Idle runs.
  for (bool open : {false, true, false}) {
    ProjectOpen = open;
    app.Idle();
    for (std::uint16_t cmd : {cmBuildProject, cmEditProject, cmCloseProject})
      EXPECT_EQ(tui::TView::CommandEnabled(cmd), open) << "command " << cmd;
    // These must stay available without a project, since opening or creating one and leaving the
    // program have to work in either state.
    for (std::uint16_t cmd :
         {cmNewProject, cmOpenProject, cmHelpContents, cmHelpIndex, cmAbout, tui::cmQuit})
      EXPECT_TRUE(tui::TView::CommandEnabled(cmd)) << "command " << cmd;
  }
}

TEST_F(EditorAppEvents, CloseProjectForgetsEverything) {
  TEditorApp app;
  // Sets up an open project by hand, menu label included, so that each of the three things checked
  // below really has something to lose.
  ScriptPath = R"(C:\WORK\TEST.SCT)";
  ProjectOpen = true;
  app.UpdateProjectMenu(ScriptPath);
  tui::TEvent close = CommandEvent(cmCloseProject);
  app.HandleEvent(close);
  EXPECT_EQ(close.what, tui::evNothing) << "a dispatched command is cleared";
  EXPECT_TRUE(ScriptPath.empty());
  EXPECT_FALSE(ProjectOpen);
  tui::TMenuItem* edit = tui::FindMenuItem(tui::TProgram::MenuBar->Menu->Items->SubMenu.get(),
                                           "Projekt ~b~earbeiten...");
  EXPECT_EQ(edit->Param, "");
}

TEST_F(EditorAppEvents, OtherCommandsAreLeftAlone) {
  TEditorApp app;
  // A command the application does not handle. The event must come back unchanged, because a
  // cleared one would be lost to whoever handles it next.
  tui::TEvent other = CommandEvent(200);
  app.HandleEvent(other);
  EXPECT_EQ(other.what, tui::evCommand);
  EXPECT_EQ(other.message.command, 200);
}

TEST_F(EditorAppEvents, FreeMemoryViewSitsLeftOfTheLastColumn) {
  TEditorApp app;
  ASSERT_NE(app.Heap, nullptr);
  // The right edge of a TRect is exclusive: the view covers columns 70 to 78 of the bottom row and
  // leaves column 79 free.
  EXPECT_EQ(app.Heap->GetBounds(), tui::TRect(70, 24, 79, 25));
  EXPECT_EQ(app.Heap->Owner, &app);
}

TEST_F(EditorAppEvents, ShutDownChangesToTheProgramsDirectory) {
  // Leaves the starting directory first, so the final check cannot pass merely because the test
  // was launched from the program's own folder. The application sits in a block of its own because
  // the change happens when it is destroyed.
  EnterTempDir();
  { TEditorApp app; }
  // On Linux this link names the running executable, here the test program itself.
  std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe");
  EXPECT_EQ(std::filesystem::current_path(), program.parent_path());
}

TEST_F(EditorAppEvents, FreeMemoryFollowsTheHeapAccount) {
  TEditorApp app;
  app.Idle();
  std::int32_t before = app.Heap->Shown();
  EXPECT_EQ(before, tui::MemAvail());
  // A second Idle with nothing allocated in between must leave the figure alone.
  app.Idle();
  EXPECT_EQ(app.Heap->Shown(), before);
  // Comes from MemAlloc so that it is charged to the account MemAvail reports. The view catches up
  // only at the next Idle, which is why one follows both the allocation and the release.
  void* block = tui::MemAlloc(4096);
  ASSERT_NE(block, nullptr);
  app.Idle();
  EXPECT_EQ(app.Heap->Shown(), tui::MemAvail());
  EXPECT_LT(app.Heap->Shown(), before);
  tui::MemFree(block);
  app.Idle();
  EXPECT_EQ(app.Heap->Shown(), before);
}

}  // namespace
}  // namespace editor
