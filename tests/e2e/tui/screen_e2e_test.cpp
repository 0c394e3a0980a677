// The whole screen in a real terminal: colours read back against the palette, resizing
// the terminal, the terminal restored on every way out, right clicks the application
// ignores, and a sanitizer run through menus and dialogs without leaks.

#include <signal.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/process/child_process.h"
#include "testapp_commands.h"
#include "testapp_fixture.h"
#include "tui/core/commands.h"

namespace testapp_e2e {

using namespace test_support;
namespace {

using namespace testapp;

constexpr int kDesktopEntry = 1;
constexpr int kMenuNormal = 2;

class E2eScreen : public TestApp {
 protected:
  // Every desktop cell that no view covers shows the background pattern in its colour;
  // the log rows at the top and the coloured texts at the bottom span what they should.
  ::testing::AssertionResult DesktopIsClean() {
    const int columns = T().Columns();
    const int rows = T().Rows();
    const int bottom = rows - 2;  // the desktop's last row
    std::ostringstream problems;
    int bad = 0;
    for (int y = 1; y <= bottom; ++y) {
      for (int x = 0; x < columns; ++x) {
        bool log = y <= 3;
        bool texts = y == bottom && x < 25 && x != 15;
        if (log) {
          if (Attr(x, y) != AppColor(kMenuNormal) && bad++ < 5) {
            problems << "log cell " << x << "," << y << " is " << Hex(Attr(x, y)) << "; ";
          }
          continue;
        }
        if (texts) continue;
        if ((T().CellAt(x, y).text != "░" || Attr(x, y) != AppColor(kDesktopEntry)) && bad++ < 5) {
          problems << "desktop cell " << x << "," << y << " is \"" << T().CellAt(x, y).text << "\" "
                   << Hex(Attr(x, y)) << "; ";
        }
      }
    }
    if (bad == 0) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << bad << " wrong cells: " << problems.str() << "\n"
                                         << T().Dump();
  }

  ::testing::AssertionResult BarsSpanTheWidth() {
    const int columns = T().Columns();
    const int last = T().Rows() - 1;
    std::string top = T().RowText(0);
    std::string status = T().RowText(last);
    if (top.find("Datei") == std::string::npos || top.find("Meldungen") == std::string::npos) {
      return ::testing::AssertionFailure() << "menu bar: " << top;
    }
    if (status.find("F1 Hilfe") != 1) return ::testing::AssertionFailure() << "status: " << status;
    for (int x : {columns - 1, columns / 2 + 10}) {
      if (Attr(x, 0) != AppColor(kMenuNormal) || Attr(x, last) != AppColor(kMenuNormal)) {
        return ::testing::AssertionFailure()
               << "bar colour at column " << x << ": " << Hex(Attr(x, 0)) << " / "
               << Hex(Attr(x, last)) << "\n"
               << T().Dump();
      }
    }
    return ::testing::AssertionSuccess();
  }

