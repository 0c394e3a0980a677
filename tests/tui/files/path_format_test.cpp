/*
 * Checks the path and text helpers with tables of input and expected result. FExpand turns a name
 * into a full path in capitals, FSplit cuts a path into directory, name and extension, and
 * HasWildcards looks at the last component. FormatStr fills printf-like directives from a list of
 * typed arguments. The results are short strings of fixed capacity, so several cases go past the
 * limit and expect a cut instead of an error.
 */
#include <gtest/gtest.h>

#include <string>

#include "support/files/scratch_folder.h"
#include "tui/data/format_str.h"
#include "tui/files/dos_path.h"

namespace tui {

using namespace test_support;
namespace {

struct ExpandCase {
  std::string input;  // "$" stands for the current directory (no closing "\")
  std::string expect;
};

class FExpandTest : public ::testing::TestWithParam<ExpandCase> {};

TEST_P(FExpandTest, GivesTheFullDosForm) {
  // Relative names depend on the current directory, so each case enters a folder of its own and
  // asks for its DOS name.
  test_support::ScratchFolder dir{test_support::kEnter};
  std::string cwd = dir.Dos();
  // Puts the current directory in place of the first "$"; a text without one passes unchanged.
  auto fill = [&](std::string s) {
    std::size_t p = s.find('$');
    if (p != std::string::npos) s.replace(p, 1, cwd);
    return s;
  };
  // The expected text goes through PathStr as well, so both sides are subject to the same maximum
  // length.
  PathStr expected(fill(GetParam().expect));
  EXPECT_EQ(FExpand(fill(GetParam().input)).str(), expected.str()) << GetParam().input;
}

// The last case shows the limit of 79 characters: "C:\" takes 3, so 76 of the 100 letters remain.
INSTANTIATE_TEST_SUITE_P(
    TuiControls, FExpandTest,
    ::testing::Values(ExpandCase{"*.SCT", "$\\*.SCT"}, ExpandCase{"sub\\x.txt", "$\\SUB\\X.TXT"},
                      ExpandCase{"c:\\work\\test.sct", "C:\\WORK\\TEST.SCT"},
                      ExpandCase{"\\daten\\p", "C:\\DATEN\\P"},
                      ExpandCase{"C:\\A\\B\\..\\C\\.\\D.TXT", "C:\\A\\C\\D.TXT"},
                      ExpandCase{"C:\\..\\..\\X", "C:\\X"},     // ".." stops at the root
                      ExpandCase{"C:\\A\\B\\..\\", "C:\\A\\"},  // a closing "\" stays
                      ExpandCase{"C:\\A\\B\\..", "C:\\A"}, ExpandCase{"C:\\", "C:\\"},
                      ExpandCase{"C:\\A\\..", "C:\\"},
                      ExpandCase{"D:X.TXT", "D:\\X.TXT"},  // another drive sits at its root
                      ExpandCase{"C:\\" + std::string(100, 'a'), "C:\\" + std::string(76, 'A')}));

struct SplitCase {
  std::string path, dir, name, ext;
};

class FSplitTest : public ::testing::TestWithParam<SplitCase> {};

TEST_P(FSplitTest, SplitsAtTheLastSeparatorAndTheLastDot) {
  DirStr d;
  NameStr n;
  ExtStr e;
  FSplit(GetParam().path, d, n, e);
  EXPECT_EQ(d.str(), GetParam().dir);
  EXPECT_EQ(n.str(), GetParam().name);
  EXPECT_EQ(e.str(), GetParam().ext);
}

// Joining the parts gives the path again unless one is cut: a name keeps 8 characters and an
// extension the dot and 3, so "LANGERNAME.SCTX" becomes "LANGERNA" and ".SCT". A dot in the
// directory part does not count, and ".." is a name without extension.
INSTANTIATE_TEST_SUITE_P(
    TuiControls, FSplitTest,
    ::testing::Values(SplitCase{"C:\\WORK\\TEST.SCT", "C:\\WORK\\", "TEST", ".SCT"},
                      SplitCase{"A:X", "A:", "X", ""}, SplitCase{"NAME", "", "NAME", ""},
                      SplitCase{"C:\\WORK\\", "C:\\WORK\\", "", ""},
                      SplitCase{"C:\\A.B\\FILE", "C:\\A.B\\", "FILE", ""},
                      SplitCase{"TEST.TXT.SCT", "", "TEST.TXT", ".SCT"},
                      SplitCase{"C:\\LANGERNAME.SCTX", "C:\\", "LANGERNA", ".SCT"},
                      SplitCase{"C:\\X\\..", "C:\\X\\", "..", ""}));

TEST(TuiControlsPath, Wildcards) {
  EXPECT_TRUE(HasWildcards("C:\\WORK\\*.SCT"));
  EXPECT_TRUE(HasWildcards("A?.TXT"));
  EXPECT_FALSE(HasWildcards("C:\\WORK\\TEST.SCT"));
  // The star stands in a directory name, and the last component, "TEST.SCT", has none.
  EXPECT_FALSE(HasWildcards("C:\\W*\\TEST.SCT")) << "only the last component counts";
}

struct FormatCase {
  std::string expect;
  std::string format;
  std::vector<FormatArg> args;
};

TEST(TuiControlsFormatStr, Directives) {
  std::string name = "SUB01.TXT";
  // A width is a minimum, so %3d prints 123456 in full, while a precision cuts: %.2s makes "ab" of
  // "abc". The sign counts towards the width, so -42 under %05d is "-0042". A star takes the width
  // from the arguments, here 4. Missing arguments print as 0 or as empty text.
  const std::vector<FormatCase> cases = {
      {" SUB01.TXT    1234      Mar  5, 1995   2:07pm",
       " %-12s %-9d %3s %2d, %4d  %2d:%02d%cm",
       {std::string_view(name), 1234, "Mar", 5, 1995, 2, 7, 'p'}},
      {" SUB" + std::string(10, ' ') + "Directory Dec 31, 2020  12:00am",
       " %-12s %-9s %3s %2d, %4d  %2d:%02d%cm",
       {"SUB", "Directory", "Dec", 31, 2020, 12, 0, 'a'}},
      {"[  -42][-42  ][-0042]", "[%5d][%-5d][%05d]", {-42, -42, -42}},
      {"[abc][  abc][ab]", "[%s][%5s][%.2s]", {"abc", "abc", "abc"}},
      {"FF 1A2B", "%x %x", {255, 0x1A2B}},
      {"100% [   x]", "100%% [%*s]", {4, "x"}},
      {"wide: 123456", "wide: %3d", {123456}},
      {"missing: 0 []", "missing: %d [%s]", {}},
  };
  for (const FormatCase& c : cases) {
    dos::String255 r;
    // Only the argument counts that occur in the table have a branch; a case with another count
    // needs a new one, or the default fails the test.
    switch (c.args.size()) {  // initializer lists cannot be built at run time
      case 0:
        r = FormatStr(c.format, {});
        break;
      case 1:
        r = FormatStr(c.format, {c.args[0]});
        break;
      case 2:
        r = FormatStr(c.format, {c.args[0], c.args[1]});
        break;
      case 3:
        r = FormatStr(c.format, {c.args[0], c.args[1], c.args[2]});
        break;
      case 8:
        r = FormatStr(c.format, {c.args[0], c.args[1], c.args[2], c.args[3], c.args[4], c.args[5],
                                 c.args[6], c.args[7]});
        break;
      default:
        FAIL() << "no case for " << c.args.size() << " arguments";
    }
    EXPECT_EQ(r.str(), c.expect) << c.format;
  }
  // The 300 characters are cut to the 255 that a short string can hold.
  EXPECT_EQ(FormatStr("%s", {std::string(300, 'y')}).size(), 255u)
      << "the result is a short string";
}

}  // namespace
}  // namespace tui
