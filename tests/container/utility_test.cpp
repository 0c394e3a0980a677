// The path split, upper-casing, the file test and the keyboard setting.
#include "container/utility.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "container/error_report.h"
#include "support/container/container_test_support.h"

namespace zelmo::internal::container {

using namespace test_support;
namespace {

// Checks the DOS path and text helpers against fixed expectations: the split into directory, name
// and extension, upper-casing, the test for a usable file, and the keyboard repeat setting. The
// split and the upper-casing work on strings alone. The file tests run inside a scratch folder
// that the fixture enters first, and the keyboard tests work through global variables, so they set
// these before each call.
struct SplitCase {
  std::string path, dir, name, ext;
};

void PrintTo(const SplitCase& c, std::ostream* os) { *os << '"' << c.path << '"'; }

class PathSplit : public ::testing::TestWithParam<SplitCase> {};

// Each part is taken from the full path by a call of its own. Joined together they need not give
// the path back, since each part has its own length limit.
TEST_P(PathSplit, GivesDirectoryNameAndExtension) {
  const SplitCase& c = GetParam();
  EXPECT_EQ(DirPart(c.path).str(), c.dir);
  EXPECT_EQ(NamePart(c.path).str(), c.name);
  EXPECT_EQ(ExtPart(c.path).str(), c.ext);
}

const std::string kLongDir = "C:\\" + std::string(66, 'D') + "\\";  // 70 characters
const std::string kDeepDir = "C:\\" + std::string(74, 'D') + "\\";  // 78 characters

// The directory ends behind the last backslash or colon, and the extension starts at the first dot
// after it, so A.B.C splits into A and .B.C. The name keeps 8 characters, the extension the dot
// and 3 more. For the 79-character limit: 70 + 10 characters of ABCDEF.TXT make 80, so the last T
// is lost.
INSTANTIATE_TEST_SUITE_P(
    Library, PathSplit,
    ::testing::Values(
        SplitCase{"C:\\PROJEKT\\TEST.SCT", "C:\\PROJEKT\\", "TEST", ".SCT"},
        SplitCase{"LANGERNAME.TXT", "", "LANGERNA", ".TXT"},
        SplitCase{"A:README", "A:", "README", ""},
        SplitCase{"C:\\X\\A.B.C", "C:\\X\\", "A", ".B.C"},
        SplitCase{"C:\\X\\NAME.HTML", "C:\\X\\", "NAME", ".HTM"},
        SplitCase{"C:TEST.SCT", "C:", "TEST", ".SCT"}, SplitCase{"TEST", "", "TEST", ""},
        SplitCase{"", "", "", ""}, SplitCase{"C:\\X\\", "C:\\X\\", "", ""},
        SplitCase{"C:\\X\\.PROFILE", "C:\\X\\", "", ".PRO"},
        SplitCase{"C:\\A.B\\DATEI", "C:\\A.B\\", "DATEI", ""},
        SplitCase{"c:\\daten\\brief.txt", "c:\\daten\\", "brief", ".txt"},
        // A directory of more than 67 characters is cut; the name still starts behind it.
        SplitCase{kLongDir + "NAME.EXT", kLongDir.substr(0, 67), "NAME", ".EXT"},
        // Only the first 79 characters count: the extension loses its last letter...
        SplitCase{kLongDir + "ABCDEF.TXT", kLongDir.substr(0, 67), "ABCDEF", ".TX"},
        // ... a backslash as the 79th character still ends the directory ...
        SplitCase{kDeepDir + "\\X\\F.TXT", kDeepDir.substr(0, 67), "", ""},
        // ... and one behind it is not seen.
        SplitCase{kDeepDir + "X\\F.TXT", kDeepDir.substr(0, 67), "X", ""}));

TEST(LibraryUpperCase, ChangesOnlyTheLettersAToZ) {
  std::string all;
  // Each character's value equals its position, so the loop below can use one index for both. Of
  // the 256 characters the last does not fit.
  for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
  const std::string upper = UpperCase(all).str();
  ASSERT_EQ(upper.size(), 255u) << "cut at 255 characters";
  for (int b = 0; b < 255; ++b) {
    const int expected = (b >= 'a' && b <= 'z') ? b - 32 : b;
    // Plain char may be signed; without the cast, bytes from 128 up would compare as negative
    // numbers.
    EXPECT_EQ(static_cast<unsigned char>(upper[static_cast<std::size_t>(b)]), expected)
        << "byte " << b;
  }
}

TEST(LibraryUpperCase, LeavesUmlautsAlone) {
  using test_support::Cp437;
  EXPECT_EQ(UpperCase(Cp437("Übergabestring")).str(), Cp437("ÜBERGABESTRING"));
  EXPECT_EQ(UpperCase(Cp437("äöü")).str(), Cp437("äöü"));
  // In code page 437 an umlaut is a single byte above 127, outside a to z, so the result mixes a
  // small ü with capitals.
  EXPECT_EQ(UpperCase(Cp437("übergabe")).str(), Cp437("üBERGABE"));
}

class LibraryFileExists : public ::testing::Test {
 protected:
  // The relative names used in the tests, such as DA.TXT, are found only once the folder has been
  // entered.
  void SetUp() override { folder.Enter(); }
  test_support::ScratchFolder folder;
};

TEST_F(LibraryFileExists, AnswersForEachKindOfPath) {
  test_support::WriteBytes(folder / "DA.TXT", "inhalt");
  test_support::WriteBytes(folder / "klein.txt", "x");
  test_support::WriteBytes(folder / "NURLESEN.TXT", "x");
  // Permission bits do not keep root from opening a file for writing, so under root the expected
  // false cannot come from a failed open alone.
  chmod((folder / "NURLESEN.TXT").c_str(), 0444);
  std::filesystem::create_directory(folder / "ORDNER");

  struct Case {
    std::string path;
    bool exists;
  };
  const Case cases[] = {
      {"", false},          {"DA.TXT", true},         {folder.Dos() + "\\DA.TXT", true},
      {"KLEIN.TXT", true},  // the DOS view looks names up without regard to case
      {"FEHLT.TXT", false}, {"NURLESEN.TXT", false},  // write-protected, for root as well
      {"ORDNER", false},    {"FEHLT\\DA.TXT", false},
  };
  for (const Case& c : cases) EXPECT_EQ(FileExists(c.path), c.exists) << '"' << c.path << '"';
}

TEST_F(LibraryFileExists, ChangesNothing) {
  test_support::WriteBytes(folder / "DA.TXT", "inhalt");
  // Taken before the call, so that a file test which rewrote or touched the file would show up in
  // the time or the content.
  const auto before = std::filesystem::last_write_time(folder / "DA.TXT");
  ASSERT_TRUE(FileExists("DA.TXT"));
  EXPECT_EQ(test_support::ReadBytes(folder / "DA.TXT"), "inhalt");
  EXPECT_EQ(std::filesystem::last_write_time(folder / "DA.TXT"), before);
}

TEST_F(LibraryFileExists, CutsThePathTo79Characters) {
  // The 79-character cut of the long name is a file of its own, which the test finds.
  const std::string name79 = std::string(75, 'A') + ".TXT";
  // 79 + 3 = 82 characters; the cut removes XYZ and leaves exactly the name of the file written
  // below.
  const std::string longer = name79 + "XYZ";
  test_support::WriteBytes(folder / name79, "x");
  EXPECT_TRUE(FileExists(longer));
  EXPECT_FALSE(FileExists(std::string(75, 'B') + ".TXTXYZ"));
}

TEST(LibraryTypematic, DefaultsAreDelay1AndRate12) {
  // Both start at 7, a value neither default has, so an output left unwritten is noticed.
  std::uint8_t delay = 7, rate = 7;
  SetTypematicDefaults(delay, rate);
  EXPECT_EQ(delay, 1);
  EXPECT_EQ(rate, 12);
}

TEST(LibraryTypematic, SettingItLeavesErrorNumberZero) {
  // Starts from a nonzero number, so the zero afterwards must come from the call.
  ErrorNumber = 500;
  SetTypematic(1, 12);
  EXPECT_EQ(ErrorNumber, 0);
  EXPECT_FALSE(IsATClass()) << "the host has no BIOS model byte";
  // ApplyTypematic takes no arguments, so delay and rate are put into the globals first. The demo
  // startup registers it as a clean-up, which means its zeroing of ErrorNumber also happens in the
  // middle of a report.
  TypematicDelay = 1;
  TypematicRate = 12;
  ErrorNumber = 8002;
  ApplyTypematic();
  EXPECT_EQ(ErrorNumber, 0);
}

}  // namespace
}  // namespace zelmo::internal::container