  // The number after "Frei: " in the log.
  long FreeMemory() {
    std::string row = T().RowText(1);
    size_t at = row.find("Frei: ");
    if (at == std::string::npos) return -1;
    return std::strtol(row.c_str() + at + 6, nullptr, 10);
  }
};

TEST_F(E2eScreen, ColoursReadBackAsThePaletteEntries) {
  Start();
  ASSERT_TRUE(T().WaitSettled());
  EXPECT_EQ(T().CellAt(40, 12).text, "░");
  EXPECT_EQ(Attr(40, 12), AppColor(kDesktopEntry));
  EXPECT_EQ(Attr(79, 0), AppColor(kMenuNormal));

  // The program's own entries after the standard 127.
  e2e::CellPos blink = Where("Blinkender Text");
  EXPECT_EQ(blink, (e2e::CellPos{0, 23}));
  e2e::Cell cell = T().CellAt(blink);
  EXPECT_EQ(cell.fg, 15);  // bright white
  EXPECT_EQ(cell.bg, 4);   // blue
  EXPECT_TRUE(cell.blink);
  EXPECT_FALSE(cell.bold);
  EXPECT_EQ(Attr(blink), kBlinkAttr);
  EXPECT_EQ(Attr(Where("Warnfarbe")), kAlertAttr);
  EXPECT_FALSE(T().CellAt(Where("Warnfarbe")).blink);
  EXPECT_TRUE(DesktopIsClean());
}

TEST_F(E2eScreen, ResizeRelaysTheScreenOutAndBack) {
  Start(/*args=*/{}, 80, 25);
  ASSERT_TRUE(T().WaitSettled());
  ASSERT_TRUE(DesktopIsClean());
  struct Size {
    int columns;
    int rows;
  };
  for (Size size : {Size{100, 30}, Size{80, 25}, Size{100, 30}, Size{80, 25}}) {
    SCOPED_TRACE(std::to_string(size.columns) + "x" + std::to_string(size.rows));
    T().Resize(size.columns, size.rows);
    ASSERT_TRUE(T().WaitUntil(
        [&] {
          return T().Find("Blinkender Text") == e2e::CellPos{0, size.rows - 2};
        },
        "the bottom text on the new last desktop row"));
    EXPECT_TRUE(BarsSpanTheWidth());
    EXPECT_TRUE(DesktopIsClean());
  }
  // Menus open within the new size and the program still answers.
  T().Resize(100, 30);
  ASSERT_TRUE(T().WaitForText("Blinkender Text"));
  T().Press("Alt+M");
  ASSERT_TRUE(T().WaitForText("Dialog..."));
  T().Press("Esc");
  ASSERT_TRUE(T().WaitForTextGone("Dialog..."));
  EXPECT_TRUE(DesktopIsClean());
  QuitCleanly();
}

TEST_F(E2eScreen, ResizeWithADialogOpenLeavesNothingBehind) {
  Start();
  T().Press("F2");
  ASSERT_TRUE(T().WaitForText("Testdialog"));
  T().Resize(100, 30);
  ASSERT_TRUE(T().WaitUntil(
      [&] {
        return T().Contains("F1 Hilfe") && T().Rows() == 30 &&
               T().RowText(29).find("F1 Hilfe") == 1;
      },
      "the status line on row 29"));
  EXPECT_TRUE(T().Contains("Testdialog"));
  EXPECT_TRUE(T().Contains("Zentrierte Zeile"));
  EXPECT_TRUE(T().Contains("Abbruch"));
  T().Resize(80, 25);
  ASSERT_TRUE(T().WaitUntil([&] { return T().RowText(24).find("F1 Hilfe") == 1; },
                            "the status line on row 24"));
  EXPECT_TRUE(T().Contains("Testdialog"));
  T().Press("Esc");
  ASSERT_TRUE(T().WaitForText("Dialog: 11 "));
  EXPECT_TRUE(DesktopIsClean());
  EXPECT_TRUE(BarsSpanTheWidth());
}

TEST_F(E2eScreen, TheTerminalIsRestoredWhenTheProgramEnds) {
  Start();
  ASSERT_TRUE(T().WaitSettled());
  EXPECT_TRUE(T().AltScreen());
  EXPECT_TRUE(T().MouseReporting());
  QuitCleanly();
}

TEST_F(E2eScreen, TheTerminalIsRestoredOnATerminatingSignal) {
  for (int sig : {SIGTERM, SIGHUP, SIGINT}) {
    SCOPED_TRACE(strsignal(sig));
    Start();
    T().Press("F2");  // in the middle of a modal dialog
    ASSERT_TRUE(T().WaitForText("Testdialog"));
    ASSERT_TRUE(T().Signal(sig));
    e2e::ExitResult result = T().WaitExit();
    EXPECT_FALSE(result.timedOut) << result.Describe();
    EXPECT_TRUE(result.signal == sig || (result.exited && result.code == 128 + sig))
        << result.Describe();
    EXPECT_TRUE(T().Restored());
  }
}

TEST_F(E2eScreen, TheTerminalIsRestoredWhenTheProgramCrashes) {
  for (int sig : {SIGSEGV, SIGABRT, SIGFPE}) {
    SCOPED_TRACE(strsignal(sig));
    Start();
    T().Press("F2");
    ASSERT_TRUE(T().WaitForText("Testdialog"));
    ASSERT_TRUE(T().Signal(sig));
    e2e::ExitResult result = T().WaitExit();
    EXPECT_FALSE(result.timedOut) << result.Describe();
    // It still dies of the fault (or a sanitizer reports it and ends the program).
    EXPECT_TRUE(result.signal == sig || (result.exited && result.code != 0)) << result.Describe();
    EXPECT_TRUE(T().Restored());
  }
}

// Started without a terminal (a pipe, a batch job) the program must end at once with its
// message instead of spinning on key reads that fail. TERM is set, so only the missing
// terminal can stop it.
TEST(E2eNoTerminal, TheProgramEndsWithAMessageInsteadOfWaiting) {
  test_support::ProgramRun run;
  run.program = TUI_TESTAPP;
  run.environment = {"TERM=xterm-256color", "LC_ALL=C.UTF-8"};
  run.inheritEnvironment = false;
  run.captureErrors = true;
  run.timeLimit = std::chrono::seconds(10);
  const test_support::ChildResult result = test_support::RunProgram(run);
  ASSERT_FALSE(result.timedOut) << "still running after 10 s";
  EXPECT_EQ(result.exitStatus, 1) << "signal " << result.signal;
  EXPECT_NE(result.output.find("Kein nutzbares Terminal"), std::string::npos) << result.output;
  EXPECT_EQ(result.output.find("\033[?1049h"), std::string::npos)
      << "went full-screen: " << result.output;
}

TEST_F(E2eScreen, RightClicksReachTheViewsUnlessTheApplicationIgnoresThem) {
  Start();
  T().RightClick(5, 2);
  ASSERT_TRUE(T().WaitForText("Maus: Tasten 2 bei 5,1 einfach"));
  T().Click(6, 2);
  ASSERT_TRUE(T().WaitForText("Maus: Tasten 1 bei 6,1 einfach"));
  T().DoubleClick(7, 3);
  ASSERT_TRUE(T().WaitForText("Maus: Tasten 1 bei 7,2 doppelt"));
}

TEST_F(E2eScreen, AKeyRightAfterAClickLeavesNoButtonHeld) {
  Start();
  // Press and release queued together with a key behind them: the press must not be
  // taken for the last event, or the program would repeat it as a held button forever.
  for (int round = 1; round <= 6; ++round) {
    SCOPED_TRACE(round);
    T().Click(6, 2);
    T().Press("F4");
    ASSERT_TRUE(T().WaitSettled());
    EXPECT_TRUE(T().Contains("Maus: Tasten 1 bei 6,1 einfach"));
    T().RightClick(7, 2);  // the next left click then shows as a change
    ASSERT_TRUE(T().WaitForText("Maus: Tasten 2 bei 7,1 einfach"));
  }
}

TEST_F(E2eScreen, IgnoredRightClicksDoNothingAnywhere) {
  Start({"--ignore-right-clicks"});
  T().RightClick(5, 2);
  T().Click(6, 2, e2e::MouseButton::Middle);
  ASSERT_TRUE(T().WaitSettled());
  EXPECT_TRUE(T().Contains("Maus: - "));
  // On a menu title, on a dialog button.
  e2e::CellPos title = Where("Datei");
  T().RightClick(title.column + 1, title.row);
  ASSERT_TRUE(T().WaitSettled());
  EXPECT_FALSE(T().Contains("Öffnen..."));
  EXPECT_TRUE(T().Contains("Befehl: 0 Anzahl: 0"));
  T().Press("F2");
  ASSERT_TRUE(T().WaitForText("Testdialog"));
  e2e::CellPos ok = Where("OK");
  T().RightClick(ok.column, ok.row);
  ASSERT_TRUE(T().WaitSettled());
  EXPECT_TRUE(T().Contains("Testdialog"));
  // The left button still works.
  T().Click(ok.column, ok.row);
  ASSERT_TRUE(T().WaitForText("Dialog: 10 "));
  T().Click(6, 2);
  ASSERT_TRUE(T().WaitForText("Maus: Tasten 1 bei 6,1 einfach"));
}

TEST_F(E2eScreen, IgnoredRightClicksOnTheStatusLineGiveNoCommand) {
  Start({"--ignore-right-clicks"});
  T().RightClick(3, 24);                        // "F1 Hilfe"
  T().Click(14, 24, e2e::MouseButton::Middle);  // "F2 Dialog"
  ASSERT_TRUE(T().WaitSettled());
  EXPECT_FALSE(T().Contains("Testdialog"));
  EXPECT_TRUE(T().Contains("Befehl: 0 Anzahl: 0"));
  T().Click(3, 24);
  EXPECT_TRUE(WaitForCommand(tui::cmHelp, 1));
}

class E2eMemory : public E2eScreen {
 protected:
  // Sanitizer reports go to files in the test directory, where the test looks for them.
  void ReportToFiles() {
    std::string asan = "detect_leaks=1:log_path=" + dir_.Host() + "/sanitizer";
    if (const char* inherited = std::getenv("ASAN_OPTIONS")) {
      asan = std::string(inherited) + ":" + asan;
    }
    extraEnv_.emplace_back("ASAN_OPTIONS", asan);
  }

