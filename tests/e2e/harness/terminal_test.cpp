// The harness against a known curses program: what the tests type arrives as the keys
// and clicks the program expects, waits wait for the right things, and what is read back
// is what the program drew.

#include "terminal.h"

#include <signal.h>

#include <chrono>
#include <cstdlib>

#include "support/files/scratch_folder.h"

namespace e2e {

using namespace test_support;
namespace {

using namespace std::chrono_literals;

// Gives each test its own scratch directory and a way to start the probe program in it. The tests
// then send input and read the probe's own report of it from fixed rows and labels on the screen.
class E2eHarness : public ::testing::Test {
 protected:
  // Waits for the probe's title, so a test starts with a program that has already drawn. Failures
  // are recorded with EXPECT, so the terminal is returned even if the start failed.
  std::unique_ptr<Terminal> StartProbe(int columns = 80, int rows = 25) {
    LaunchOptions options;
    options.program = E2E_PROBE_APP;
    options.workingDir = dir_.Host();
    options.columns = columns;
    options.rows = rows;
    options.extraEnv = {{"PROBE_NOTE", "hello"}};
    auto term = std::make_unique<Terminal>(options);
    EXPECT_TRUE(term->Started());
    EXPECT_TRUE(term->WaitForText("PROBE "));
    return term;
  }

