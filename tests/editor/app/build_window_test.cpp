// The build window on a headless screen: its place, texts and colours, the confined output,
// the key wait, and a whole build started by the command.
#include "editor/app/build_window.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "container/container_format.h"
#include "dos/cp437.h"
#include "editor/app/build_output.h"
#include "editor/app/editor_app.h"
#include "editor/app/editor_commands.h"
#include "editor/app/project_state.h"
#include "project/script/script_writer.h"
#include "support/editor/app_test_support.h"
#include "support/tui/event_builders.h"
#include "tui/app/desktop.h"
#include "tui/app/program.h"
#include "tui/backend/keys.h"
#include "tui/core/event_driver.h"
#include "tui/core/screen.h"

namespace editor {

using namespace test_support;
namespace {

using namespace dos::literals;
using test_support::CommandEvent;
namespace fs = std::filesystem;

class BuildWindow : public test_support::EditorAppTest {
 protected:
  std::string Row(int x, int y, int count) { return term.display.Text(x, y, count); }
  std::uint8_t Attr(int x, int y) { return term.display.Attr(x, y); }
};

project::ProjectDescription Project(std::string_view dir, std::string_view proj) {
  project::ProjectDescription d;
  d.Dir = dir;
  d.Proj = proj;
  return d;
}

TEST_F(BuildWindow, PlaceTextsAndResultLine) {
  struct Case {
    int result;
    const char* first;
    int firstColumn;  // screen column: window column + 10
  };
  const std::string second = dos::LiteralString("Taste drücken"_cp437);
  for (const Case& c :
       {Case{0, "Erfolgreich erstellt: ", 22}, Case{2, "Erstellung fehlgeschlagen: ", 20}}) {
    SCOPED_TRACE(c.first);
    TEditorApp app;
    const std::string first = dos::Utf8ToCp437(c.first);
    std::string titleRow, nameRow, resultRow, workingRow;
    std::uint8_t nameAttr = 0, firstAttr = 0, secondAttr = 0, workingAttr = 0;
    term.input
        .Call([&] {
          titleRow = Row(10, 2, 60);
          nameRow = Row(13, 4, 54);
          nameAttr = Attr(13, 4);
          resultRow = Row(10, 20, 60);
          firstAttr = Attr(c.firstColumn, 20);
          secondAttr = Attr(c.firstColumn + static_cast<int>(first.size()), 20);
        })
        .Key(tui::kbEnter);
    const int rc = RunBuildWindow(Project("C:\\WORK\\", "EXAMP001.DAT"), [&] {
      workingRow = Row(10, 20, 60);
      workingAttr = Attr(40, 20);
      return c.result;
    });
    EXPECT_EQ(rc, c.result);
    // Framed 60 x 20 at screen columns 10 to 69, rows 2 to 21, not closable.
    EXPECT_EQ(titleRow.front(), '\xC9');
    EXPECT_EQ(titleRow.back(), '\xBB');
    EXPECT_NE(titleRow.find("Projekt erstellen"), std::string::npos) << titleRow;
    EXPECT_EQ(titleRow.find("[\xFE]"), std::string::npos) << titleRow;
    EXPECT_EQ(nameRow, "Erstelle: C:\\WORK\\EXAMP001.DAT" + std::string(24, ' '));
    EXPECT_EQ(nameAttr, 0x70);
    // While the commands run, "Erstelle ..." is centred on the window's row 18.
    EXPECT_EQ(workingRow,
              "\xBA" + std::string(23, ' ') + "Erstelle ..." + std::string(23, ' ') + "\xBA");
    EXPECT_EQ(workingAttr, 0x1F);
    // Afterwards the pair, centred, covers it; the second part blinks.
    const auto at = static_cast<std::size_t>(c.firstColumn - 10);
    EXPECT_EQ(resultRow.substr(at, first.size() + second.size()), first + second);
    EXPECT_EQ(resultRow.find("Erstelle ..."), std::string::npos);
    EXPECT_EQ(firstAttr, 0x1F);
    EXPECT_EQ(secondAttr, 0x9F);
    // The window is gone again.
    EXPECT_EQ(Row(10, 2, 60).find("Projekt erstellen"), std::string::npos);
  }
}

TEST_F(BuildWindow, ColourTextEntries) {
  struct Case {
    std::uint8_t index;
    std::uint8_t attr;
  };
  TEditorApp app;
  auto dialog = std::make_unique<TBuildDialog>(tui::TRect(0, 0, 30, 10), "Farben");
  const std::vector<Case> cases = {{0, 0x70}, {1, 0x70}, {2, 0x1F},
                                   {3, 0x9F}, {4, 0x70}, {255, 0x70}};
  for (std::size_t i = 0; i < cases.size(); ++i) {
    auto text = std::make_unique<TColorText>(
        tui::TRect(1, static_cast<int>(i) + 1, 10, static_cast<int>(i) + 2), "Text");
    text->ColorIndex = cases[i].index;
    dialog->Insert(std::move(text));
  }
  tui::TProgram::DeskTop->Insert(std::move(dialog));
  tui::TScreen::Flush();
  // The dialog lies at the desktop's top-left corner, which is screen row 1.
  for (std::size_t i = 0; i < cases.size(); ++i)
    EXPECT_EQ(Attr(1, static_cast<int>(i) + 2), cases[i].attr)
        << "ColorIndex " << int(cases[i].index);
}

TEST_F(BuildWindow, LongProjectDirectoryIsShortened) {
  TEditorApp app;
  const std::string dir = "C:\\" + std::string(20, 'A') + "\\" + std::string(20, 'B') + "\\" +
                          std::string(8, 'C') + "\\";
  std::string nameRow;
  term.input.Call([&] { nameRow = Row(13, 4, 54); }).Key(tui::kbEnter);
  RunBuildWindow(Project(dir, "OUT.DAT"), [] { return 0; });
  EXPECT_EQ(nameRow.substr(0, 10 + 4), "Erstelle: \\...");
  EXPECT_NE(nameRow.find("\\" + std::string(8, 'C') + "\\OUT.DAT"), std::string::npos) << nameRow;
  // Whole directories give way, so the shortened part may stay below its 44 characters.
  EXPECT_LE(std::string(BuildingText(Project(dir, "OUT.DAT"))).size(), 10u + 44u + 7u);
}

TEST_F(BuildWindow, NameLineLongerThanItsRowShowsItsFirstCharacters) {
  TEditorApp app;
  // 44 characters of directory are kept whole; with the name the line has 66 characters.
  const std::string dir = "C:\\" + std::string(40, 'A') + "\\";
  const std::string line = "Erstelle: " + dir + "LONGNAME.DAT";
  ASSERT_EQ(std::string(BuildingText(Project(dir, "LONGNAME.DAT"))), line);
  std::string nameRow, nextRow;
  term.input
      .Call([&] {
        nameRow = Row(13, 4, 54);
        nextRow = Row(13, 5, 54);
      })
      .Key(tui::kbEnter);
  RunBuildWindow(Project(dir, "LONGNAME.DAT"), [] { return 0; });
  EXPECT_EQ(nameRow, line.substr(0, 54));
  EXPECT_EQ(nextRow, std::string(54, ' '));
}

TEST_F(BuildWindow, OutputStaysInsideItsRegionAndScrolls) {
  TEditorApp app;
  std::vector<std::string> rows;
  std::vector<std::uint8_t> regionAttrs;
  term.input
      .Call([&] {
        for (int y = 0; y < 25; ++y) rows.push_back(term.display.Text(0, y));
        for (int y = 6; y <= 19; ++y) regionAttrs.push_back(Attr(14, y));
      })
      .Key(tui::kbEnter);
  RunBuildWindow(Project("C:\\WORK\\", "OUT.DAT"), [] {
    // Twenty lines ended by CR LF, as an interpreter writes them, the program asking for
    // another colour: the region keeps its own.
    for (int i = 1; i <= 20; ++i)
      ConfinedOutput("L" + std::string(i < 10 ? "0" : "") + std::to_string(i) + "\r\n");
    return 0;
  });
  ASSERT_EQ(rows.size(), 25u);
  // 14 rows, screen 6 to 19: seven scrolls leave L08 to L20 on rows 6 to 18, a blank row 19;
  // every line after the first starts one column right of the region's left edge.
  for (int y = 6; y <= 18; ++y) {
    const int line = y + 2;
    const std::string expected = "L" + std::string(line < 10 ? "0" : "") + std::to_string(line);
    EXPECT_EQ(rows[static_cast<std::size_t>(y)].substr(13, 4), " " + expected) << "row " << y;
  }
  EXPECT_EQ(rows[19].substr(13, 54), std::string(54, ' '));
  // Frame, name line and result row untouched; nothing outside columns 13 to 66.
  EXPECT_EQ(rows[4].substr(13, 17), "Erstelle: C:\\WORK");
  EXPECT_EQ(rows[5].substr(10, 60), "\xBA" + std::string(58, ' ') + "\xBA");
  EXPECT_NE(rows[20].find("Erfolgreich erstellt: "), std::string::npos);
  for (int y = 6; y <= 19; ++y) {
    EXPECT_EQ(rows[static_cast<std::size_t>(y)].substr(10, 3), "\xBA  ") << "row " << y;
    EXPECT_EQ(rows[static_cast<std::size_t>(y)].substr(67, 3), "  \xBA") << "row " << y;
  }
  EXPECT_EQ(regionAttrs, std::vector<std::uint8_t>(14, 0x70));
}

TEST_F(BuildWindow, KeyOrMouseButtonEndsTheWait) {
  struct Case {
    const char* what;
    std::function<void(tui::HeadlessInput&)> script;
    int duringBuild;           // how many scripted inputs arrive while the commands run
    char left;                 // the key still waiting afterwards, 0 for none
    bool releaseLeft = false;  // the button's release is left for the event loop
  };
  const std::vector<Case> cases = {
      {"one key is consumed, the next stays",
       [](tui::HeadlessInput& in) { in.Char('a').Char('b'); }, 0, 'b'},
      {"keys typed during the build do not end the wait",
       [](tui::HeadlessInput& in) { in.Char('x').Char('y').Char('z'); }, 1, 'z'},
      {"a click made during the build does not end the wait",
       [](tui::HeadlessInput& in) { in.Click(5, 5).Char('k').Char('m'); }, 2, 'm'},
      {"a mouse button", [](tui::HeadlessInput& in) { in.Press(5, 5); }, 0, 0},
      {"a click", [](tui::HeadlessInput& in) { in.Click(5, 5); }, 0, 0, true},
      // Last: the terminal keeps its new size. The resize is laid out at once and the wait
      // goes on for a key.
      {"a terminal resized during the wait",
       [this](tui::HeadlessInput& in) { in.Resize(term.display, 90, 26).Char('k').Char('m'); }, 0,
       'm'},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TEditorApp app;
    c.script(term.input);
    RunBuildWindow(Project("", "OUT.DAT"), [&] {
      for (int i = 0; i < c.duringBuild; ++i) EXPECT_TRUE(tui::TEventDriver::WaitForInput(-1));
      return 0;
    });
    EXPECT_EQ(tui::TEventDriver::MouseButtons(), 0);
    if (c.left != 0) {
      tui::TEvent e;
      ASSERT_TRUE(tui::TEventDriver::KeyWaiting() || tui::TEventDriver::WaitForInput(-1));
      ASSERT_TRUE(tui::TEventDriver::GetKeyEvent(e));
      EXPECT_EQ(e.keyDown.charCode, c.left);
    }
    if (c.releaseLeft) {
      tui::TEvent e;
      tui::TEventDriver::Get(e, -1);
      EXPECT_EQ(e.what, tui::evMouseUp);
    }
    EXPECT_TRUE(term.input.Empty());
    tui::TEventDriver::Reset();
  }
}

// A terminal resized while the window waits for its key is redrawn at once: the window
// centred on the new desktop, with the name line, the interpreter's output and the result.
TEST_F(BuildWindow, AResizeDuringTheKeyWaitRecentresTheWindowWithItsText) {
  TEditorApp app;
  std::vector<std::string> rows;
  bool stillWaiting = false;
  term.input.Resize(term.display, 100, 30)
      .Call([&] {
        for (int y = 0; y < 30; ++y) rows.push_back(term.display.Text(0, y));
        stillWaiting = tui::TProgram::DeskTop->Size == tui::TPoint(100, 28);
      })
      .Key(tui::kbEnter);
  RunBuildWindow(Project("C:\\WORK\\", "OUT.DAT"), [] {
    ConfinedOutput("Zeile eins\r\nZeile zwei");
    return 0;
  });
  ASSERT_EQ(rows.size(), 30u);
  EXPECT_TRUE(stillWaiting) << "the program was laid out for the new size during the wait";
  // Desktop 100 x 28: the window at x = 20, y = 4, so on screen columns 20 to 79, rows 5 to 24.
  EXPECT_EQ(rows[5].substr(20, 1), "\xC9");
  EXPECT_EQ(rows[5].substr(79, 1), "\xBB");
  EXPECT_EQ(rows[24].substr(20, 1), "\xC8");
  EXPECT_NE(rows[5].find("Projekt erstellen"), std::string::npos) << rows[5];
  EXPECT_EQ(rows[7].substr(23, 21), "Erstelle: C:\\WORK\\OUT");
  // The region moved with the window: its text starts at the window's column 3, row 4.
  EXPECT_EQ(rows[9].substr(23, 10), "Zeile eins");
  EXPECT_EQ(rows[10].substr(23, 11), " Zeile zwei");
  EXPECT_EQ(rows[23].substr(32, 22), "Erfolgreich erstellt: ");
  // Nothing of the window is left where it stood before.
  EXPECT_EQ(rows[2].substr(10, 10), std::string(10, '\xB0'));
  EXPECT_EQ(rows[29].substr(0, 9), " F1 Hilfe");
}

TEST_F(BuildWindow, ASecondBuildStartsWithABlankRegion) {
  TEditorApp app;
  term.input.Key(tui::kbEnter);
  RunBuildWindow(Project("", "OUT.DAT"), [] {
    ConfinedOutput("Ausgabe der ersten Erstellung\r\n");
    return 0;
  });
  std::vector<std::string> regionRows;
  term.input.Key(tui::kbEnter);
  RunBuildWindow(Project("", "OUT.DAT"), [&] {
    for (int y = 6; y <= 19; ++y) regionRows.push_back(Row(13, y, 54));
    ConfinedOutput("neu");
    regionRows.push_back(Row(13, 6, 54));
    return 0;
  });
  ASSERT_EQ(regionRows.size(), 15u);
  for (int i = 0; i < 14; ++i)
    EXPECT_EQ(regionRows[static_cast<std::size_t>(i)], std::string(54, ' ')) << "row " << i + 6;
  EXPECT_EQ(regionRows[14], "neu" + std::string(51, ' '));
}

std::vector<std::uint8_t> ReadAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {});
}

