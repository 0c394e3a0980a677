/*
 * Checks the locale decision directly, and console output and keyboard input by running the probe
 * program as a child. The probe's first argument picks what it does, and the test compares what it
 * printed. A child is needed because the results depend on its environment and its standard input,
 * which each case sets anew. Time limits catch a read that waits forever.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "dos/console_locale.h"
#include "dos/cp437.h"
#include "support/process/child_process.h"

using namespace dos::literals;

namespace {

using test_support::ChildInput;
using test_support::ChildResult;

// The console probe with exactly the given environment, so no locale of the test run leaks in.
ChildResult Probe(const std::string& what, std::vector<std::string> env, ChildInput stdinKind,
                  std::string input = {}) {
  test_support::ProgramRun run;
  run.program = ZELMO_CONSOLE_PROBE;
  run.arguments = {what};
  run.environment = std::move(env);
  run.inheritEnvironment = false;
  run.stdinKind = stdinKind;
  run.input = std::move(input);
  return test_support::RunProgram(run);
}

TEST(DosConsoleLocale, FirstSetVariableDecides) {
  struct Case {
    const char* lcAll;
    const char* lcCtype;
    const char* lang;
    bool utf8;
  };
  // The order is LC_ALL, LC_CTYPE, LANG. An empty value counts as unset, so "" then "C.UTF-8"
  // gives true, while a set "C" in LC_ALL hides a UTF-8 LANG.
  const Case cases[] = {
      {"C.UTF-8", nullptr, nullptr, true}, {nullptr, nullptr, "de_DE.utf8", true},
      {nullptr, "en_US.UTF-8", "C", true}, {"C", nullptr, "C.UTF-8", false},
      {"", "C.UTF-8", "C", true},          {"", "", "POSIX", false},
      {nullptr, nullptr, nullptr, false},  {nullptr, nullptr, "de_DE.ISO-8859-1", false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(dos::LocaleIsUtf8(c.lcAll, c.lcCtype, c.lang), c.utf8)
        << (c.lcAll ? c.lcAll : "-") << " " << (c.lcCtype ? c.lcCtype : "-") << " "
        << (c.lang ? c.lang : "-");
}

TEST(DosConsoleOutput, ConvertsForUtf8LocalesOnly) {
  // Must match the pieces the probe writes in its "write" mode; the CR LF comes from its
  // ConsoleWriteLine.
  const std::string text = "Grüße -42 ▒\r\nend";
  struct Case {
    std::vector<std::string> env;
    std::string expected;
  };
  const Case cases[] = {
      {{"LC_ALL=C.UTF-8"}, text},
      {{"LANG=C.UTF-8", "LC_ALL=C"}, dos::Utf8ToCp437(text)},
      {{"LANG=C"}, dos::Utf8ToCp437(text)},
      {{}, dos::Utf8ToCp437(text)},
  };
  for (const Case& c : cases) {
    ChildResult run = Probe("write", c.env, ChildInput::kDevNull);
    EXPECT_EQ(run.ShellStatus(), 0);
    EXPECT_EQ(run.output, c.expected) << (c.env.empty() ? "no locale" : c.env[0]);
  }
}

TEST(DosConsoleOutput, ResetTextScreenCallsTheHookFirst) {
  ChildResult run = Probe("reset", {}, ChildInput::kDevNull);
  EXPECT_EQ(run.output, "before [left full screen] after");
}

TEST(DosKeyboard, ReadsPipedKeysAndEndsAtEndOfInput) {
  struct Case {
    const char* label;
    ChildInput stdinKind;
    std::string input;
    std::string expected;
  };
  // In the first row ESC [ A is cursor up, read as 0 then 72, and ESC O P is F1, read as 0 then
  // 59. The two UTF-8 bytes of ä become 132, CR LF counts as one 13, and 0x7F reads as 8. The 26
  // after the bar is what ReadKey returns once input has ended.
  const Case cases[] = {
      {"keys", ChildInput::kPipe, "a\x1b[A\xC3\xA4\r\n\x1bOP\x7f", "97 0 72 132 13 0 59 8 | 26"},
      {"lines", ChildInput::kPipe, "x\ny\n", "120 13 121 13 | 26"},
      {"empty_pipe", ChildInput::kPipe, "", "| 26"},
      {"dev_null", ChildInput::kDevNull, "", "| 26"},
      {"no_stdin", ChildInput::kClosed, "", "| 26"},
  };
  for (const Case& c : cases) {
    ChildResult run = Probe("keys", {}, c.stdinKind, c.input);
    EXPECT_EQ(run.ShellStatus(), 0) << c.label;
    EXPECT_EQ(run.output, c.expected) << c.label;
    EXPECT_LT(run.seconds, 1.5) << c.label;
  }
}

TEST(DosKeyboard, FlushDropsWaitingKeys) {
  ChildResult run = Probe("flush", {}, ChildInput::kPipe, "abc");
  EXPECT_EQ(run.output, "0");
}

TEST(DosKeyboard, SilentPipeDoesNotHang) {
  // The pipe stays open but brings nothing, so WaitForKey has to give up by itself.
  ChildResult run = Probe("wait", {}, ChildInput::kSilentPipe);
  EXPECT_EQ(run.output, "waited");
  EXPECT_LT(run.seconds, 5.0);
}

}  // namespace
