/*
 * Checks the translation between DOS paths in code page 437 and host paths in UTF-8, in both
 * directions, and the directory, program-path and environment calls that hand out the same DOS
 * forms. The table-driven test builds one fixed tree, resolves a single path in it and compares
 * the code, then the host path on success. Relative paths start at the process's current
 * directory, so tests that use them first enter a ScratchFolder. Code 0 means found, 2 that the
 * last component is missing, 3 that the way to it cannot be followed.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "dos/cp437.h"
#include "dos/dos_file.h"
#include "support/files/scratch_folder.h"

using namespace dos::literals;

namespace {

struct LookupCase {
  // Becomes the end of the gtest name, so it must be unique in the table and hold only letters,
  // digits and underscores.
  const char* label;
  std::string dosPath;
  int code;
  // Empty together with code 0 means the temp dir itself, as in the row for a bare "C:".
  std::string hostRelative;  // expected host path below the temp dir when code is 0
};

class DosPathResolution : public ::testing::TestWithParam<LookupCase> {};

TEST_P(DosPathResolution, FindsTheHostEntry) {
  test_support::ScratchFolder dir{test_support::kEnter};
  dir.WriteFile("sub01.txt", "a");
  // Three host files share one DOS name, which needs a case-sensitive file system. An exact match
  // wins, then the all-upper form: "dATA.tXT" equals none of them and so reaches DATA.TXT.
  dir.WriteFile("Data.txt", "b");
  dir.WriteFile("DATA.TXT", "c");
  dir.WriteFile("data.txt", "d");
  // Here the all-upper form is absent, so "MIXED.TXT" falls to the smallest name in byte order:
  // 'M' (0x4D) sorts before 'm' (0x6D), which picks Mixed.Txt.
  dir.WriteFile("Mixed.Txt", "e");
  dir.WriteFile("mixed.txt", "f");
  dir.MakeDir("Proj Ordner/inner");
  dir.WriteFile("Proj Ordner/inner/Long Name File.text", "g");
  // The umlaut folders need case matching by code page rules: Ü is 0x9A and ü is 0x81, so shifting
  // ASCII letters alone would miss them.
  dir.MakeDir(std::string(dos::Cp437ToUtf8("Übung"_cp437)));
  dir.MakeDir(std::string(dos::Cp437ToUtf8("äpfel"_cp437)));
  dir.MakeDir("a");
  // With a/b present, the row "A/B" would succeed if a slash separated components; it gives 2
  // because the slash counts as part of one name.
  dir.WriteFile("a/b", "h");
  dir.WriteFile("plain", "i");

  const LookupCase& c = GetParam();
  std::string host;
  std::string path = c.dosPath;
  // rfind with position 0 tests only the start of the string, so "@\SUB01.TXT" turns into the temp
  // dir's DOS path followed by "\SUB01.TXT".
  if (path.rfind("@", 0) == 0) path = dir.Dos() + path.substr(1);  // "@" stands for the temp dir
  int rc = dos::ResolveHostPath(path, &host);
  EXPECT_EQ(rc, c.code) << path;
  if (c.code == 0) {
    EXPECT_EQ(host, c.hostRelative.empty() ? dir.Host() : dir.Host(c.hostRelative));
  }
}

// The prefix DosPaths keeps these tests in a suite name of their own. Without it they would
// collide with the plain TESTs named DosPathResolution below, since gtest wants one fixture class
// per suite.
INSTANTIATE_TEST_SUITE_P(
    DosPaths, DosPathResolution,
    ::testing::Values(LookupCase{"upper_finds_lower", "SUB01.TXT", 0, "sub01.txt"},
                      LookupCase{"mixed_finds_lower", "Sub01.Txt", 0, "sub01.txt"},
                      LookupCase{"exact_lower_preferred", "data.txt", 0, "data.txt"},
                      LookupCase{"exact_mixed_preferred", "Data.txt", 0, "Data.txt"},
                      LookupCase{"exact_upper_preferred", "DATA.TXT", 0, "DATA.TXT"},
                      LookupCase{"no_exact_takes_upper_form", "dATA.tXT", 0, "DATA.TXT"},
                      LookupCase{"no_exact_no_upper_takes_smallest", "MIXED.TXT", 0, "Mixed.Txt"},
                      LookupCase{"absolute_path", "@\\SUB01.TXT", 0, "sub01.txt"},
                      LookupCase{"drive_relative", "C:SUB01.TXT", 0, "sub01.txt"},
                      LookupCase{"lower_drive_letter", "c:sub01.txt", 0, "sub01.txt"},
                      LookupCase{"long_names_with_blanks",
                                 "PROJ ORDNER\\INNER\\LONG NAME FILE.TEXT", 0,
                                 "Proj Ordner/inner/Long Name File.text"},
                      LookupCase{"umlaut_folder_upper", std::string("ÜBUNG"_cp437), 0,
                                 dos::Cp437ToUtf8("Übung"_cp437)},
                      LookupCase{"umlaut_folder_lower_found_by_upper", std::string("ÄPFEL"_cp437),
                                 0, dos::Cp437ToUtf8("äpfel"_cp437)},
                      LookupCase{"dot_components", ".\\A\\.\\B", 0, "a/b"},
                      LookupCase{"dotdot_component", "A\\..\\SUB01.TXT", 0, "sub01.txt"},
                      LookupCase{"closing_backslash_names_directory", "A\\", 0, "a"},
                      LookupCase{"bare_drive_is_current_directory", "C:", 0, ""},
                      LookupCase{"missing_file", "NOFILE.TXT", 2, ""},
                      LookupCase{"missing_directory_on_the_way", "NODIR\\SUB01.TXT", 3, ""},
                      LookupCase{"file_used_as_directory", "PLAIN\\X", 3, ""},
                      LookupCase{"other_drive", "D:\\SUB01.TXT", 3, ""},
                      LookupCase{"other_drive_relative", "A:SUB01.TXT", 3, ""},
                      LookupCase{"double_backslash", "A\\\\B", 3, ""},
                      LookupCase{"slash_is_no_separator", "A/B", 2, ""},
                      LookupCase{"slash_in_directory_component", "A/..\\SUB01.TXT", 3, ""}),
    [](const ::testing::TestParamInfo<LookupCase>& info) { return info.param.label; });

// With the third argument true, a missing last component still gives 0 and its host name is the
// upper-case form. Components that exist keep their spelling on disk, so "Sub\übung.dat" becomes
// sub/ÜBUNG.DAT.
TEST(DosPathResolutionCreate, NewNamesGetTheUpperCaseForm) {
  test_support::ScratchFolder dir{test_support::kEnter};
  dir.MakeDir("sub");
  std::string host;
  ASSERT_EQ(dos::ResolveHostPath("neu.txt", &host, true), 0);
  EXPECT_EQ(host, dir.Host("NEU.TXT"));
  ASSERT_EQ(dos::ResolveHostPath("Sub\\übung.dat"_cp437, &host, true), 0);
  EXPECT_EQ(host, dir.Host("sub/" + dos::Cp437ToUtf8("ÜBUNG.DAT"_cp437)));
  // An existing entry of another case is the one a creation reaches.
  dir.WriteFile("old.txt", "x");
  ASSERT_EQ(dos::ResolveHostPath("OLD.TXT", &host, true), 0);
  EXPECT_EQ(host, dir.Host("old.txt"));
  // Only the last component may be missing.
  EXPECT_EQ(dos::ResolveHostPath("NODIR\\NEU.TXT", &host, true), 3);
  // The same path gives 2 as a plain lookup but 3 as a creation; a host file name cannot contain a
  // slash.
  EXPECT_EQ(dos::ResolveHostPath("A/B", &host, true), 3);
}

// Both ".." steps stay at the root, so C:\..\..\TMP ends at /tmp. The paths are absolute and need
// no scratch folder, but the host must have a /tmp and no /TMP, which would win as the exact
// match.
TEST(DosPathResolution, RootsParentIsTheRoot) {
  std::string host;
  ASSERT_EQ(dos::ResolveHostPath("C:\\..\\..\\TMP", &host), 0);
  EXPECT_EQ(host, "/tmp");
  ASSERT_EQ(dos::ResolveHostPath("\\", &host), 0);
  EXPECT_EQ(host, "/");
}

TEST(DosPathResolution, HostNamesWithoutCodePageFormAreNotReached) {
  test_support::ScratchFolder dir{test_support::kEnter};
  dir.WriteFile("\xE6\x97\xA5.txt", "x");  // a CJK character: no code page 437 form
  dir.WriteFile("\xFF.txt", "y");          // no valid UTF-8
  std::string host;
  // Would be found if bytes without a code page form were simply dropped from the host name.
  EXPECT_EQ(dos::ResolveHostPath(".TXT", &host), 2);
  // Would be found if the byte 0xFF were read as Latin-1, where it is the same letter.
  EXPECT_EQ(dos::ResolveHostPath("\x98.TXT", &host), 2);  // y with diaeresis in code page 437
}

struct HostToDosCase {
  std::string host;
  std::string dos;
};

// Works on the text of the path: these directories are not created first. In "/a/./b/../c//d" the
// dot vanishes, ".." takes back b and the doubled slash counts once. A closing slash is dropped
// except at the root, and ß stays as it is.
TEST(DosHostToDosPath, GivesTheUpperCaseDosForm) {
  const HostToDosCase cases[] = {
      {"/", "C:\\"},
      {"/home/anna/proj", "C:\\HOME\\ANNA\\PROJ"},
      {"/home/anna/proj/", "C:\\HOME\\ANNA\\PROJ"},
      {"/a/./b/../c//d", "C:\\A\\C\\D"},
      {"/../x", "C:\\X"},
      {dos::Cp437ToUtf8("/übung/Straße"_cp437), std::string("C:\\ÜBUNG\\STRAßE"_cp437)},
  };
  for (const HostToDosCase& c : cases) EXPECT_EQ(dos::HostToDosPath(c.host), c.dos) << c.host;
}

// The steps build on one another, so their order matters. CurrentDirectory ends in a backslash
// only at the root, and a closing backslash given to ChangeDirectory does not show up in it.
TEST(DosCurrentDirectory, FollowsChangeDirectory) {
  test_support::ScratchFolder dir{test_support::kEnter};
  dir.MakeDir("Inner/deep");
  const std::string start = dos::CurrentDirectory();
  EXPECT_EQ(start, dir.Dos());
  EXPECT_EQ(dos::ChangeDirectory("INNER\\DEEP"), 0);
  EXPECT_EQ(dos::CurrentDirectory(), dir.Dos() + "\\INNER\\DEEP");
  EXPECT_EQ(dos::ChangeDirectory(".."), 0);
  EXPECT_EQ(dos::CurrentDirectory(), dir.Dos() + "\\INNER");
  EXPECT_EQ(dos::ChangeDirectory("C:\\"), 0);
  EXPECT_EQ(dos::CurrentDirectory(), "C:\\");
  EXPECT_EQ(dos::ChangeDirectory(dir.Dos() + "\\"), 0);
  EXPECT_EQ(dos::CurrentDirectory(), dir.Dos());

  dir.WriteFile("afile", "x");
  struct Refusal {
    std::string path;
    int code;
  };
  // Another drive gives 15 here, while ResolveHostPath gives 3 for it. A missing directory and a
  // plain file both give 3.
  const Refusal refusals[] = {
      {"NOWHERE", 3}, {"AFILE", 3}, {"D:\\", 15}, {"D:", 15}, {"Q:\\X", 15}};
  for (const Refusal& r : refusals) {
    EXPECT_EQ(dos::ChangeDirectory(r.path), r.code) << r.path;
    // A refused change must leave the current directory alone; the next row relies on that too.
    EXPECT_EQ(dos::CurrentDirectory(), dir.Dos()) << r.path;
  }
  EXPECT_EQ(dos::ChangeDirectory("c:"), 0);  // selecting the current drive changes nothing
  EXPECT_EQ(dos::CurrentDirectory(), dir.Dos());
}

TEST(DosProgramPath, IsThisTestProgramInDosForm) {
  std::string path = dos::ProgramPath();
  ASSERT_GE(path.size(), 3u);
  EXPECT_EQ(path.substr(0, 3), "C:\\");
  // The ending has 10 characters, so the test binary must keep a name that is DOS_TESTS in upper
  // case.
  EXPECT_EQ(path.substr(path.size() - 10), "\\DOS_TESTS");
  std::string host;
  EXPECT_EQ(dos::ResolveHostPath(path, &host), 0);
}

TEST(DosEnvironment, ReadsVariablesInCodePage437) {
  ::setenv("ZELMO_DOS_TEST_VAR", dos::Cp437ToUtf8("Grüße"_cp437).c_str(), 1);
  EXPECT_EQ(dos::GetEnvironment("ZELMO_DOS_TEST_VAR"), "Grüße"_cp437);
  ::unsetenv("ZELMO_DOS_TEST_VAR");
  // A variable that is not set reads as an empty string, not as an error.
  EXPECT_EQ(dos::GetEnvironment("ZELMO_DOS_TEST_VAR"), "");
}

}  // namespace
