// The directory list and the info pane of "Projekt bearbeiten": which entries are listed,
// what happens when they do not fit, and what the pane shows for the focused entry.
#include "editor/app/project_dir_list.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <memory>
#include <string>
#include <vector>

#include "dos/cp437.h"
#include "editor/app/edit_project_dialog.h"
#include "editor/app/editor_app.h"
#include "editor/app/editor_commands.h"
#include "editor/app/project_state.h"
#include "support/editor/edit_dialog_support.h"
#include "support/tui/event_builders.h"
#include "tui/app/desktop.h"
#include "tui/backend/keys.h"
#include "tui/core/heap.h"

namespace editor {

using namespace test_support;
namespace {

using test_support::CommandEvent;
using test_support::EditDialogTest;
using test_support::MouseDownEvent;

// These are the names as the records hold them, so a directory reads "SUB" here and "SUB\" where
// the list's own text is asked for.
std::vector<std::string> Names(const tui::TFileCollection& c) {
  std::vector<std::string> out;
  for (int i = 0; i < c.GetCount(); ++i) out.emplace_back(c.RecAt(i)->NameView());
  return out;
}

// Brings the text to exactly the given width, filling with blanks or cutting what is too long,
// because a row read from the display has blanks up to its full width.
std::string Padded(std::string text, std::size_t width) {
  text.resize(width, ' ');
  return text;
}

using ProjectDirList = EditDialogTest;

// Read-only files belong in the list, while the pipe, names that begin with a dot and names that
// are not 8.3 stay out. SUB comes last because directories follow the files, not because of its
// letter.
TEST_F(ProjectDirList, FilesFirstThenDirectoriesAndNothingThatBeginsWithADot) {
  Write("B.TXT", "bb");
  Write("A.TXT", "a");
  Write("RO.TXT", "r");
  ASSERT_EQ(chmod(Host("RO.TXT").c_str(), 0444), 0);
  ASSERT_EQ(mkfifo(Host("PIPE.DAT").c_str(), 0644), 0);  // a system entry
  Write(".HIDDEN", "h");
  Write("Long file name.txt", "not an 8.3 name");
  std::filesystem::create_directory(Host("SUB"));
  std::filesystem::create_directory(Host(".GIT"));

  tui::TFileCollection list(5, 5);
  EXPECT_EQ(ReadProjectDirectory(DosDir() + "*.*", list), tui::DirReadResult::Complete);
  EXPECT_EQ(Names(list), (std::vector<std::string>{"A.TXT", "B.TXT", "RO.TXT", "SUB"}))
      << "no way back (..) below the root either";
  // The indexes rest on the order checked above: 1 is B.TXT with its two bytes, 2 is RO.TXT and 3
  // is SUB.
  EXPECT_EQ(list.RecAt(1)->Size, 2);
  EXPECT_NE(list.RecAt(2)->Attr & dos::kReadOnly, 0);
  EXPECT_NE(list.RecAt(3)->Attr & dos::kDirectory, 0);

  // The list shows a directory with its backslash.
  TEditorApp app;
  TEditProjectDialog dialog;
  std::vector<std::string> shown;
  for (int i = 0; i < dialog.DirList->Range; ++i) shown.push_back(dialog.DirList->GetText(i, 255));
  EXPECT_EQ(shown, (std::vector<std::string>{"A.TXT", "B.TXT", "RO.TXT", "SUB\\"}));
}

TEST_F(ProjectDirList, TheRootListsNoDotEntries) {
  tui::TFileCollection list(5, 5);
  // The test does not set up the root, so no exact names are compared. The count is checked first
  // because the loop would pass on an empty list without testing anything.
  ReadProjectDirectory("C:\\*.*", list);
  EXPECT_GT(list.GetCount(), 0) << "the root holds directories";
  for (const std::string& name : Names(list)) EXPECT_NE(name.front(), '.') << name;
}

TEST_F(ProjectDirList, AMissingDirectoryGivesAnEmptyList) {
  tui::TFileCollection list(5, 5);
  // A missing directory counts as Complete: TooMany is kept for entries left out when memory runs
  // short, so no warning is due here.
  EXPECT_EQ(ReadProjectDirectory(DosDir() + "NOWHERE\\*.*", list), tui::DirReadResult::Complete);
  EXPECT_EQ(list.GetCount(), 0);
}

TEST_F(ProjectDirList, MemoryRunningOutAmongTheFilesLeavesOutEveryDirectory) {
  for (int i = 0; i < 50; ++i) Write("F" + std::to_string(i) + ".TXT", "");
  std::filesystem::create_directory(Host("SUB"));
  const std::size_t budget = tui::HeapBudget();
  // Leaves 10 * 32 = 320 bytes beyond what is in use and the safety pool, too little for 50 files,
  // so reading stops part way through them.
  tui::SetHeapBudget(tui::HeapUsed() + tui::kSafetyPoolSize + 10 * 32);
  tui::TFileCollection list(5, 5);
  const tui::DirReadResult result = ReadProjectDirectory(DosDir() + "*.*", list);
  // The budget is shared by the whole program, so it is put back before the checks and before
  // anything else allocates.
  tui::SetHeapBudget(budget);
  EXPECT_EQ(result, tui::DirReadResult::TooMany);
  EXPECT_GT(list.GetCount(), 0);
  EXPECT_LT(list.GetCount(), 50);
  // SUB may not turn up in a cut-off list: the files are read first, and once they have run out of
  // memory no directory is added.
  for (int i = 0; i < list.GetCount(); ++i) EXPECT_EQ(list.RecAt(i)->Attr & dos::kDirectory, 0);
}

TEST_F(ProjectDirList, EntriesThatDoNotFitAreReportedInGerman) {
  for (int i = 0; i < 50; ++i) Write("F" + std::to_string(i) + ".TXT", "");
  TEditorApp app;
  TProjectDirList list(tui::TRect(0, 0, 30, 8), nullptr);
  std::string screen;
  // The warning box waits for input inside ReadDirectory, so the copy of the screen and the Enter
  // that closes the box must be queued beforehand.
  term.input
      .Call([&] {
        for (int y = 0; y < 25; ++y) screen += term.display.Text(0, y) + "\n";
      })
      .Key(tui::kbEnter);
  const std::size_t budget = tui::HeapBudget();
  // Set after the application and the list exist, so that the shortage hits the reading and not
  // their construction.
  tui::SetHeapBudget(tui::HeapUsed() + tui::kSafetyPoolSize + 10 * 32);
  list.ReadDirectory(DosDir() + "*.*");
  tui::SetHeapBudget(budget);
  EXPECT_NE(screen.find("Warnung"), std::string::npos) << screen;
  EXPECT_NE(screen.find("Zu viele Dateien."), std::string::npos) << screen;
  EXPECT_GT(list.Range, 0) << "the entries read so far stay";
  EXPECT_LT(list.Range, 50);
}

TEST_F(ProjectDirList, ADoubleClickAsksToAddInsteadOfConfirming) {
  Write("A.TXT", "a");
  TEditorApp app;
  // Inserted into the desktop, since the click is given in screen coordinates and the list can
  // match them only once the dialog has its place there.
  auto* dialog = tui::TProgram::DeskTop->Insert(std::make_unique<TEditProjectDialog>());
  // The dialog is centred: its directory list starts at (8, 6).
  tui::TEvent click = MouseDownEvent(tui::TPoint(9, 6), tui::mbLeftButton, true);
  dialog->DirList->HandleEvent(click);
  EXPECT_EQ(click.what, tui::evNothing) << "the mouse event is used up";
  tui::TEvent queued;
  // The list does not add the file itself: it posts the command, which waits in the queue until
  // the dialog handles it like a press of the button.
  app.GetEvent(queued);
  EXPECT_EQ(queued.what, tui::evCommand);
  EXPECT_EQ(queued.message.command, cmAddFile);
  tui::TProgram::DeskTop->Delete(dialog);  // handed back and disposed
}

TEST_F(ProjectDirList, PaneShowsTheFocusedEntryAsFocusMoves) {
  // The times cover the turns of the 12-hour clock: 0:30 is 12:30am, 12:30 is 12:30pm, 13:05 is
  // 1:05pm and 14:07 is 2:07pm. A day below 10 is padded with a blank, and a directory shows a
  // word in place of its size.
  Write("SUB01.TXT", std::string(1234, 'x'));
  Touch("SUB01.TXT", 1995, 3, 5, 14, 7);
  Write("T0030.TXT", "");
  Touch("T0030.TXT", 2001, 12, 31, 0, 30);
  Write("T1230.TXT", "12345678901");
  Touch("T1230.TXT", 2010, 1, 1, 12, 30);
  Write("T1305.TXT", "");
  Touch("T1305.TXT", 1999, 7, 14, 13, 5);
  std::filesystem::create_directory(Host("SUB"));
  Touch("SUB", 2020, 10, 9, 9, 59);
  const std::vector<std::string> expected = {
      " SUB01.TXT    1234      Mar  5, 1995   2:07pm",
      " T0030.TXT    0         Dec 31, 2001  12:30am",
      " T1230.TXT    11        Jan  1, 2010  12:30pm",
      " T1305.TXT    0         Jul 14, 1999   1:05pm",
      " SUB          Directory Oct  9, 2020   9:59am",
  };
  // The pane lies at columns 6 to 73 of rows 21 and 22.
  std::vector<std::string> rows;
  std::string top;
  TEditorApp app;
  app.PutEvent(CommandEvent(cmEditProject));
  // Each pass queues a copy of the row and then Down, so copy i is taken while entry i is focused;
  // with the two swapped, the first entry would be missed.
  for (std::size_t i = 0; i < expected.size(); ++i) {
    term.input.Call([&] {
      if (top.empty()) top = term.display.Text(6, 21, 68);
      rows.push_back(term.display.Text(6, 22, 68));
    });
    term.input.Key(tui::kbDown);
  }
  term.input.Key(tui::kbEsc).Key(tui::kbAltX);
  app.Run();
  EXPECT_EQ(top, Padded(" " + DosDir() + "*.*", 68));
  // Asserted because the loop below reads rows by the index of expected.
  ASSERT_EQ(rows.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i)
    EXPECT_EQ(rows[i], Padded(expected[i], 68)) << i;
}

TEST_F(ProjectDirList, PaneRowsWithoutAnEntryAndWithALongDirectory) {
  // The directory does not exist: nothing is focused, the second row stays blank. The first
  // row shows the script's directory as it stands, cut at the pane's edge.
  std::string dir = "C:\\";
  while (dir.size() < 67) dir += "ABCDEFGH\\";
  // The loop ends at 3 + 8 * 9 = 75 characters. Cut to 67, with a backslash as the last one, the
  // path and the blank before it fill the 68 columns exactly, so nothing of "*.*" can be seen.
  dir.resize(67);
  dir.back() = '\\';
  ScriptPath = dir + "T.SCT";
  std::string top, second;
  TEditorApp app;
  app.PutEvent(CommandEvent(cmEditProject));
  term.input
      .Call([&] {
        top = term.display.Text(6, 21, 68);
        second = term.display.Text(6, 22, 68);
      })
      .Key(tui::kbEsc)
      .Key(tui::kbAltX);
  app.Run();
  EXPECT_EQ(top, " " + (dir + "*.*").substr(0, 67));
  EXPECT_EQ(second, std::string(68, ' '));
}

}  // namespace
}  // namespace editor

