#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "child_process.h"
#include "dos/console_locale.h"
#include "dos/cp437.h"

using namespace dos::literals;

namespace {

const std::string kProbe = ZELMO_CONSOLE_PROBE;

TEST(DosConsoleLocale, FirstSetVariableDecides) {
  struct Case {
    const char* lcAll;
    const char* lcCtype;
    const char* lang;
    bool utf8;
  };
  const Case cases[] = {
      {"C.UTF-8", nullptr, nullptr, true},     {nullptr, nullptr, "de_DE.utf8", true},
      {nullptr, "en_US.UTF-8", "C", true},     {"C", nullptr, "C.UTF-8", false},
      {"", "C.UTF-8", "C", true},              {"", "", "POSIX", false},
      {nullptr, nullptr, nullptr, false},      {nullptr, nullptr, "de_DE.ISO-8859-1", false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(dos::LocaleIsUtf8(c.lcAll, c.lcCtype, c.lang), c.utf8)
        << (c.lcAll ? c.lcAll : "-") << " " << (c.lcCtype ? c.lcCtype : "-") << " " << (c.lang ? c.lang : "-");
}

TEST(DosConsoleOutput, ConvertsForUtf8LocalesOnly) {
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
    dos_test::ChildRun run = dos_test::RunChild(kProbe, {"write"}, c.env, dos_test::Stdin::DevNull);
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.out, c.expected) << (c.env.empty() ? "no locale" : c.env[0]);
  }
}

TEST(DosConsoleOutput, ResetTextScreenCallsTheHookFirst) {
  dos_test::ChildRun run = dos_test::RunChild(kProbe, {"reset"}, {}, dos_test::Stdin::DevNull);
  EXPECT_EQ(run.out, "before [left full screen] after");
}

TEST(DosKeyboard, ReadsPipedKeysAndEndsAtEndOfInput) {
  struct Case {
    const char* label;
    dos_test::Stdin stdinKind;
    std::string input;
    std::string expected;
  };
  const Case cases[] = {
      {"keys", dos_test::Stdin::Pipe, "a\x1b[A\xC3\xA4\r\n\x1bOP\x7f", "97 0 72 132 13 0 59 8 | 26"},
      {"lines", dos_test::Stdin::Pipe, "x\ny\n", "120 13 121 13 | 26"},
      {"empty_pipe", dos_test::Stdin::Pipe, "", "| 26"},
      {"dev_null", dos_test::Stdin::DevNull, "", "| 26"},
      {"no_stdin", dos_test::Stdin::Closed, "", "| 26"},
  };
  for (const Case& c : cases) {
    dos_test::ChildRun run = dos_test::RunChild(kProbe, {"keys"}, {}, c.stdinKind, c.input);
    EXPECT_EQ(run.exitCode, 0) << c.label;
    EXPECT_EQ(run.out, c.expected) << c.label;
    EXPECT_LT(run.seconds, 1.5) << c.label;
  }
}

TEST(DosKeyboard, FlushDropsWaitingKeys) {
  dos_test::ChildRun run = dos_test::RunChild(kProbe, {"flush"}, {}, dos_test::Stdin::Pipe, "abc");
  EXPECT_EQ(run.out, "0");
}

TEST(DosKeyboard, SilentPipeDoesNotHang) {
  dos_test::ChildRun run = dos_test::RunChild(kProbe, {"wait"}, {}, dos_test::Stdin::SilentPipe);
  EXPECT_EQ(run.out, "waited");
  EXPECT_LT(run.seconds, 5.0);
}

}  // namespace