TEST_F(BuildWindow, BuildCommandJoinsTheContainerAndCleansUp) {
  const std::string dir = EnterTempDir();
  unsetenv("COMSPEC");
  std::ofstream(TempDir() / "SUB01.TXT", std::ios::binary) << "Hallo";
  const std::string script = dir + "\\TEST.SCT";
  const std::vector<std::string_view> names = {"SUB01.TXT"};
  ASSERT_TRUE(project::WriteScript(script, names, 0).ok());
  // Built from another directory: the build works in the project's own.
  fs::create_directory(TempDir() / "ELSEWHERE");
  fs::current_path(TempDir() / "ELSEWHERE");
  ScriptPath = script;
  ProjectOpen = true;
  std::vector<std::string> files;
  std::string result;
  fs::path afterwards;
  {
    TEditorApp app;
    tui::TEvent build = CommandEvent(cmBuildProject);
    app.PutEvent(build);
    term.input
        .Call([&] {
          result = term.display.Text(0, 20);
          for (const auto& e : fs::directory_iterator(TempDir()))
            files.push_back(e.path().filename().string());
        })
        .Key(tui::kbEnter)
        .Call([&] { afterwards = fs::current_path(); })
        .Key(tui::kbAltX);
    app.Run();
  }
  // Back in the directory the build started from.
  EXPECT_EQ(afterwards, TempDir() / "ELSEWHERE");
  EXPECT_NE(result.find("Erfolgreich erstellt: "), std::string::npos) << result;
  // The header files existed while the window waited, and are gone afterwards.
  std::sort(files.begin(), files.end());
  EXPECT_EQ(files, (std::vector<std::string>{"ELSEWHERE", "MAINFOLL.001", "MAINHEAD.001",
                                             "SUB01.TXT", "SUBHEAD.001", "TEST.DAT", "TEST.SCT"}));
  EXPECT_FALSE(fs::exists(TempDir() / "MAINHEAD.001"));
  EXPECT_FALSE(fs::exists(TempDir() / "MAINFOLL.001"));
  EXPECT_FALSE(fs::exists(TempDir() / "SUBHEAD.001"));
  const std::vector<std::uint8_t> dat = ReadAll(TempDir() / "TEST.DAT");
  ASSERT_EQ(dat.size(), 50u + 100u + 5u);
  EXPECT_EQ(container::MainHead::Parse(std::span<const std::uint8_t, 50>(dat.data(), 50)),
            container::MainHead::Make("TEST.DAT", 155, 1));
  EXPECT_EQ(std::string(dat.end() - 5, dat.end()), "Hallo");
}

TEST_F(BuildWindow, BuildWithAMissingFileWritesNothingAndFails) {
  const std::string dir = EnterTempDir();
  const std::string script = dir + "\\TEST.SCT";
  const std::vector<std::string_view> names = {"GONE.TXT"};
  ASSERT_TRUE(project::WriteScript(script, names, 0).ok());
  ScriptPath = script;
  ProjectOpen = true;
  std::string result, region;
  {
    TEditorApp app;
    tui::TEvent build = CommandEvent(cmBuildProject);
    app.PutEvent(build);
    term.input
        .Call([&] {
          result = term.display.Text(0, 20);
          region = term.display.Text(13, 6, 54);
        })
        .Key(tui::kbEnter)
        .Key(tui::kbAltX);
    app.Run();
  }
  EXPECT_NE(result.find("Erstellung fehlgeschlagen: "), std::string::npos) << result;
  EXPECT_EQ(region.substr(0, 31), "Datei nicht gefunden - GONE.TXT");
  std::vector<std::string> files;
  for (const auto& e : fs::directory_iterator(TempDir()))
    files.push_back(e.path().filename().string());
  EXPECT_EQ(files, std::vector<std::string>{"TEST.SCT"});
}

}  // namespace
}  // namespace editor
