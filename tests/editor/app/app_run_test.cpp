// The application run on the headless terminal with scripted input.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "dos/cp437.h"
#include "editor/app/editor_app.h"
#include "editor/app/editor_commands.h"
#include "editor/app/new_project_dialog.h"
#include "editor/app/project_state.h"
#include "support/editor/app_test_support.h"
#include "support/tui/event_builders.h"
#include "support/tui/view_queries.h"
#include "tui/app/desktop.h"
#include "tui/app/menu_bar.h"
#include "tui/app/menu_box.h"
#include "tui/app/menu_view.h"
#include "tui/backend/keys.h"
#include "tui/controls/button.h"
#include "tui/controls/history.h"
#include "tui/controls/input_line.h"
#include "tui/controls/label.h"
#include "tui/controls/static_text.h"
#include "tui/core/heap.h"
#include "tui/data/memory_stream.h"
#include "tui/data/stream.h"

namespace editor {

using namespace test_support;
namespace {

using namespace dos::literals;
using test_support::CommandEvent;
using test_support::EditorAppTest;
using test_support::FindSubview;
using test_support::Subviews;

std::string EditKeyText() {
  tui::TMenuItem* edit = tui::FindMenuItem(tui::TProgram::MenuBar->Menu->Items->SubMenu.get(),
                                           "Projekt ~b~earbeiten...");
  return edit != nullptr ? edit->Param : "<missing>";
}

using EditorAppRun = EditorAppTest;

// Every form of typed text the new-project dialog turns into a script path; the real-terminal
// tests keep one opening and one non-opening case of it.
TEST_F(EditorAppRun, NewProjectTurnsTheTypedTextIntoTheScriptPath) {
  const std::string cwd = EnterTempDir();  // in DOS form
  struct Case {
    std::string before;
    bool openBefore;
    std::string typed;
    std::uint16_t closeKey;
    std::string after;  // also what the dialog shows the next time
    bool openAfter;
    std::string keyText;
  };
  const std::string root = cwd.back() == '\\' ? cwd : cwd + "\\";
  const std::vector<Case> cases = {
      {"", false, "test", tui::kbEnter, root + "TEST.SCT", true, "TEST.SCT"},
      // The name part is cut to eight characters, an extension other than .SCT stays.
      {"", false, "langername", tui::kbEnter, root + "LANGERNA.SCT", true, "LANGERNA.SCT"},
      {"", false, "test.txt", tui::kbEnter, root + "TEST.TXT.SCT", true, "TEST.TXT"},
      {"", false, "langername.txt", tui::kbEnter, root + "LANGERNA.TXT.SCT", true, "LANGERNA.TXT"},
      {"", false, "foo.sctx", tui::kbEnter, root + "FOO.SCT", true, "FOO.SCT"},
      // A path from the root of the current drive, and a drive with a relative name.
      {"", false, R"(\daten\p)", tui::kbEnter, R"(\DATEN\P.SCT)", true, "P.SCT"},
      {"", false, "a:x", tui::kbEnter, "A:X.SCT", true, "X.SCT"},
      // A text without a name is kept as typed and opens nothing.
      {"", false, R"(c:\daten\)", tui::kbEnter, R"(c:\daten\)", false, ""},
      // With a project open, such a text changes only the path; the menu keeps the old name.
      {R"(C:\WORK\ALT.SCT)", true, R"(c:\daten\)", tui::kbEnter, R"(c:\daten\)", true, "ALT.SCT"},
      // Cancel changes nothing, whatever was typed.
      {R"(C:\WORK\ALT.SCT)", true, "neu", tui::kbEsc, R"(C:\WORK\ALT.SCT)", true, "ALT.SCT"},
      {"", false, "neu", tui::kbEsc, "", false, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("typed " + c.typed + " before " + c.before);
    std::filesystem::current_path(TempDir());  // the previous application left it
    ScriptPath = c.before;
    ProjectOpen = c.openBefore;
    TEditorApp app;
    app.UpdateProjectMenu(ScriptPath);
    app.PutEvent(CommandEvent(cmNewProject));
    std::string shownInLine, shownNextTime;  // the line on the screen, then its text
    bool buildEnabled = !c.openAfter, closeEnabled = !c.openAfter;
    term.input.Call([&] { shownInLine = term.display.Text(0, 11); })
        .Text(c.typed)
        .Key(c.closeKey)
        .Call([&] {
          // The idle pass after the dialog has set the project commands.
          buildEnabled = tui::TView::CommandEnabled(cmBuildProject);
          closeEnabled = tui::TView::CommandEnabled(cmCloseProject);
        })
        .Key(tui::kbAltP)
        .Char('n')
        .Call([&] {
          auto* dialog = dynamic_cast<tui::TGroup*>(tui::TProgram::DeskTop->Current);
          auto* line = dialog != nullptr ? FindSubview<tui::TInputLine>(*dialog) : nullptr;
          shownNextTime = line != nullptr ? line->Data : "<no dialog>";
        })
        .Key(tui::kbEsc)
        .Key(tui::kbAltX);
    app.Run();
    // The dialog started with the current path in its line.
    EXPECT_NE(shownInLine.find(c.before), std::string::npos) << shownInLine;
    EXPECT_EQ(ScriptPath.str(), c.after);
    EXPECT_EQ(ProjectOpen, c.openAfter);
    EXPECT_EQ(EditKeyText(), c.keyText);
    EXPECT_EQ(buildEnabled, c.openAfter);
    EXPECT_EQ(closeEnabled, c.openAfter);
    EXPECT_EQ(shownNextTime, c.after);
  }
}

TEST_F(EditorAppRun, NewProjectDialogLayout) {
  TEditorApp app;
  app.PutEvent(CommandEvent(cmNewProject));
  std::vector<std::string> rows;
  std::uint8_t topLeft = 0, bottomRight = 0;
  term.input
      .Call([&] {
        for (int y = 0; y < 25; ++y) rows.push_back(term.display.Text(0, y));
        topLeft = term.display.Cell(19, 8).ch;
        bottomRight = term.display.Cell(59, 15).ch;
      })
      .Key(tui::kbEsc)
      .Key(tui::kbAltX);
  app.Run();
  ASSERT_EQ(rows.size(), 25u);
  // 41 x 8, centred on the desktop (rows 1 to 23): columns 19 to 59, rows 8 to 15.
  EXPECT_EQ(topLeft, 0xC9);
  EXPECT_EQ(bottomRight, 0xBC);
  EXPECT_NE(rows[8].find("Neues Projekt erstellen"), std::string::npos) << rows[8];
  std::size_t label = rows[10].find("Projektname");
  EXPECT_TRUE(label == 21 || label == 22) << rows[10];
  // The buttons' texts lie inside their bounds: columns 22-32, 34-44, 46-56 of row 13.
  struct Button {
    const char* text;
    std::size_t from, to;
  };
  for (const Button& b :
       std::vector<Button>{{"OK", 22, 32}, {"Abbruch", 34, 44}, {"Hilfe", 46, 56}}) {
    std::size_t at = rows[13].find(b.text);
    EXPECT_TRUE(at != std::string::npos && at >= b.from && at + std::strlen(b.text) <= b.to + 1)
        << b.text << " in " << rows[13];
  }
}

void ExpectButton(tui::TView* view, const tui::TRect& bounds, std::string_view title,
                  std::uint16_t command, std::uint8_t flags) {
  auto* button = dynamic_cast<tui::TButton*>(view);
  ASSERT_NE(button, nullptr) << dos::Cp437ToUtf8(title);
  EXPECT_EQ(button->GetBounds(), bounds) << dos::Cp437ToUtf8(title);
  EXPECT_EQ(button->Title, title);
  EXPECT_EQ(button->Command, command) << dos::Cp437ToUtf8(title);
  EXPECT_EQ(button->Flags, flags) << dos::Cp437ToUtf8(title);
}

TEST_F(EditorAppRun, NewProjectDialogHoldsItsControlsInOrder) {
  TEditorApp app;
  TNewProjectDialog dialog;
  EXPECT_EQ(dialog.GetBounds(), tui::TRect(0, 0, 41, 8));
  EXPECT_EQ(dialog.Title, "Neues Projekt erstellen");
  EXPECT_EQ(dialog.Options & tui::ofCentered, tui::ofCentered);
  std::vector<tui::TView*> views = Subviews(dialog);
  // The frame comes first; the controls follow in the order that is also their Tab order.
  ASSERT_EQ(views.size(), 7u);
  auto* input = dynamic_cast<tui::TInputLine*>(views[1]);
  ASSERT_NE(input, nullptr);
  EXPECT_EQ(input->GetBounds(), tui::TRect(3, 3, 36, 4));
  EXPECT_EQ(input->MaxLen, 79);
  EXPECT_EQ(input->DataSize(), 80u) << "a length byte and 79 characters";
  auto* label = dynamic_cast<tui::TLabel*>(views[2]);
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->GetBounds(), tui::TRect(2, 2, 36, 3));
  EXPECT_EQ(label->Link, input);
  auto* history = dynamic_cast<tui::THistory*>(views[3]);
  ASSERT_NE(history, nullptr);
  EXPECT_EQ(history->GetBounds(), tui::TRect(36, 3, 39, 4));
  EXPECT_EQ(history->Link, input);
  EXPECT_EQ(history->HistoryId, 100);
  ExpectButton(views[4], tui::TRect(3, 5, 14, 7), "O~K~", tui::cmOK, tui::bfDefault);
  ExpectButton(views[5], tui::TRect(15, 5, 26, 7), "Abbruch", tui::cmCancel, tui::bfNormal);
  ExpectButton(views[6], tui::TRect(27, 5, 38, 7), "Hilfe", tui::cmHelp, tui::bfNormal);
  EXPECT_EQ(dialog.Current, input) << "the input line has the focus";
  EXPECT_EQ(dialog.DataSize(), 80u) << "the data record is the line's text alone";
}

TEST_F(EditorAppRun, InformationBoxHoldsItsTextAndTheDefaultButton) {
  TEditorApp app;
  app.PutEvent(CommandEvent(cmAbout));
  bool seen = false;
  term.input
      .Call([&] {
        auto* box = dynamic_cast<tui::TDialog*>(tui::TProgram::DeskTop->Current);
        ASSERT_NE(box, nullptr);
        seen = true;
        EXPECT_EQ(box->Size, tui::TPoint(40, 14));
        EXPECT_EQ(box->Title,
                  "Infos \x81"
                  "ber ZELMO-EDITOR");
        std::vector<tui::TView*> views = Subviews(*box);
        ASSERT_EQ(views.size(), 3u);
        auto* text = dynamic_cast<tui::TStaticText*>(views[1]);
        ASSERT_NE(text, nullptr);
        EXPECT_EQ(text->GetBounds(), tui::TRect(1, 1, 39, 10));
        std::string lines;
        text->GetText(lines);
        // Nine lines: every one but the last ends with a carriage return, every non-empty one
        // starts with the centring code.
        const std::string c(1, '\x03');
        EXPECT_EQ(lines.substr(0, lines.rfind('\r') + 1),
                  "\r" + c + "ZELMO-EDITOR\r\r" + c + "Erstellt aus mehreren Dateien \r" + c +
                      "eine Datei.\r\r" + c + "Version 0.1\r\r");
        std::string author = lines.substr(lines.rfind('\r') + 1);
        EXPECT_GT(author.size(), 1u);
        EXPECT_EQ(author.substr(0, 1), c);
        ExpectButton(views[2], tui::TRect(15, 11, 25, 13), "O~K", tui::cmOK, tui::bfDefault);
      })
      .Key(tui::kbEnter)
      .Key(tui::kbAltX);
  app.Run();
  EXPECT_TRUE(seen);
}

TEST_F(EditorAppRun, InformationBoxCentresItsLines) {
  TEditorApp app;
  app.PutEvent(CommandEvent(cmAbout));
  std::vector<std::string> rows;
  std::vector<std::string> after;
  term.input
      .Call([&] {
        for (int y = 0; y < 25; ++y) rows.push_back(term.display.Text(0, y));
      })
      .Key(tui::kbEnter)  // the default button
      .Call([&] {
        for (int y = 0; y < 25; ++y) after.push_back(term.display.Text(0, y));
      })
      .Key(tui::kbAltX);
  app.Run();
  ASSERT_EQ(rows.size(), 25u);
  // 40 x 14 centred on the desktop: columns 20 to 59, rows 5 to 18; the text is at columns
  // 21 to 58 of rows 6 to 14.
  EXPECT_NE(rows[5].find("Infos \x81"
                         "ber ZELMO-EDITOR"),
            std::string::npos)
      << rows[5];
  struct Line {
    int row;
    std::string text;
  };
  for (const Line& l : std::vector<Line>{{7, "ZELMO-EDITOR"},
                                         {9, "Erstellt aus mehreren Dateien"},
                                         {10, "eine Datei."},
                                         {12, "Version 0.1"}}) {
    std::size_t at = rows[l.row].find(l.text);
    ASSERT_NE(at, std::string::npos) << rows[l.row];
    int left = static_cast<int>(at) - 21;
    int right = 58 - static_cast<int>(at + l.text.size() - 1);
    // Centred: the blanks on both sides differ by at most one (the trailing blank of the
    // fourth line counts to its text).
    EXPECT_LE(std::abs(left - right), l.text == "Erstellt aus mehreren Dateien" ? 2 : 1)
        << rows[l.row];
  }
  for (int row : {6, 8, 11, 13}) EXPECT_EQ(rows[row].substr(21, 38), std::string(38, ' ')) << row;
  EXPECT_NE(rows[16].find("OK"), std::string::npos) << rows[16];
  ASSERT_EQ(after.size(), 25u);
  EXPECT_EQ(after[7].find("ZELMO-EDITOR"), std::string::npos) << "Enter closed the box";
}

TEST_F(EditorAppRun, HelpWithoutAHelpFileSaysSoAndGoesOn) {
  EnterTempDir();
  TEditorApp app;
  app.PutEvent(CommandEvent(cmHelpContents));
  bool shown = false;
  bool activeInBox = false;
  term.input
      .Call([&] {
        shown = term.display
                    .Find(
                        "Kann Hilfedatei nicht \x94"
                        "ffnen.")
                    .x >= 0;
        activeInBox = HelpActive;
      })
      .Key(tui::kbEnter)
      .Key(tui::kbAltX);
  app.Run();
  EXPECT_TRUE(shown);
  EXPECT_TRUE(activeInBox);
  EXPECT_FALSE(HelpActive);
}

TEST_F(EditorAppRun, HelpWindowOpensOnceAndClosesWithEsc) {
  EnterTempDir();
  CopyHelpFile();
  TEditorApp app;
  app.PutEvent(CommandEvent(cmHelpIndex));
  bool index = false;
  bool gone = false;
  term.input.Call([&] { index = term.display.Find("Stichwortverzeichnis").x >= 0; })
      .Key(tui::kbF1)  // no second window
      .Key(tui::kbEsc)
      .Call([&] { gone = term.display.Find("Stichwortverzeichnis").x < 0; })
      .Key(tui::kbAltX);
  app.Run();
  EXPECT_TRUE(index);
  EXPECT_TRUE(gone) << "one Esc must close the only help window";
  EXPECT_FALSE(HelpActive);
}

TEST_F(EditorAppRun, LowMemoryRefusesTheDialogWithAMessage) {
  TEditorApp app;
  ScriptPath = R"(C:\WORK\ALT.SCT)";
  ProjectOpen = true;
  const std::size_t budget = tui::HeapBudget();
  // Less than the safety pool left: every new dialog is refused.
  tui::SetHeapBudget(tui::HeapUsed() + 1024);
  app.PutEvent(CommandEvent(cmNewProject));
  bool message = false;
  bool dialog = true;
  term.input
      .Call([&] {
        // The box wraps the message at a blank.
        message = term.display.Find("Nicht genug Speicher um den").x >= 0 &&
                  term.display.Find("auszuf\x81hren.").x >= 0;
        dialog = term.display.Find("Neues Projekt erstellen").x >= 0;
      })
      .Key(tui::kbEnter)
      .Call([&] { tui::SetHeapBudget(budget); })
      .Key(tui::kbAltX);
  app.Run();
  tui::SetHeapBudget(budget);
  EXPECT_TRUE(message);
  EXPECT_FALSE(dialog);
  EXPECT_EQ(ScriptPath.str(), R"(C:\WORK\ALT.SCT)");
  EXPECT_TRUE(ProjectOpen);
}

TEST(EditorStreamError, TextsForEveryStatus) {
  struct Case {
    int status;
    const char* text;
  };
  for (const Case& c : std::vector<Case>{{-1, "Fehler beim Zugriff auf Stream."},
                                         {-2, "Initialisierung des Streams fehlgeschlagen."},
                                         {-3, "Leseversuch jenseits des Stream-Endes."},
                                         {-4, "Erweiterung des Streams fehlgeschlagen."},
                                         {-5, "Nicht registrierten Typ aus dem Stream gelesen."},
                                         {-6, "Nicht registrierten Typ in den Stream geschrieben."},
                                         {0, ""}})
    EXPECT_EQ(StreamErrorText(c.status), c.text) << c.status;
}

TEST(EditorStreamErrorDeathTest, EndsWithTheStatusAsExitCode) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  for (int status = -1; status >= -6; --status) {
    tui::TMemoryStream stream;
    stream.Status = status;
    std::string expected = "^Fehler: " + std::string(StreamErrorText(status)) + "$";
    for (std::size_t at = expected.find('.'); at != std::string::npos;
         at = expected.find('.', at + 2))
      expected.insert(at, "\\");
    // The message goes to standard output; the check reads standard error.
    auto report = [&] {
      std::fflush(stdout);
      dup2(STDERR_FILENO, STDOUT_FILENO);
      ReportStreamError(stream);
    };
    EXPECT_EXIT(report(), ::testing::ExitedWithCode(256 + status), expected) << status;
  }
}

}  // namespace
}  // namespace editor
