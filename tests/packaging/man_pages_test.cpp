// The manual pages as man shows them: free of warnings, and the command-line tool's pages
// naming every command and option the tool's own help names.
#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "help_words.h"
#include "packaging_shell.h"

namespace packaging_test {
namespace {

const std::string kManDir = ZELMO_SOURCE_DIR "/packaging/man/";

// The page as man formats it for an 80-column terminal, as plain text; errors apart.
test_support::ChildResult Render(const std::string& page, const std::string& locale) {
  return Shell(
      "man --warnings -l " + Quoted(kManDir + page) + " | col -b",
      {"LC_ALL=" + locale, "MANWIDTH=80", "MAN_KEEP_FORMATTING=", "MANPAGER=cat", "PAGER=cat"});
}

class ManPageTest : public ::testing::TestWithParam<const char*> {
 protected:
  void SetUp() override {
    if (!Have("man") || !Have("col"))
      GTEST_SKIP() << "man and col are not installed (Debian: man-db, bsdextrautils)";
  }
};

TEST_P(ManPageTest, FormatsWithoutWarnings) {
  const test_support::ChildResult shown = Render(GetParam(), "C.UTF-8");
  ASSERT_EQ(shown.exitStatus, 0) << shown.errors;
  EXPECT_EQ(shown.errors, "") << GetParam();
  // A page that formats to nearly nothing has lost its text to a macro.
  EXPECT_GT(Lines(shown.output).size(), 30u) << shown.output;
}

INSTANTIATE_TEST_SUITE_P(Pages, ManPageTest,
                         ::testing::Values("zelmo.1", "zelmoedit.1", "libzelmo.3", "de/zelmo.1",
                                           "de/zelmoedit.1", "de/libzelmo.3"),
                         [](const auto& info) {
                           std::string name = info.param;
                           for (char& c : name)
                             if (c == '/' || c == '.') c = '_';
                           return name;
                         });

class ZelmoPageTest : public ::testing::TestWithParam<const char*> {
 protected:
  void SetUp() override {
    if (!Have("man") || !Have("col"))
      GTEST_SKIP() << "man and col are not installed (Debian: man-db, bsdextrautils)";
  }
};

TEST_P(ZelmoPageTest, NamesEveryCommandAndOptionOfTheToolsHelp) {
  const HelpWords words = ReadHelpWords(ZELMO);
  ASSERT_GE(words.commands.size(), 6u) << "the help's command list was not found";
  ASSERT_GE(words.options.size(), 10u) << "the help's options were not found";
  const std::string text = Render(GetParam(), "C.UTF-8").output;
  for (const std::string& command : words.commands)
    EXPECT_NE(text.find("zelmo " + command), std::string::npos)
        << GetParam() << " lacks the command " << command;
  for (const std::string& option : words.options) {
    // The option as a word of its own: not the start of a longer one.
    const std::regex word("(^|[^A-Za-z0-9-])" + option + "($|[^A-Za-z0-9-])");
    EXPECT_TRUE(std::regex_search(text, word)) << GetParam() << " lacks the option " << option;
  }
}

INSTANTIATE_TEST_SUITE_P(Pages, ZelmoPageTest, ::testing::Values("zelmo.1", "de/zelmo.1"),
                         [](const auto& info) {
                           return std::string(info.param) == "zelmo.1" ? "English" : "German";
                         });

}  // namespace
}  // namespace packaging_test
