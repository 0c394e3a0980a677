// tools/make-workspace.sh, as run-editor.sh runs it: the sample files come back when they are
// missing, but a file the user changed, or had there before, is never overwritten.
#include <gtest/gtest.h>

#include <string>

#include "support/files/scratch_folder.h"
#include "support/process/child_process.h"

namespace {

using test_support::ScratchFolder;

test_support::ChildResult MakeWorkspace(const ScratchFolder& folder) {
  test_support::ProgramRun run;
  run.program = "/bin/bash";
  run.arguments = {ZELMO_SOURCE_DIR "/tools/make-workspace.sh", ZELMO_BINARY_DIR,
                   folder.Host("workspace")};
  run.separateErrors = true;
  return test_support::RunProgram(run);
}

TEST(DemoWorkspace, AChangedFileIsNeverOverwritten) {
  ScratchFolder folder;
  folder.MakeDir("workspace");
  folder.WriteFile("workspace/LIESMICH.TXT", "meine eigene Notiz");  // there before
  const auto first = MakeWorkspace(folder);
  ASSERT_EQ(first.exitStatus, 0) << first.errors;
  EXPECT_EQ(folder.ReadFile("workspace/LIESMICH.TXT"), "meine eigene Notiz");
  EXPECT_NE(first.errors.find("workspace/LIESMICH.TXT is kept"), std::string::npos) << first.errors;
  EXPECT_EQ(folder.ReadFile("workspace/SUB01.TXT"), "Hi");
  ASSERT_TRUE(folder.Exists("workspace/EXAMP001.DAT"));
  const std::string example = folder.ReadFile("workspace/EXAMP001.DAT");

  folder.WriteFile("workspace/SUB01.TXT", "vom Benutzer bearbeitet");
  std::filesystem::remove(folder / "workspace" / "DATEN.CSV");
  const auto again = MakeWorkspace(folder);
  ASSERT_EQ(again.exitStatus, 0) << again.errors;
  EXPECT_EQ(folder.ReadFile("workspace/SUB01.TXT"), "vom Benutzer bearbeitet");
  EXPECT_EQ(folder.ReadFile("workspace/LIESMICH.TXT"), "meine eigene Notiz");
  EXPECT_TRUE(folder.Exists("workspace/DATEN.CSV")) << "a missing file comes back";
  EXPECT_EQ(folder.ReadFile("workspace/EXAMP001.DAT"), example);
  EXPECT_NE(again.errors.find("workspace/SUB01.TXT is kept"), std::string::npos) << again.errors;

  // A file that is as it was installed is brought up to date: here, put back unchanged.
  folder.WriteFile("workspace/SUB01.TXT", "Hi");
  const auto third = MakeWorkspace(folder);
  ASSERT_EQ(third.exitStatus, 0) << third.errors;
  EXPECT_EQ(third.errors.find("SUB01.TXT"), std::string::npos) << third.errors;
}

}  // namespace
