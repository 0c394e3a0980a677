// The help window: with and without the help file, one window at a time, the index, a
// context without a topic, cross references, and a help file cut short.
#include <filesystem>
#include <string>

#include "editor_fixture.h"

namespace editor_e2e {
namespace {

using E2eEditorHelp = EditorTest;

TEST_F(E2eEditorHelp, WithoutAHelpFileF1SaysSoAndCanBeUsedAgain) {
  Start();
  ASSERT_TRUE(T().WaitSettled());
  const std::string before = T().ScreenText();
  for (int attempt = 0; attempt < 2; ++attempt) {
    SCOPED_TRACE("attempt " + std::to_string(attempt + 1));
    T().Press("F1");
    ASSERT_TRUE(T().WaitForText("Kann Hilfedatei nicht öffnen."));
    EXPECT_TRUE(T().Contains("Fehler"));
    T().Press("Enter");
    ASSERT_TRUE(T().WaitForTextGone("Kann Hilfedatei nicht öffnen."));
    ASSERT_TRUE(T().WaitSettled());
    EXPECT_EQ(T().ScreenText(), before) << "everything else stays as it was";
  }
  // The menu's help items report it the same way.
  T().Press("Alt+H");
  ASSERT_TRUE(T().WaitForText("Umschalt+F1"));
  T().Press("A");
  ASSERT_TRUE(T().WaitForText("Kann Hilfedatei nicht öffnen."));
  T().Press("Enter");
  ASSERT_TRUE(T().WaitForTextGone("Kann Hilfedatei nicht öffnen."));
  QuitCleanly();
}

TEST_F(E2eEditorHelp, ContextWithoutTopicAndNoSecondWindow) {
  CopyHelpFile();
  Start();
  // No menu open: help context 0, for which the help file has no topic.
  T().Press("F1");
  ASSERT_TRUE(T().WaitForText("Zu diesem Thema ist keine Hilfe verfügbar."));
  std::string shown = T().ScreenText();
  T().Press("F1");  // inside the help window: nothing
  ASSERT_TRUE(T().WaitSettled());
  EXPECT_EQ(T().ScreenText(), shown);
  Esc();
  // One Esc closes the only window: the desktop is empty again.
  ASSERT_TRUE(T().WaitForTextGone("Zu diesem Thema ist keine Hilfe verfügbar."));
  EXPECT_TRUE(T().WaitSettled());
  EXPECT_FALSE(T().Contains("╔"));
  QuitCleanly();
}

TEST_F(E2eEditorHelp, ShiftF1ShowsTheIndex) {
  CopyHelpFile();
  Start();
  T().Press("Shift+F1");
  ASSERT_TRUE(T().WaitForText("Stichwortverzeichnis"));
  EXPECT_TRUE(T().Contains("Beenden"));
  EXPECT_TRUE(T().Contains("Container"));
  Esc();
  ASSERT_TRUE(T().WaitForTextGone("Stichwortverzeichnis"));
  QuitCleanly();
}

TEST_F(E2eEditorHelp, F1OnAMenuItemShowsItsTopicAndTheMenuStaysOpen) {
  CopyHelpFile();
  Start();
  OpenProjectMenu();  // on "Projekt erstellen", disabled with no project open
  T().Press("Down");  // "Neues Projekt..."
  ASSERT_TRUE(T().WaitForText("Erstelle neues Zelmo-Skript"));
  T().Press("F1");
  ASSERT_TRUE(T().WaitForText("Legt fest, welches Zelmo-Skript"));
  Esc();
  ASSERT_TRUE(T().WaitForTextGone("Legt fest, welches Zelmo-Skript"));
  EXPECT_TRUE(T().WaitForText("Neues Projekt..."));
  Esc();
  Esc();
  QuitCleanly();
}

TEST_F(E2eEditorHelp, ContentsLeadOnByCrossReference) {
  CopyHelpFile();
  Start();
  T().Press("Alt+H");
  ASSERT_TRUE(T().WaitForText("Umschalt+F1"));
  T().Press("A");
  ASSERT_TRUE(T().WaitForText("Inhaltsverzeichnis"));
  // The first cross reference is highlighted: how project, script and container relate.
  T().Press("Enter");
  ASSERT_TRUE(T().WaitForText("Ein Zelmo-Projekt fasst mehrere"));
  // From there on with Tab to its second reference, the edit command.
  T().Press("Tab");
  T().Press("Enter");
  ASSERT_TRUE(T().WaitForText("Öffnet den Dialog"));
  Esc();
  ASSERT_TRUE(T().WaitForTextGone("Öffnet den Dialog"));
  QuitCleanly();
}

TEST_F(E2eEditorHelp, HelpInsideADialogKeepsTheDialog) {
  CopyHelpFile();
  Start();
  OpenProjectMenu();
  T().Press("N");
  ASSERT_TRUE(T().WaitForText("Neues Projekt erstellen"));
  T().Press("Tab");  // OK
  T().Press("Tab");  // Abbruch
  T().Press("Tab");  // Hilfe
  T().Press("Enter");
  ASSERT_TRUE(T().WaitForText("Zu diesem Thema ist keine Hilfe verfügbar."));
  Esc();
  ASSERT_TRUE(T().WaitForTextGone("Zu diesem Thema ist keine Hilfe verfügbar."));
  EXPECT_TRUE(T().Contains("Neues Projekt erstellen"));
  Esc();
  ASSERT_TRUE(T().WaitForTextGone("Neues Projekt erstellen"));
  QuitCleanly();
}

TEST_F(E2eEditorHelp, AHelpFileCutShortEndsTheProgramWithTheStreamError) {
  CopyHelpFile();
  // The header is intact, so the file opens; the index at its end is cut, so reading it runs
  // past the end of the stream.
  std::filesystem::path help = Dir() / "ZELMHLP2.HLP";
  std::filesystem::resize_file(help, std::filesystem::file_size(help) - 3);
  Start();
  T().Press("F1");
  EXPECT_TRUE(T().WaitForOutputText("Fehler: Leseversuch jenseits des Stream-Endes."));
  e2e::ExitResult result = T().WaitExit();
  EXPECT_TRUE(result.ExitedWith(253)) << result.Describe() << "\n" << T().Dump();
  EXPECT_TRUE(T().Restored());
}

}  // namespace
}  // namespace editor_e2e
