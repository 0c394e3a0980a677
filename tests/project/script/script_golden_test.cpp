// The golden script of tests/data (project GOLD, KEY = 1, three files): the writer writes
// it byte for byte, and both readers take its names, KEY and PROJ from it.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "project/script/project_description.h"
#include "project/script/script_reader.h"
#include "project/script/script_writer.h"
#include "support/project/script_test_support.h"

namespace project {

using namespace test_support;
namespace {

namespace fs = std::filesystem;
using test_support::ReadBytes;
using test_support::ScratchFolder;
using test_support::WriteBytes;

fs::path Golden(std::string_view relative) { return fs::path(ZELMO_TEST_DATA_DIR) / relative; }

constexpr std::string_view kGoldenDir = "C:\\GOLD\\";
const std::vector<std::string> kNames = {"SUB01.TXT", "SUB02.TXT", "BILD.BIN"};

// The golden script with its DIR value replaced by dir: a writer writes its own folder there.
std::string GoldenScriptIn(const std::string& dir) {
  std::string script = ReadBytes(Golden("GOLD.SCT"));
  const std::string line = "DIR   = " + std::string(kGoldenDir) + "\r\n";
  const std::size_t at = script.find(line);
  EXPECT_NE(at, std::string::npos) << "the golden's DIR line changed";
  if (at != std::string::npos) script.replace(at, line.size(), "DIR   = " + dir + "\r\n");
  return script;
}

std::vector<std::string> Names(const ProjectDescription& desc) {
  std::vector<std::string> names;
  for (const FileEntry* e = desc.Files.get(); e != nullptr; e = e->Next.get())
    names.emplace_back(e->FileName.str());
  return names;
}

TEST(ScriptGolden, TheWriterWritesTheGoldenBytes) {
  ScratchFolder folder;
  std::vector<std::string_view> list(kNames.begin(), kNames.end());
  const ScriptWriteResult r = WriteScript(folder.Dos("GOLD.SCT"), list, 1);
  ASSERT_EQ(r.status, ScriptWriteStatus::kWritten);
  EXPECT_EQ(ReadBytes(folder / "GOLD.SCT"), GoldenScriptIn(folder.DosDir()));
}

TEST(ScriptGolden, TheDialogsReaderTakesTheNames) {
  ScratchFolder folder;
  WriteBytes(folder / "GOLD.SCT", ReadBytes(Golden("GOLD.SCT")));
  EXPECT_EQ(test_support::LoadNames(folder.Dos("GOLD.SCT")), kNames);
}

TEST(ScriptGolden, TheBuildsReaderTakesDirProjKeyAndTheMeasuredFiles) {
  ScratchFolder folder;
  WriteBytes(folder / "GOLD.SCT", ReadBytes(Golden("GOLD.SCT")));
  ProjectDescription desc;
  ASSERT_TRUE(ParseScript(folder.Dos("GOLD.SCT"), desc));
  EXPECT_EQ(desc.Dir.str(), kGoldenDir);
  EXPECT_EQ(desc.Proj.str(), "GOLD.DAT");
  EXPECT_TRUE(desc.Encrypt);
  EXPECT_EQ(Names(desc), kNames);

  // With DIR naming a folder that holds the sources, each file is measured there.
  ScratchFolder project;
  for (const std::string& n : kNames) WriteBytes(project / n, ReadBytes(Golden("sources/" + n)));
  WriteBytes(project / "GOLD.SCT", GoldenScriptIn(project.DosDir()));
  ProjectDescription measured;
  ASSERT_TRUE(ParseScript(project.Dos("GOLD.SCT"), measured));
  EXPECT_EQ(measured.Dir.str(), project.DosDir());
  EXPECT_EQ(Names(measured), kNames);
  std::vector<std::int32_t> sizes;
  for (const FileEntry* e = measured.Files.get(); e != nullptr; e = e->Next.get())
    sizes.push_back(e->FileSize);
  EXPECT_EQ(sizes, (std::vector<std::int32_t>{47, 0, 14}));
}

}  // namespace
}  // namespace project