namespace editor {
namespace {

// Typed letters search the files whatever their case and whatever Shift state comes with
// them; only a prefix that no file has goes on among the directories.
using ProjectDirListSearch = test_support::EditDialogTest;
using test_support::CommandEvent;

TEST_F(ProjectDirListSearch, TypedLettersFindFilesFirstThenDirectories) {
  for (const char* name : {"A.TXT", "F00001.TXT", "F00002.TXT", "G.TXT"}) Write(name, name);
  std::filesystem::create_directory(Host("FACH"));
  std::filesystem::create_directory(Host("SUB"));
  struct Case {
    std::vector<std::pair<char, std::uint8_t>> typed;  // character and Shift state
    const char* focused;
  };
  // F alone finds F00001.TXT, though FACH is there too, because files come first; F and A match no
  // file and go on to FACH. S has no file either and finds SUB. For x there is no match at all,
  // and the focus stays on A.TXT.
  const Case cases[] = {
      {{{'F', 0}}, "F00001.TXT"},
      {{{'f', 0}}, "F00001.TXT"},
      {{{'F', tui::kbShift}}, "F00001.TXT"},
      {{{'F', 0}, {'0', 0}, {'0', 0}, {'0', 0}, {'0', 0}, {'2', 0}}, "F00002.TXT"},
      {{{'g', tui::kbShift}}, "G.TXT"},
      {{{'S', 0}}, "SUB\\"},
      {{{'s', tui::kbShift}}, "SUB\\"},
      {{{'F', 0}, {'A', 0}}, "FACH\\"},
      {{{'x', 0}}, "A.TXT"},
  };
  for (const Case& c : cases) {
    std::string focused;
    // A new program for each case, so that neither the focus nor the letters typed so far carry
    // over.
    TEditorApp app;
    app.PutEvent(CommandEvent(cmEditProject));
    // The cast to unsigned char keeps a character above 127 from being sign-extended into the
    // upper byte of the key code.
    for (const auto& [ch, shift] : c.typed)
      term.input.Key(static_cast<std::uint16_t>(static_cast<unsigned char>(ch)), shift);
    term.input.Call([&] {
      auto* dialog = dynamic_cast<TEditProjectDialog*>(tui::TProgram::DeskTop->Current);
      if (dialog != nullptr) focused = dialog->DirList->GetText(dialog->DirList->Focused, 255);
    });
    term.input.Key(tui::kbEsc).Key(tui::kbAltX);
    app.Run();
    EXPECT_EQ(focused, c.focused) << c.typed.front().first << " and " << c.typed.size() - 1
                                  << " more";
  }
}

}  // namespace
}  // namespace editor
