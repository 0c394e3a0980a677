// The names a mount shows: stored names as host file names, numbered names for the entries
// no file name can show, and the lookup exactly, then ignoring the case of a-z.
#include "mount/mount_names.h"

#include <gtest/gtest.h>

#include "dos/cp437.h"

namespace cli::mount {
namespace {

std::vector<zelmo::Entry> Entries(const std::vector<std::string>& storedNames) {
  std::vector<zelmo::Entry> entries;
  for (const std::string& name : storedNames)
    entries.push_back({static_cast<std::uint16_t>(entries.size() + 1), name, 0, 0});
  return entries;
}

TEST(MountNames, UnusableAndRepeatedNamesShowUnderTheirNumber) {
  struct Case {
    std::string stored;
    std::string shown;
  };
  const std::vector<Case> cases = {
      {"SUB01.TXT", "SUB01.TXT"},
      {"SUB01.TXT", "#0002"},      // repeats entry 1
      {"sub01.txt", "sub01.txt"},  // another name where case counts
      {"\x8E"
       "RGER.TXT",
       "ÄRGER.TXT"},
      {".", "#0005"},
      {"..", "#0006"},
      {"...", "..."},
      {" ", "#0008"},
      {"  A", "  A"},
      {"A/B", "#0010"},
      {"\x1B[2J", "#0011"},
      {"X\x7F", "#0012"},
      {"#0001", "#0013"},  // a numbered name's form belongs to that number
      {"#", "#"},
      {"#1A", "#1A"},
      {"SUB01.TXT", "#0016"},
  };
  std::vector<std::string> stored;
  for (const Case& c : cases) stored.push_back(c.stored);
  const std::vector<zelmo::Entry> entries = Entries(stored);
  const NameTable names(entries);
  ASSERT_EQ(names.Size(), cases.size());
  for (std::size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(cases[i].shown);
    EXPECT_EQ(names.Shown(i), cases[i].shown);
    EXPECT_EQ(names.Find(cases[i].shown), i);
  }
}

TEST(MountNames, LookupIsExactThenIgnoresTheCaseOfEveryLetterWithACapital) {
  const std::vector<zelmo::Entry> entries =
      Entries({"SUB01.TXT", "Mix.txt", "mix.TXT", dos::Utf8ToCp437("ÄRGER.TXT"), "SUB01.TXT"});
  const NameTable names(entries);
  struct Case {
    const char* typed;
    std::optional<std::size_t> index;
  };
  for (const Case& c :
       {Case{"SUB01.TXT", 0}, Case{"sub01.txt", 0}, Case{"Mix.txt", 1}, Case{"mix.TXT", 2},
        Case{"MIX.TXT", 1}, Case{"ärger.txt", 3}, Case{"ÄRGER.txt", 3}, Case{"#0005", 4},
        Case{"#5", std::nullopt}, Case{"SUB01.TXTX", std::nullopt}, Case{"", std::nullopt}}) {
    SCOPED_TRACE(c.typed);
    EXPECT_EQ(names.Find(c.typed), c.index);
  }
}

TEST(MountNames, NumberedNamesHaveAtLeastFourDigits) {
  EXPECT_EQ(NumberedName(7), "#0007");
  EXPECT_EQ(NumberedName(999), "#0999");
  EXPECT_EQ(NumberedName(65535), "#65535");
}

}  // namespace
}  // namespace cli::mount
