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
  // Where it looked: the current folder and the place beside the program, as host paths, read
  // back whole however long the checkout's path makes them.
  const std::string beside =
      (fs::canonical(ZELMOEDIT).parent_path().parent_path() / "share" / "zelmo" / "ZELMHLP2.HLP")
          .string();
  const std::vector<std::string> rows = BoxRows("Kann Hilfedatei nicht öffnen.");
  const std::string text = JoinRows(rows);
  EXPECT_NE(text.find("Gesucht: " + Dir().string() + "/ZELMHLP2.HLP"), std::string::npos) << text;
  const std::size_t at = text.find("und: " + beside);
  ASSERT_NE(at, std::string::npos) << text << "\n" << T().Dump();
  const std::size_t after = at + 5 + beside.size();
  EXPECT_TRUE(after == text.size() || text[after] == ' ' || text[after] == '\n') << text;
  // A row that holds a piece of a path ends after a '/', never inside a name.
  bool inPath = false;
  for (const std::string& row : rows) {
    if (row.starts_with("Gesucht: ") || row.starts_with("und: ")) inPath = true;
    if (!inPath) continue;
    if (row.ends_with("/ZELMHLP2.HLP") || row == "ZELMHLP2.HLP") {
      inPath = false;
      continue;
    }
    EXPECT_TRUE(row.ends_with("/") || PieceOfALongName(row, rows))
        << "a path broken inside a name: \"" << row << "\"\n"
        << T().Dump();
  }
  T().Press("Enter");
  ASSERT_TRUE(T().WaitForTextGone("Kann Hilfedatei nicht öffnen."));
  QuitCleanly();
}

}  // namespace
}  // namespace editor_e2e