  // Outlives the terminals, which are locals of the test bodies, so the working directory is there
  // until the program has been killed.
  test_support::ScratchFolder dir_;
};

TEST_F(E2eHarness, KeysArriveAsTheProgramsKeyCodes) {
  struct Case {
    const char* key;
    const char* seen;
  };
  // With this terminal type curses numbers modified function keys in blocks of twelve: Shift+F1 is
  // 12 + 1 = 13, Ctrl+F1 is 24 + 1 = 25, Alt+F3 is 48 + 3 = 51.
  const Case cases[] = {
      {"F1", "F(1)"},
      {"F3", "F(3)"},
      {"F9", "F(9)"},
      {"F10", "F(10)"},
      {"Shift+F1", "F(13)"},
      {"Shift+F6", "F(18)"},
      {"Ctrl+F1", "F(25)"},
      {"Ctrl+F5", "F(29)"},
      {"Alt+F3", "F(51)"},
      {"Alt+F10", "F(58)"},
      {"Enter", "U+000D"},
      {"Tab", "U+0009"},
      {"Shift+Tab", "KEY_BTAB"},
      {"Up", "KEY_UP"},
      {"Down", "KEY_DOWN"},
      {"Left", "KEY_LEFT"},
      {"Right", "KEY_RIGHT"},
      {"Home", "KEY_HOME"},
      {"End", "KEY_END"},
      {"Ins", "KEY_IC"},
      {"Del", "KEY_DC"},
      {"PgUp", "KEY_PPAGE"},
      {"PgDn", "KEY_NPAGE"},
      {"Backspace", "KEY_BACKSPACE"},
      {"Ctrl+C", "U+0003"},
      {"Esc", "U+001B"},
      {"x", "U+0078"},
      {"Esc", "U+001B"},
      {"F2", "F(2)"},
  };
  auto term = StartProbe();
  int count = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    term->Press(c.key);
    ++count;
    // Settling before reading matters: row 1 would otherwise still show the previous key.
    ASSERT_TRUE(term->WaitSettled());
    // The comparison includes the blank after the name, so a longer name that merely starts with
    // the expected one does not pass. For F(1) that is 5 + 4 + 1 = 10 characters.
    EXPECT_EQ(term->RowText(1).substr(0, 5 + std::string(c.seen).size() + 1),
              "key: " + std::string(c.seen) + " ");
  }
  // Esc followed at once by a key would have been merged: every key counted alone.
  EXPECT_TRUE(term->WaitForText("keys: " + std::to_string(count) + " "));
}

TEST_F(E2eHarness, KeysTypedInARowAreNotMerged) {
  auto term = StartProbe();
  // Each write waits until the program took the one before, so Esc stays a lone Esc.
  for (const char* key : {"Esc", "a", "Esc", "Esc", "F10", "Esc", "Up"}) term->Press(key);
  // Seven presses have to count as seven keys; an Esc merged with its successor would leave the
  // count short.
  EXPECT_TRUE(term->WaitForText("keys: 7 "));
  EXPECT_TRUE(term->Contains("key: KEY_UP"));
}

TEST_F(E2eHarness, TextIsTypedAsUtf8AndUmlautsReadBack) {
  auto term = StartProbe();
  term->Type("aä");
  // Two characters in three bytes: "ä" goes out as one write and must count as one key.
  ASSERT_TRUE(term->WaitForText("keys: 2 "));
  EXPECT_TRUE(term->Contains("key: U+00E4"));
  term->Type("ß");
  ASSERT_TRUE(term->WaitForText("key: U+00DF"));
  // RowText is UTF-8, so the prefix length is in bytes, while CellAt below counts cells: "ö" is
  // column 1 although it starts at byte 2.
  EXPECT_EQ(term->RowText(7).substr(0, std::string("äöüß ░▒▓ ─│┌┐").size()), "äöüß ░▒▓ ─│┌┐");
  EXPECT_EQ(term->CellAt(1, 7).text, "ö");
  EXPECT_EQ(term->CellAt(6, 7).text, "▒");
}

TEST_F(E2eHarness, MouseReportsArriveAtTheCell) {
  struct Case {
    const char* what;
    std::function<void(Terminal&)> act;
    const char* seen;
  };
  // The probe prints K for a click, P for a press and R for a release, then the curses button
  // number, which is one above the harness's code: Right is 2 here and 3 there. Positions count
  // from 0, so 79,24 is the last cell of an 80 by 25 screen.
  const Case cases[] = {
      {"left click", [](Terminal& t) { t.Click(10, 5); }, "mouse: K1@10,5 "},
      {"right click", [](Terminal& t) { t.RightClick(3, 4); }, "mouse: K3@3,4 "},
      {"middle click", [](Terminal& t) { t.Click(0, 0, MouseButton::Middle); }, "mouse: K2@0,0 "},
      {"ctrl click", [](Terminal& t) { t.CtrlClick(79, 24); }, "mouse: K1C@79,24 "},
      {"press", [](Terminal& t) { t.MouseDown(20, 12); }, "mouse: P1@20,12 "},
      {"release", [](Terminal& t) { t.MouseUp(21, 12); }, "mouse: R1@21,12 "},
      {"wheel up", [](Terminal& t) { t.WheelUp(40, 10); }, "mouse: P4@40,10 "},
      {"wheel down", [](Terminal& t) { t.WheelDown(41, 10); }, "mouse: P5@41,10 "},
  };
  auto term = StartProbe();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.act(*term);
    EXPECT_TRUE(term->WaitForText(c.seen));
  }
  // Each case uses a different cell, so no two events in a row may be taken for a double click.
  EXPECT_TRUE(term->Contains("double: none"));
}

TEST_F(E2eHarness, DoubleClickIsTwoQuickClicksOnOneCell) {
  auto term = StartProbe();
  term->Click(5, 5);
  // Makes sure the first click has been handled before the second is sent.
  ASSERT_TRUE(term->WaitSettled());
  term->Click(6, 5);  // another cell: not a double click
  ASSERT_TRUE(term->WaitSettled());
  EXPECT_TRUE(term->Contains("double: none"));
  term->DoubleClick(7, 8);
  EXPECT_TRUE(term->WaitForText("double: 7,8"));
}

TEST_F(E2eHarness, SettledWaitsForAProgramThatComputes) {
  auto term = StartProbe();
  term->Press("b");
  // No wait for the text: settling alone must outlast 300 ms of silent computing.
  ASSERT_TRUE(term->WaitSettled());
  EXPECT_EQ(term->RowText(5).substr(0, 10), "busy: done");
}

