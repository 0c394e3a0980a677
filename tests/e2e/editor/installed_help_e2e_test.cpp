// The editor laid out as an installation lays it out (bin/ and share/zelmo/ under one prefix)
// shows help in a folder that has no help file of its own.
#include <filesystem>

#include "editor_fixture.h"

namespace editor_e2e {
namespace {

namespace fs = std::filesystem;

using E2eEditorInstalledHelp = EditorTest;

TEST_F(E2eEditorInstalledHelp, WithoutAHelpFileHereTheInstalledOneIsShown) {
  const fs::path prefix = Dir() / "prefix";
  fs::create_directories(prefix / "bin");
  fs::create_directories(prefix / "share" / "zelmo");
  fs::copy_file(ZELMOEDIT, prefix / "bin" / "zelmoedit");
  CopyHelpFile(prefix / "share" / "zelmo");
  const fs::path work = Dir() / "work";
  fs::create_directories(work);

  e2e::LaunchOptions options;
  options.program = (prefix / "bin" / "zelmoedit").string();
  options.workingDir = work.string();
  term_ = std::make_unique<e2e::Terminal>(options);
  ASSERT_TRUE(term_->Started());
  ASSERT_TRUE(T().WaitForText("F9 Projekt erstellen"));
  T().Press("Shift+F1");
  ASSERT_TRUE(T().WaitForText("Stichwortverzeichnis")) << T().Dump();
  EXPECT_FALSE(T().Contains("Kann Hilfedatei nicht öffnen."));
  Esc();
  ASSERT_TRUE(T().WaitForTextGone("Stichwortverzeichnis"));
  QuitCleanly();
}

TEST_F(E2eEditorInstalledHelp, TheBuiltProgramOutsideAnInstallationStillSaysThereIsNone) {
  Start();
  T().Press("Shift+F1");
  ASSERT_TRUE(T().WaitForText("Kann Hilfedatei nicht öffnen."));
  // Where it looked: the current folder and the place beside the program, as host paths.
  EXPECT_TRUE(T().Contains("Gesucht: " + Dir().string() + "/ZELMHLP2.HLP")) << T().Dump();
  EXPECT_TRUE(T().Contains("und: /")) << T().Dump();
  EXPECT_TRUE(T().Contains("/share/zelmo/ZELMHLP2.HLP")) << T().Dump();
  T().Press("Enter");
  ASSERT_TRUE(T().WaitForTextGone("Kann Hilfedatei nicht öffnen."));
  QuitCleanly();
}

}  // namespace
}  // namespace editor_e2e