  std::vector<std::string> Reports() {
    std::vector<std::string> reports;
    for (const auto& entry : std::filesystem::directory_iterator(dir_.Path())) {
      if (entry.path().filename().string().rfind("sanitizer", 0) != 0) continue;
      std::ifstream in(entry.path());
      std::stringstream text;
      text << in.rdbuf();
      reports.push_back(text.str());
    }
    return reports;
  }
};

#ifdef ZELMO_SANITIZED
TEST_F(E2eMemory, ALeakInTheProgramWouldBeCaught) {
  ReportToFiles();
  Start({"--leak"});
  T().Press("Alt+X");
  e2e::ExitResult result = T().WaitExit();
  EXPECT_FALSE(result.ExitedWith(0)) << result.Describe();
  std::vector<std::string> reports = Reports();
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_NE(reports[0].find("LeakSanitizer"), std::string::npos) << reports[0];
  EXPECT_NE(reports[0].find("64 byte(s)"), std::string::npos) << reports[0];
}
#endif

TEST_F(E2eMemory, DialogsAndMenusGiveBackTheirMemory) {
  ReportToFiles();
  Start();
  ASSERT_TRUE(T().WaitSettled());
  long before = FreeMemory();
  ASSERT_GT(before, 0) << T().Dump();

  T().Press("F2");
  ASSERT_TRUE(T().WaitForText("Testdialog"));
  ASSERT_TRUE(T().WaitUntil([&] { return FreeMemory() < before; }, "less free heap"));
  T().Press("Esc");
  ASSERT_TRUE(T().WaitForText("Dialog: 11 "));
  ASSERT_TRUE(T().WaitUntil([&] { return FreeMemory() == before; }, "the free heap back"))
      << "before: " << before;

  for (int round = 0; round < 3; ++round) {
    T().Press("F2");
    ASSERT_TRUE(T().WaitForText("Testdialog"));
    T().Type("Runde");
    T().Press("Enter");
    ASSERT_TRUE(T().WaitForTextGone("Testdialog"));
    T().Press("F10");
    T().Press("Down");
    T().Press("Up");
    T().Press("Up");  // into the sub-menu's title
    T().Press("Enter");
    ASSERT_TRUE(T().WaitForText("Zweiter"));
    // Sub-menu, box, bar: one level each (a further Esc finds nothing to close).
    for (int level = 0; level < 4; ++level) T().Press("Esc");
    ASSERT_TRUE(T().WaitForTextGone("Öffnen..."));
    const std::pair<const char*, const char*> boxes[] = {{"w", "Dies ist eine Warnung."},
                                                         {"f", "Dies ist ein Fehler."},
                                                         {"i", "Zur Information."},
                                                         {"b", "Wirklich fortfahren?"}};
    for (const auto& [letter, message] : boxes) {
      T().Press("Alt+M");
      ASSERT_TRUE(T().WaitForText("Dialog..."));
      T().Press(letter);
      ASSERT_TRUE(T().WaitForText(message));
      T().Press("Esc");
      ASSERT_TRUE(T().WaitForTextGone(message));
    }
  }
  EXPECT_TRUE(T().WaitUntil([&] { return FreeMemory() == before; }, "the free heap back"));
  QuitCleanly();
  for (const std::string& report : Reports()) ADD_FAILURE() << "sanitizer report:\n" << report;
}

}  // namespace
}  // namespace testapp_e2e
