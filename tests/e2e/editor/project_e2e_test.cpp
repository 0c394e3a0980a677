// The project commands in a real terminal: a new project from what the user types, opening
// a script through the file dialog, cancelling, closing.
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "dos/cp437.h"
#include "dos/dos_file.h"
#include "editor_fixture.h"

namespace editor_e2e {
namespace {

using E2eEditorProject = EditorTest;

void ExpectProjectCommands(EditorTest& t, bool enabled, const char* where) {
  for (const char* item : {"Projekt erstellen", "Projekt bearbeiten...", "Projekt schließen"})
    EXPECT_EQ(t.ItemDisabled(item), !enabled) << item << " " << where;
}

// Every form of typed text is a headless table (EditorAppRun); in the real terminal one text
// that opens a project and one that does not show the same with keys, menu and screen.
TEST_F(E2eEditorProject, NewProjectTurnsTheTypedTextIntoAScriptPath) {
  const std::string dir = DosDir() + "\\";
  struct Case {
    std::string typed;
    std::string path;  // ScriptPath afterwards, as the dialog shows it the next time
    std::string keyText;
    bool opens;
  };
  const std::vector<Case> cases = {
      {"test", dir + "TEST.SCT", "TEST.SCT", true},
      // No name: the text stays as typed, and no project is open.
      {"c:\\daten\\", "c:\\daten\\", "", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("typed " + c.typed);
    Start();
    NewProject(c.typed);
    OpenProjectMenu();
    EXPECT_EQ(EditKeyText(), c.keyText);
    ExpectProjectCommands(*this, c.opens, "after the next idle pass");
    Esc();
    Esc();
    EXPECT_EQ(NewProjectLineText(), c.path);
    // With a project, F9 and Alt+F3 now reach their commands; Alt+F3 closes it.
    if (c.opens) {
      // The script was never saved: the build ends silently, no window, no message.
      ASSERT_TRUE(T().WaitSettled());
      const std::string before = T().ScreenText();
      T().Press("F9");
      ASSERT_TRUE(T().WaitSettled());
      EXPECT_TRUE(T().Running());
      EXPECT_EQ(T().ScreenText(), before);
      T().Press("Alt+F3");
      ASSERT_TRUE(T().WaitSettled());
      OpenProjectMenu();
      EXPECT_EQ(EditKeyText(), "");
      ExpectProjectCommands(*this, false, "after Alt+F3");
      Esc();
      Esc();
    }
    QuitCleanly();
  }
}

TEST_F(E2eEditorProject, NewProjectInARootDirectory) {
  Start("/");
  NewProject("p");
  EXPECT_EQ(NewProjectLineText(), "C:\\P.SCT");
  QuitCleanly();
}

TEST_F(E2eEditorProject, NewProjectCancelledChangesNothing) {
  Start();
  NewProject("test");
  NewProject("anders", "Esc");
  OpenProjectMenu();
  EXPECT_EQ(EditKeyText(), "TEST.SCT");
  Esc();
  Esc();
  EXPECT_EQ(NewProjectLineText(), DosDir() + "\\TEST.SCT");
  QuitCleanly();
}

TEST_F(E2eEditorProject, NewProjectRemembersTheTypedNames) {
  Start();
  NewProject("erster");
  OpenProjectMenu();
  T().Press("N");
  ASSERT_TRUE(T().WaitForText("Neues Projekt erstellen"));
  // The history button right of the line lists what was entered.
  T().Press("Down");
  EXPECT_TRUE(T().WaitForText("erster"));
  Esc();
  Esc();
  ASSERT_TRUE(T().WaitForTextGone("Neues Projekt erstellen"));
  QuitCleanly();
}

TEST_F(E2eEditorProject, OpenProjectThroughTheFileDialog) {
  std::filesystem::create_directories(Dir() / "A" / "B");
  std::ofstream(Dir() / "A" / "B" / "P.SCT") << "# Script-Datei erzeugt mit ZELMO EDITOR\r\n";
  Start();
  // Cancelled: nothing changes.
  T().Press("F3");
  ASSERT_TRUE(T().WaitForText(" Projekt öffnen ═"));
  Esc();
  ASSERT_TRUE(T().WaitForTextGone(" Projekt öffnen ═"));
  OpenProjectMenu();
  EXPECT_EQ(EditKeyText(), "");
  ExpectProjectCommands(*this, false, "after cancelling");
  Esc();
  Esc();

  // Two directories down, then the script.
  T().Press("F3");
  ASSERT_TRUE(T().WaitForText(" Projekt öffnen ═"));
  T().Type("A");
  T().Press("Enter");
  ASSERT_TRUE(T().WaitForText("\\A\\*.SCT"));
  T().Type("B");
  T().Press("Enter");
  ASSERT_TRUE(T().WaitForText("\\A\\B\\*.SCT"));
  ASSERT_TRUE(T().WaitForText("P.SCT"));
  T().Type("P.SCT");
  T().Press("Enter");
  ASSERT_TRUE(T().WaitForTextGone(" Projekt öffnen ═"));
  OpenProjectMenu();
  EXPECT_EQ(EditKeyText(), "P.SCT");
  ExpectProjectCommands(*this, true, "after opening");
  Esc();
  Esc();
  EXPECT_EQ(NewProjectLineText(), DosDir() + "\\A\\B\\P.SCT");

  // Closing forgets it again.
  OpenProjectMenu();
  T().Press("S");
  ASSERT_TRUE(T().WaitSettled());
  OpenProjectMenu();
  EXPECT_EQ(EditKeyText(), "");
  ExpectProjectCommands(*this, false, "after closing");
  Esc();
  Esc();
  EXPECT_EQ(NewProjectLineText(), "");
  QuitCleanly();
}

// The file dialog's Cancel has no hot key: neither Alt+C nor a typed c, even with the button
// focused, closes the dialog; Space on the focused button does.
TEST_F(E2eEditorProject, TheFileDialogsCancelHasNoHotKey) {
  Start();
  T().Press("F3");
  ASSERT_TRUE(T().WaitForText(" Projekt öffnen ═"));
  const e2e::CellPos open = Where("Open");
  const e2e::CellPos cancel = Where("Cancel");
  EXPECT_NE(Attr(open.column, open.row), Attr(open.column + 1, open.row))
      << "Open shows its hot key";
  EXPECT_EQ(Attr(cancel.column, cancel.row), Attr(cancel.column + 1, cancel.row))
      << "the C of Cancel is drawn as the rest of it\n"
      << T().Dump();
  T().Press("Alt+C");
  ASSERT_TRUE(T().WaitSettled());
  EXPECT_TRUE(T().Contains(" Projekt öffnen ═")) << T().Dump();
  // Line, file list, Open, Cancel.
  for (int i = 0; i < 3; ++i) T().Press("Tab");
  T().Type("c");
  ASSERT_TRUE(T().WaitSettled());
  EXPECT_TRUE(T().Contains(" Projekt öffnen ═")) << T().Dump();
  T().Press("Space");
  ASSERT_TRUE(T().WaitForTextGone(" Projekt öffnen ═"));
  OpenProjectMenu();
  ExpectProjectCommands(*this, false, "after Cancel");
  Esc();
  Esc();
  QuitCleanly();
}

}  // namespace
}  // namespace editor_e2e
