// The editor's build of the golden script (tests/data) in a folder holding its sources makes
// the golden containers byte for byte: the KEY form for KEY = 1, the plain one for KEY = 0.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "container/key_file.h"
#include "support/files/scratch_folder.h"
#include "support/project/editor_build_support.h"

namespace editor {

using namespace test_support;
namespace {

namespace fs = std::filesystem;
using test_support::ReadBytes;
using test_support::ScratchFolder;
using test_support::WriteBytes;

fs::path Golden(std::string_view relative) { return fs::path(ZELMO_TEST_DATA_DIR) / relative; }

// The golden script with one line replaced; a line it does not hold fails the test.
void ReplaceLine(std::string& script, const std::string& line, const std::string& by) {
  const std::size_t at = script.find(line + "\r\n");
  ASSERT_NE(at, std::string::npos) << "the golden script has no line " << line;
  script.replace(at, line.size(), by);
}

struct BuildCase {
  const char* name;
  const char* keyLine;
  const char* container;
};

class EditorGoldenBuild : public ::testing::TestWithParam<BuildCase> {};

TEST_P(EditorGoldenBuild, MakesTheGoldenContainer) {
  ASSERT_EQ(container::EncryptionKey(), 165)
      << "the golden KEY form carries the build's default key byte";
  const std::vector<std::string> sources = {"SUB01.TXT", "SUB02.TXT", "BILD.BIN"};
  ScratchFolder folder(test_support::kEnter);
  for (const std::string& n : sources) WriteBytes(folder / n, ReadBytes(Golden("sources/" + n)));
  std::string script = ReadBytes(Golden("GOLD.SCT"));
  ReplaceLine(script, "DIR   = C:\\GOLD\\", "DIR   = " + folder.DosDir());
  ReplaceLine(script, "KEY   = 1", GetParam().keyLine);
  WriteBytes(folder / "GOLD.SCT", script);

  ASSERT_EQ(test_support::RunEditorBuild(folder.Dos("GOLD.SCT")), "");
  EXPECT_TRUE(ReadBytes(folder / "GOLD.DAT") == ReadBytes(Golden(GetParam().container)));
  EXPECT_EQ(folder.Entries(), (std::vector<std::string>{"BILD.BIN", "GOLD.DAT", "GOLD.SCT",
                                                        "SUB01.TXT", "SUB02.TXT"}))
      << "the build leaves its header files and intermediate container behind";
}

INSTANTIATE_TEST_SUITE_P(Forms, EditorGoldenBuild,
                         ::testing::Values(BuildCase{"Key", "KEY   = 1", "key/GOLD.DAT"},
                                           BuildCase{"Plain", "KEY   = 0", "plain/GOLD.DAT"}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace editor