TEST_F(E2eHarness, CellsGiveColoursAndAttributes) {
  auto term = StartProbe();
  ASSERT_TRUE(term->WaitSettled());
  Cell blinking = term->CellAt(0, 6);
  EXPECT_EQ(blinking.text, "A");
  EXPECT_EQ(blinking.fg, 15);
  EXPECT_EQ(blinking.bg, 4);
  EXPECT_TRUE(blinking.blink);
  // ANSI background 4 is text-mode blue, 1, so the byte is 15 | (1 << 4) | 0x80.
  EXPECT_EQ(TextModeAttribute(blinking), std::optional<unsigned char>(0x9F));
  // Black on light grey: 0 | (7 << 4).
  EXPECT_EQ(TextModeAttribute(term->CellAt(3, 6)), std::optional<unsigned char>(0x70));
  Cell bold = term->CellAt(4, 6);
  EXPECT_TRUE(bold.bold);
  EXPECT_FALSE(bold.blink);
  EXPECT_EQ(TextModeColor(bold.fg), 4);  // curses red is text-mode colour 4
  EXPECT_TRUE(term->CellAt(5, 6).reverse);
  Cell plain = term->CellAt(6, 6);
  // The attributes of the cells before must not run on into this one.
  EXPECT_FALSE(plain.reverse || plain.bold || plain.blink);
  // The probe leaves its cursor at the start of row 1.
  EXPECT_EQ(term->Cursor().column, 0);
  EXPECT_EQ(term->Cursor().row, 1);
}

TEST_F(E2eHarness, EnvironmentIsBuiltFromScratchInTheWorkingDirectory) {
  setenv("LINES", "10", 1);  // would override the terminal size if it leaked through
  auto term = StartProbe();
  // Undone at once so that later tests in this process do not see it. StartProbe does not abort
  // the test on failure, so this line is reached then too.
  unsetenv("LINES");
  ASSERT_TRUE(term->WaitSettled());
  // The dash is what the probe shows for a variable that is not set; NOTE is the value StartProbe
  // passes in extraEnv.
  EXPECT_TRUE(term->Contains("env: TERM=xterm-256color LC_ALL=C.UTF-8 LINES=- NOTE=hello"));
  EXPECT_TRUE(term->Contains("cwd: " + dir_.Host())) << term->Dump();
  EXPECT_TRUE(term->Contains("PROBE 80x25"));
}

TEST_F(E2eHarness, ResizeReachesTheProgramAndTheEmulator) {
  auto term = StartProbe(80, 25);
  term->Resize(100, 30);
  ASSERT_TRUE(term->WaitForText("PROBE 100x30"));
  EXPECT_EQ(term->Columns(), 100);
  EXPECT_EQ(term->Rows(), 30);
  // The word ends in the last column: 100 - 3 = 97, on row 30 - 1 = 29. After shrinking it is 80 -
  // 3 = 77, on row 24.
  EXPECT_EQ(term->Find("end"), (CellPos{97, 29}));
  EXPECT_EQ(term->Find("bottom"), (CellPos{0, 29}));
  term->Resize(80, 25);
  ASSERT_TRUE(term->WaitForText("PROBE 80x25"));
  EXPECT_EQ(term->Find("end"), (CellPos{77, 24}));
}

TEST_F(E2eHarness, SigtermEndsTheProgramAndTheTerminalIsRestored) {
  auto term = StartProbe();
  ASSERT_TRUE(term->WaitSettled());
  // The states Restored() checks are really on while the program runs.
  EXPECT_TRUE(term->AltScreen());
  EXPECT_TRUE(term->MouseReporting());
  // Mode 1006 selects the SGR mouse format, the one the harness sends its clicks in.
  EXPECT_TRUE(term->PrivateMode(1006));
  EXPECT_TRUE(term->PrivateMode(1));
  // Fails here already because the program is still running.
  EXPECT_FALSE(term->Restored());
  ASSERT_TRUE(term->Signal(SIGTERM));
  ExitResult result = term->WaitExit();
  // 143 is 128 + 15, the number of SIGTERM, and it is an exit code: the program caught the signal
  // and ended by itself, which gave it the chance to restore the terminal.
  EXPECT_TRUE(result.ExitedWith(143)) << result.Describe();
  EXPECT_TRUE(term->Restored());
  EXPECT_FALSE(term->Contains("PROBE"));  // the main screen is back
  // Cells of the main screen carry the default colours again, not those the probe drew with.
  EXPECT_EQ(term->CellAt(0, 0).fg, kDefaultColor);
  EXPECT_EQ(term->CellAt(0, 0).bg, kDefaultColor);
}

