#include "editor/app/project_state.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "dos/cp437.h"

namespace editor {
namespace {

struct ShortenCase {
  const char* path;
  int maximum;
  const char* expected;
};

// Test names shown by the runner: readable, without backslashes or bytes above 127.
std::string Readable(std::string_view text) {
  std::string out;
  for (char ch : text) out += ch == '\\' ? '/' : (static_cast<unsigned char>(ch) < 0x80 ? ch : '?');
  return out;
}

void PrintTo(const ShortenCase& c, std::ostream* os) {
  *os << Readable(c.path) << " max " << c.maximum;
}

class EditorShortenPath : public ::testing::TestWithParam<ShortenCase> {};

TEST_P(EditorShortenPath, GivesTheShortenedForm) {
  const ShortenCase& c = GetParam();
  container::PathString result = ShortenPath(c.path, static_cast<std::int16_t>(c.maximum));
  EXPECT_EQ(result.str(), c.expected);
  EXPECT_LE(static_cast<int>(result.size()), c.maximum) << "longer than the display allows";
}

INSTANTIATE_TEST_SUITE_P(
    Editor, EditorShortenPath,
    ::testing::Values(
        // The script path of the edit dialog and the directory of the build window.
        ShortenCase{R"(C:\ARBEIT\PROJEKTE\DATEN\SEHRLANGERORDNER\BEISPIEL\TEST.SCT)", 50,
                    R"(\...\DATEN\SEHRLANGERORDNER\BEISPIEL\TEST.SCT)"},
        ShortenCase{R"(C:\ARBEIT\PROJEKTE\DATEN\SEHRLANGERORDNER\BEISPIEL\)", 44,
                    R"(\...\DATEN\SEHRLANGERORDNER\BEISPIEL\)"},
        // Only name and first extension survive: what follows a second dot is dropped.
        ShortenCase{R"(C:\ARBEIT\PROJEKTE\DATEN\SEHRLANGERORDNER\BEISPIEL\TEST.TXT.SCT)", 50,
                    R"(\...\DATEN\SEHRLANGERORDNER\BEISPIEL\TEST.TXT)"},
        // Not longer than the maximum: unchanged, drive and all.
        ShortenCase{R"(C:\WORK\TEST.SCT)", 50, R"(C:\WORK\TEST.SCT)"},
        ShortenCase{R"(C:\ARBEIT\PROJEKTE\DATEN\SEHRLANGERORDNER\TEST.SCT)", 50,
                    R"(C:\ARBEIT\PROJEKTE\DATEN\SEHRLANGERORDNER\TEST.SCT)"},
        // One character over: the drive and the first directory go.
        ShortenCase{R"(C:\ARBEIT\PROJEKTE\DATEN\SEHRLANGERORDNERX\TEST.SCT)", 50,
                    R"(\...\PROJEKTE\DATEN\SEHRLANGERORDNERX\TEST.SCT)"}));

TEST(EditorShortenPathLimits, InputIsCutTo79First) {
  std::string longPath = R"(C:\)" + std::string(70, 'A') + R"(\B\TEST.SCT)";
  container::PathString result = ShortenPath(longPath, 79);
  // Cut to 79 characters, the path is not longer than the maximum and comes back as cut.
  EXPECT_EQ(result.str(), longPath.substr(0, 79));
}

TEST(EditorShortenPathLimits, TooSmallMaximumOrNoBackslashStillEnds) {
  // No defined result, but the loops must end and the result stays bounded.
  container::PathString tiny = ShortenPath(R"(C:\ARBEIT\PROJEKTE\TEST.SCT)", 5);
  EXPECT_EQ(tiny.str(), R"(\...TEST.SCT)");
  container::PathString noBackslash = ShortenPath("C:SEHRLANGERNAME.SCT", 10);
  EXPECT_EQ(noBackslash.str(), R"(\...SEHRLANG.SCT)");
}

struct CompleteCase {
  const char* typed;
  const char* currentDir;
  const char* expected;
  const char* keyText;
};

void PrintTo(const CompleteCase& c, std::ostream* os) {
  *os << Readable(c.typed) << " in " << Readable(c.currentDir);
}

class EditorCompleteScriptPath : public ::testing::TestWithParam<CompleteCase> {};

TEST_P(EditorCompleteScriptPath, MakesTheFullScriptName) {
  const CompleteCase& c = GetParam();
  ASSERT_TRUE(HasNamePart(c.typed));
  container::PathString path = CompleteScriptPath(c.typed, c.currentDir);
  EXPECT_EQ(path.str(), c.expected);
  EXPECT_EQ(MenuKeyText(path), c.keyText);
}

INSTANTIATE_TEST_SUITE_P(
    Editor, EditorCompleteScriptPath,
    ::testing::Values(CompleteCase{"test", R"(C:\WORK)", R"(C:\WORK\TEST.SCT)", "TEST.SCT"},
                      CompleteCase{R"(c:\daten\langername)", R"(C:\WORK)",
                                   R"(C:\DATEN\LANGERNA.SCT)", "LANGERNA.SCT"},
                      // The extension part begins at the first dot, so .TXT stays in front of .SCT.
                      CompleteCase{"test.txt", R"(C:\WORK)", R"(C:\WORK\TEST.TXT.SCT)", "TEST.TXT"},
                      // An extension is cut to four characters, which here makes it .SCT.
                      CompleteCase{"foo.sctx", R"(C:\WORK)", R"(C:\WORK\FOO.SCT)", "FOO.SCT"},
                      CompleteCase{"foo.SCT", R"(C:\WORK)", R"(C:\WORK\FOO.SCT)", "FOO.SCT"},
                      // A directory without a drive gets no drive.
                      CompleteCase{R"(\daten\p)", R"(C:\WORK)", R"(\DATEN\P.SCT)", "P.SCT"},
                      CompleteCase{"a:x", R"(C:\WORK)", "A:X.SCT", "X.SCT"},
                      // A root directory already ends in a backslash.
                      CompleteCase{"p", R"(C:\)", R"(C:\P.SCT)", "P.SCT"},
                      // Umlauts are no letters a-z and stay as typed.
                      CompleteCase{"\x84nderung", R"(C:\WORK)", "C:\\WORK\\\x84NDERUNG.SCT",
                                   "\x84NDERUNG.SCT"}));

TEST(EditorCompleteScriptPathLimits, LongCurrentDirectoryCutsTheResultAt79) {
  std::string dir = R"(C:\)" + std::string(72, 'D');  // 75 characters
  container::PathString path = CompleteScriptPath("name", dir);
  EXPECT_EQ(path.size(), 79u);
  EXPECT_EQ(path.str(), dir + R"(\NAM)");
}

TEST(EditorCompleteScriptPathLimits, TextsWithoutANameNameNoScript) {
  for (const char* typed : {"", R"(c:\daten\)", "a:", R"(\)", ".sct"}) {
    EXPECT_FALSE(HasNamePart(typed)) << typed;
  }
}

TEST(EditorMenuKeyText, IsTheUpperCasedFileName) {
  EXPECT_EQ(MenuKeyText(R"(c:\work\test.sct)"), "TEST.SCT");
  EXPECT_EQ(MenuKeyText(R"(C:\X\A.SCT)"), "A.SCT");
  EXPECT_EQ(MenuKeyText(""), "");
  EXPECT_EQ(MenuKeyText(R"(c:\daten\)"), "");
}

}  // namespace
}  // namespace editor