TEST_F(E2eHarness, ExitCodeIsReported) {
  auto term = StartProbe();
  term->Press("q");
  // No wait for settling after the key, since the program is about to end and WaitSettled reports
  // that as a failure.
  ExitResult result = term->WaitExit();
  EXPECT_TRUE(result.ExitedWith(3)) << result.Describe();
  EXPECT_TRUE(term->Restored());
}

TEST_F(E2eHarness, AHangingProgramIsKilledAndLeavesTheTerminalUnrestored) {
  auto term = StartProbe();
  term->Press("h");
  // WaitForText would be the wrong wait here, because it tries to settle first and this program no
  // longer goes back to its keyboard.
  ASSERT_TRUE(term->WaitForOutputText("busy: hanging"));
  EXPECT_FALSE(term->WaitSettled(300ms));  // it no longer reads its keyboard
  // Only the delivery is asserted; that the signal has no effect shows in the time-out below.
  ASSERT_TRUE(term->Signal(SIGTERM));      // ignored now
  auto start = std::chrono::steady_clock::now();
  ExitResult result = term->WaitExit(400ms);
  // A loose bound for slow machines, yet below the default time-out of 10 s, so it shows that the
  // 400 ms were honoured.
  EXPECT_LT(std::chrono::steady_clock::now() - start, 5s);
  EXPECT_TRUE(result.timedOut);
  // Ended by a signal, so there is no exit code; SIGKILL cannot be caught, which is why the
  // alternate screen is still on.
  EXPECT_FALSE(result.exited);
  EXPECT_EQ(result.signal, SIGKILL);
  ::testing::AssertionResult restored = term->Restored();
  EXPECT_FALSE(restored);
  EXPECT_NE(std::string(restored.message()).find("alternate screen"), std::string::npos);
}

TEST_F(E2eHarness, AFailedWaitShowsTheScreen) {
  auto term = StartProbe();
  ::testing::AssertionResult result = term->WaitForText("not on the screen", 300ms);
  ASSERT_FALSE(result);
  std::string message = result.message();
  EXPECT_NE(message.find("\"not on the screen\""), std::string::npos) << message;
  // The dump pads row numbers to two places, hence the blank before 0 and none before 24.
  EXPECT_NE(message.find(" 0|PROBE 80x25"), std::string::npos) << message;
  EXPECT_NE(message.find("24|bottom"), std::string::npos) << message;
}

TEST_F(E2eHarness, AProgramThatCannotStartIsReported) {
  LaunchOptions options;
  options.program = dir_.Host() + "/missing-program";
  Terminal term(options);
  ::testing::AssertionResult started = term.Started();
  EXPECT_FALSE(started);
  EXPECT_NE(std::string(started.message()).find("cannot start"), std::string::npos);
  // Without a child the wait fails at once and does not touch the missing program.
  EXPECT_FALSE(term.WaitSettled(100ms));
}

TEST_F(E2eHarness, WaitingForAnEndedProgramFailsAtOnce) {
  auto term = StartProbe();
  term->Press("q");
  auto start = std::chrono::steady_clock::now();
  EXPECT_FALSE(term->WaitForText("never", 8s));
  // Half the time-out given above: the wait must have stopped because the program ended, not
  // because the time ran out.
  EXPECT_LT(std::chrono::steady_clock::now() - start, 4s);
}

}  // namespace
}  // namespace e2e
