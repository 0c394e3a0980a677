// "Projekt bearbeiten" on the headless terminal: its controls, adding and removing files,
// loading the script when it opens and saving it only when it is closed with OK.
#include "editor/app/edit_project_dialog.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "dos/cp437.h"
#include "editor/app/editor_app.h"
#include "editor/app/editor_commands.h"
#include "editor/app/project_dir_list.h"
#include "editor/app/project_file_list.h"
#include "editor/app/project_info_pane.h"
#include "editor/app/project_state.h"
#include "project/script/script_writer.h"
#include "support/editor/edit_dialog_support.h"
#include "support/tui/event_builders.h"
#include "support/tui/view_queries.h"
#include "tui/app/desktop.h"
#include "tui/backend/keys.h"
#include "tui/controls/button.h"
#include "tui/controls/label.h"
#include "tui/controls/static_text.h"
#include "tui/core/heap.h"

namespace editor {

using namespace test_support;
namespace {

using namespace dos::literals;
using test_support::CommandEvent;
using test_support::EditDialogTest;
using test_support::ExpectedScript;
using test_support::Subviews;

// The texts come through GetText, so they are what the list shows, in its own order: a directory
// reads "SUB\" here, with the backslash the list adds.
std::vector<std::string> Entries(tui::TListViewer& list) {
  std::vector<std::string> out;
  for (int i = 0; i < list.Range; ++i) out.push_back(list.GetText(i, 255));
  return out;
}

// The edit dialog running on the desktop (only valid while it runs).
TEditProjectDialog* Running() {
  // The cast gives null as soon as the desktop's current view is something else, which is how the
  // tests below tell a closed dialog from an open one.
  return dynamic_cast<TEditProjectDialog*>(tui::TProgram::DeskTop->Current);
}

// The project list of the running dialog; a marker when the dialog is closed.
std::vector<std::string> ProjectEntries() {
  // Asks once and keeps the pointer. The marker makes a dialog that closed too early show up as a
  // failed comparison instead of a null access.
  TEditProjectDialog* dialog = Running();
  return dialog != nullptr ? Entries(*dialog->ProjectList)
                           : std::vector<std::string>{"<dialog closed>"};
}

// Runs the edit command; the script steps run while the dialog is open, then the program quits.
void RunEditDialog(tui::HeadlessTerminal& term,
                   const std::function<void(tui::HeadlessInput&)>& steps) {
  // Both the command and the keys are queued before Run starts. The steps function itself runs at
  // once, with no dialog open yet; it may only queue input, and whatever has to look at the dialog
  // goes into in.Call, which runs when the input reaches it. Alt-X is queued last so that Run
  // returns.
  TEditorApp app;
  app.PutEvent(CommandEvent(cmEditProject));
  steps(term.input);
  term.input.Key(tui::kbAltX);
  app.Run();
}

using EditProjectDialog = EditDialogTest;

TEST_F(EditProjectDialog, HoldsItsControlsInTabOrder) {
  TEditorApp app;
  TEditProjectDialog dialog;
  // The dialog is not inserted here, so its bounds still start at (0, 0). Centred on the 80 by 25
  // screen it moves by (80 - 70) / 2 = 5 columns and (25 - 23) / 2 = 1 row; the click positions in
  // the later tests are these bounds plus (5, 1).
  EXPECT_EQ(dialog.GetBounds(), tui::TRect(0, 0, 70, 23));
  EXPECT_EQ(dialog.Title, "Projekt bearbeiten");
  // ofCentered joins two bits, one for each direction. Masking and comparing with the whole value
  // demands both, where a plain test for non-zero would accept one.
  EXPECT_EQ(dialog.Options & tui::ofCentered, tui::ofCentered);

  // The indexes below follow this order: 0 is the frame, 1 the title, 2 to 9 the lists and the box
  // with their scroll bars and labels, 10 to 14 the buttons, 15 the pane. The count is asserted
  // because the code goes on to index up to 15.
  std::vector<tui::TView*> views = Subviews(dialog);
  ASSERT_EQ(views.size(), 16u) << "frame, 14 controls and the info pane";
  auto* title = dynamic_cast<tui::TStaticText*>(views[1]);
  ASSERT_NE(title, nullptr);
  EXPECT_EQ(title->GetBounds(), tui::TRect(2, 2, 68, 3));

  // A scroll bar stands before its list and a label after the control it links to. A control
  // inserted in between shifts the fixed indexes in this test as well as the tab order.
  EXPECT_EQ(views[2], dialog.DirScrollBar);
  // Right and bottom edges are exclusive: the list fills rows 5 to 12 and its bar lies in row 13,
  // directly beneath, over the same columns 3 to 33.
  EXPECT_EQ(dialog.DirScrollBar->GetBounds(), tui::TRect(3, 13, 34, 14));
  EXPECT_EQ(views[3], dialog.DirList);
  EXPECT_EQ(dialog.DirList->GetBounds(), tui::TRect(3, 5, 34, 13));
  EXPECT_EQ(dialog.DirList->NumCols, 2);
  EXPECT_EQ(dialog.DirList->HScrollBar, dialog.DirScrollBar);
  EXPECT_EQ(views[5], dialog.ProjectScrollBar);
  EXPECT_EQ(dialog.ProjectScrollBar->GetBounds(), tui::TRect(36, 13, 67, 14));
  EXPECT_EQ(views[6], dialog.ProjectList);
  EXPECT_EQ(dialog.ProjectList->GetBounds(), tui::TRect(36, 5, 67, 13));
  EXPECT_EQ(dialog.ProjectList->NumCols, 2);
  EXPECT_EQ(dialog.ProjectList->HScrollBar, dialog.ProjectScrollBar);
  EXPECT_EQ(views[8], dialog.EncryptBox);
  EXPECT_EQ(dialog.EncryptBox->GetBounds(), tui::TRect(3, 16, 34, 17));
  ASSERT_EQ(dialog.EncryptBox->ItemCount(), 1);
  EXPECT_EQ(dialog.EncryptBox->ItemText(0), "~V~erschlüsseln mit KeyFile"_cp437);

  struct LabelRow {
    std::size_t index;
    tui::TRect bounds;
    std::string_view text;
    tui::TView* link;
  };
  // The tildes mark the hot keys that other tests press: Alt-R reaches the project list through
  // its label. "Verschlüsselung" has none, as the box answers to Alt-V through the V in its own
  // item text.
  for (const LabelRow& l :
       {LabelRow{4, tui::TRect(2, 4, 34, 5), "~D~ateien", dialog.DirList},
        LabelRow{7, tui::TRect(35, 4, 67, 5), "P~r~ojektdateien", dialog.ProjectList},
        LabelRow{9, tui::TRect(2, 15, 34, 16), "Verschlüsselung"_cp437, dialog.EncryptBox}}) {
    auto* label = dynamic_cast<tui::TLabel*>(views[l.index]);
    ASSERT_NE(label, nullptr) << l.index;
    EXPECT_EQ(label->GetBounds(), l.bounds) << l.index;
    EXPECT_EQ(label->Link, l.link) << l.index;
    std::string text;
    label->GetText(text);
    EXPECT_EQ(text, l.text);
  }

  struct ButtonRow {
    tui::TRect bounds;
    std::string_view title;
    std::uint16_t command;
    std::uint8_t flags;
  };
  // OK alone carries bfDefault, so Enter presses it while the focus is in a list; the tests that
  // save rely on that. Alt-A and Alt-L come from the marked letters of the last two titles.
  const ButtonRow buttons[] = {
      {tui::TRect(4, 18, 15, 20), "O~K~", tui::cmOK, tui::bfDefault},
      {tui::TRect(16, 18, 27, 20), "Abbruch", tui::cmCancel, tui::bfNormal},
      {tui::TRect(28, 18, 39, 20), "Hilfe", tui::cmHelp, tui::bfNormal},
      {tui::TRect(40, 18, 51, 20), "~A~nfügen"_cp437, cmAddFile, tui::bfNormal},
      {tui::TRect(52, 18, 63, 20), "~L~öschen"_cp437, cmRemoveFile, tui::bfNormal}};
  // Button i is subview 10 + i, so the last one, i = 4, is subview 14, just before the pane.
  for (std::size_t i = 0; i < std::size(buttons); ++i) {
    auto* button = dynamic_cast<tui::TButton*>(views[10 + i]);
    ASSERT_NE(button, nullptr) << i;
    EXPECT_EQ(button->GetBounds(), buttons[i].bounds) << i;
    EXPECT_EQ(button->Title, buttons[i].title) << i;
    EXPECT_EQ(button->Command, buttons[i].command) << i;
    EXPECT_EQ(button->Flags, buttons[i].flags) << i;
  }
  auto* pane = dynamic_cast<TProjectInfoPane*>(views[15]);
  ASSERT_NE(pane, nullptr);
  EXPECT_EQ(pane->GetBounds(), tui::TRect(1, 20, 69, 22));

  // The directory list has the focus although most controls are inserted after it. The key scripts
  // below depend on this: their first Down or Alt-A acts on the directory list without a Tab
  // before it.
  EXPECT_EQ(dialog.Current, dialog.DirList) << "the directory list has the focus";
  for (tui::TView* v : views) EXPECT_EQ(v->HelpCtx, tui::hcNoContext);
  EXPECT_FALSE(dialog.Confirmed);
}

// The second path has 59 characters. Leading folders give way to "\...\" until the rest fits:
// keeping PROJEKTE would give 54 characters, still over 50, while starting at DATEN gives 45. The
// first path, with 16, stays whole.
TEST_F(EditProjectDialog, TitleShowsTheScriptPathShortenedToFifty) {
  struct Case {
    std::string path;
    std::string shown;
  };
  const Case cases[] = {
      {R"(C:\WORK\TEST.SCT)", R"(C:\WORK\TEST.SCT)"},
      {R"(C:\ARBEIT\PROJEKTE\DATEN\SEHRLANGERORDNER\BEISPIEL\TEST.SCT)",
       R"(\...\DATEN\SEHRLANGERORDNER\BEISPIEL\TEST.SCT)"},
  };
  TEditorApp app;
  for (const Case& c : cases) {
    // ScriptPath is shared state that the dialog reads while it is constructed, so it has to be
    // set first, and each case needs a new dialog.
    ScriptPath = c.path;
    TEditProjectDialog dialog;
    auto* title = dynamic_cast<tui::TStaticText*>(Subviews(dialog)[1]);
    ASSERT_NE(title, nullptr);
    std::string text;
    title->GetText(text);
    EXPECT_EQ(text, "Projektname: " + c.shown);
  }
}

TEST_F(EditProjectDialog, AddingKeepsTheListSortedWithoutDuplicatesAndFocusesTheFirst) {
  TEditorApp app;
  TEditProjectDialog dialog;
  for (const char* name : {"B.TXT", "A.TXT", "C.TXT"}) {
    // Puts the focus on the last entry first, so that finding it at 0 afterwards shows that
    // AddFile moved it. On the first pass the list is still empty and the index is -1.
    dialog.ProjectList->FocusItem(dialog.ProjectList->Range - 1);
    dialog.AddFile(name);
    EXPECT_EQ(dialog.ProjectList->Focused, 0) << "after adding " << name;
  }
  EXPECT_EQ(Entries(*dialog.ProjectList), (std::vector<std::string>{"A.TXT", "B.TXT", "C.TXT"}));

  // An equal name changes nothing and gives its copy back.
  const std::size_t used = tui::HeapUsed();
  dialog.AddFile("B.TXT");
  EXPECT_EQ(tui::HeapUsed(), used);
  EXPECT_EQ(Entries(*dialog.ProjectList), (std::vector<std::string>{"A.TXT", "B.TXT", "C.TXT"}));

  // Case counts: a.txt is another entry, sorted byte-wise behind the capitals.
  dialog.AddFile("a.txt");
  // Byte order puts "a" (97) behind "C" (67), so the new entry lands at the end and not next to
  // A.TXT.
  EXPECT_EQ(Entries(*dialog.ProjectList),
            (std::vector<std::string>{"A.TXT", "B.TXT", "C.TXT", "a.txt"}));

  // The names that must not be found are near misses: B.TX is a prefix of an entry, B.TXTX is
  // longer than one, b.txt differs in case alone, and D.TXT belongs between C.TXT and a.txt.
  // Finding the place where a name would go is therefore not enough; the entry there must be
  // equal.
  struct Probe {
    const char* key;
    bool found;
  };
  for (const Probe& p :
       {Probe{"A.TXT", true}, Probe{"a.txt", true}, Probe{"C.TXT", true}, Probe{"B.TX", false},
        Probe{"B.TXTX", false}, Probe{"b.txt", false}, Probe{"D.TXT", false}}) {
    // The key is a heap string that stays the caller's: HasFile only looks it up, and the loop
    // disposes it. AddFile is different, as it makes its own copy for the list.
    tui::PString key = tui::NewStr(p.key);
    EXPECT_EQ(dialog.HasFile(key), p.found) << p.key;
    tui::DisposeStr(key);
  }
}

TEST_F(EditProjectDialog, RemoveTakesTheFocusedEntryAndFreesIt) {
  TEditorApp app;
  TEditProjectDialog dialog;
  for (const char* name : {"A.TXT", "B.TXT", "C.TXT"}) dialog.AddFile(name);
  dialog.ProjectList->FocusItem(1);
  // The command is built anew before each send, because a handler may clear the event it has dealt
  // with, and a cleared event would do nothing the second time.
  tui::TEvent remove = CommandEvent(cmRemoveFile);
  dialog.HandleEvent(remove);
  EXPECT_EQ(Entries(*dialog.ProjectList), (std::vector<std::string>{"A.TXT", "C.TXT"}));
  EXPECT_EQ(dialog.ProjectList->Focused, 0);

  // Removes A.TXT and measures the heap while one string, C.TXT, is left. Removing that one too
  // must bring the figure strictly below this mark; a string merely dropped from the list would
  // leave it unchanged.
  const std::size_t withOne = [&] {
    remove = CommandEvent(cmRemoveFile);
    dialog.HandleEvent(remove);
    return tui::HeapUsed();
  }();
  EXPECT_EQ(Entries(*dialog.ProjectList), (std::vector<std::string>{"C.TXT"}));
  remove = CommandEvent(cmRemoveFile);
  dialog.HandleEvent(remove);
  EXPECT_TRUE(Entries(*dialog.ProjectList).empty());
  EXPECT_LT(tui::HeapUsed(), withOne) << "the removed string is freed";
  // Nothing left: a further remove does nothing.
  remove = CommandEvent(cmRemoveFile);
  dialog.HandleEvent(remove);
  EXPECT_EQ(dialog.ProjectList->Range, 0);
}

TEST_F(EditProjectDialog, AddTakesTheFocusedFileButNeverADirectory) {
  Write("A.TXT", "a");
  std::filesystem::create_directory(Host("SUB"));
  TEditorApp app;
  TEditProjectDialog dialog;
  // Asserted, since the indexes below depend on it: 0 must be the file and 1 the directory.
  // TEST.SCT is not in the list because no script has been written.
  ASSERT_EQ(Entries(*dialog.DirList), (std::vector<std::string>{"A.TXT", "SUB\\"}));
  dialog.DirList->FocusItem(1);
  tui::TEvent add = CommandEvent(cmAddFile);
  dialog.HandleEvent(add);
  EXPECT_EQ(dialog.ProjectList->Range, 0) << "a directory never enters the project";
  dialog.DirList->FocusItem(0);
  add = CommandEvent(cmAddFile);
  dialog.HandleEvent(add);
  EXPECT_EQ(Entries(*dialog.ProjectList), (std::vector<std::string>{"A.TXT"}));
}

TEST_F(EditProjectDialog, AddWithAnEmptyDirectoryListDoesNothing) {
  // The directory list reads the folder of ScriptPath. NOWHERE is not created, so the list is
  // empty and the add command arrives with no entry to take a name from.
  ScriptPath = DosDir() + "NOWHERE\\TEST.SCT";
  TEditorApp app;
  TEditProjectDialog dialog;
  EXPECT_EQ(dialog.DirList->Range, 0);
  tui::TEvent add = CommandEvent(cmAddFile);
  dialog.HandleEvent(add);
  EXPECT_EQ(dialog.ProjectList->Range, 0);
}

TEST_F(EditProjectDialog, OpensWithTheScriptsFilesSorted) {
  struct Case {
    std::string name;
    std::string script;
    std::vector<std::string> shown;
  };
  const std::string header = "# Script-Datei erzeugt mit ZELMO EDITOR\r\n";
  // In "duplicates" the empty line is the one passed over, and X, X, W become W, X. In "no header"
  // the FILES line is well formed, but a first line other than the header makes the whole script
  // count as empty. The $(DIR) in front of a name is not part of the entry.
  const std::vector<Case> cases = {
      {"as written",
       ExpectedScript(DosDir(), {"C.TXT", "A.TXT", "B.BIN", "D.TXT"}, true),
       {"A.TXT", "B.BIN", "C.TXT", "D.TXT"}},
      // The line behind the header is always passed over.
      {"duplicates",
       header + "\r\nFILES = $(DIR)X.TXT $(DIR)X.TXT $(DIR)W.TXT\r\n\x7F",
       {"W.TXT", "X.TXT"}},
      {"no header", "# something else\r\nFILES = $(DIR)X.TXT\r\n\x7F", {}},
      {"empty file", "", {}},
  };
  TEditorApp app;
  for (const Case& c : cases) {
    Write("TEST.SCT", c.script);
    // The script is read during construction, so the file must be written before this line, and a
    // dialog kept from the previous case would still show the old files.
    TEditProjectDialog dialog;
    EXPECT_EQ(Entries(*dialog.ProjectList), c.shown) << c.name;
    EXPECT_EQ(dialog.ProjectList->Focused, 0) << c.name;
  }
  std::filesystem::remove(Host("TEST.SCT"));
  TEditProjectDialog none;
  EXPECT_EQ(none.ProjectList->Range, 0) << "no script";
}

// A hand-edited FILES line can hold an entry with nothing behind its ")": that is no file,
// and in particular no sign of a full list.
TEST_F(EditProjectDialog, AnEmptyEntryInTheScriptIsPassedOverQuietly) {
  const std::string header = "# Script-Datei erzeugt mit ZELMO EDITOR\r\n\r\n";
  // The entries are B.TXT, nothing, A.TXT, nothing: one empty entry lies between two files and one
  // ends the line, so passing over the first must not stop the reading before A.TXT.
  Write("TEST.SCT", header + "FILES = $(DIR)B.TXT $(DIR) $(DIR)A.TXT $(DIR)\r\n\x7F");
  TEditorApp app;
  // The script holds no key: a message box would wait for one and the input would throw.
  try {
    // Constructed inside the try because loading, and with it a possible message box, happens in
    // the constructor.
    TEditProjectDialog dialog;
    EXPECT_EQ(Entries(*dialog.ProjectList), (std::vector<std::string>{"A.TXT", "B.TXT"}));
  } catch (const tui::ScriptExhausted&) {
    std::string screen;
    for (int y = 0; y < 25; ++y) screen += term.display.Text(0, y) + "\n";
    ADD_FAILURE() << "a message box waited for a key:\n" << screen;
  }
}

// The box starts checked whatever the script holds: the reader takes only encrypted
// containers, so a plain one must be asked for each time.
TEST_F(EditProjectDialog, EncryptBoxStartsCheckedWhateverTheScriptHolds) {
  struct Case {
    const char* name;
    std::string script;  // empty: no script file
  };
  const std::string header = "# Script-Datei erzeugt mit ZELMO EDITOR\r\n";
  // Covers both KEY values, a value written in another form, a script without the line and no
  // script at all; the expected result is the same for all five.
  const Case cases[] = {
      {"no script", ""},
      {"KEY 1", ExpectedScript(DosDir(), {"A.TXT"}, true)},
      {"KEY 0", ExpectedScript(DosDir(), {"A.TXT"}, false)},
      {"KEY 01", header + "KEY   = 01\r\nFILES = $(DIR)A.TXT\r\n\x7F"},
      {"no KEY line", header + "FILES = $(DIR)A.TXT\r\n\x7F"},
  };
  TEditorApp app;
  for (const Case& c : cases) {
    // Clears away the previous case's script, so that "no script" really has none. On a missing
    // file remove just returns false, which is what the first pass may meet.
    std::filesystem::remove(Host("TEST.SCT"));
    if (!c.script.empty()) Write("TEST.SCT", c.script);
    TEditProjectDialog dialog;
    // The value has one bit per item: the single item is bit 0, so checked is 1.
    EXPECT_EQ(dialog.EncryptBox->Value, 1u) << c.name;
  }
}

TEST_F(EditProjectDialog, OkOnAKeyZeroScriptWritesKeyOne) {
  Write("A.TXT", "a");
  Write("TEST.SCT", ExpectedScript(DosDir(), {"A.TXT"}, false));
  // Enter alone, with nothing edited: the box starts checked although the script says KEY 0, so
  // the saved script differs in its key line.
  RunEditDialog(term, [](tui::HeadlessInput& in) { in.Key(tui::kbEnter); });
  EXPECT_EQ(Read("TEST.SCT"), ExpectedScript(DosDir(), {"A.TXT"}, true));
}

TEST_F(EditProjectDialog, OkWritesTheScriptFromTheListAndTheBox) {
  Write("B.TXT", "b");
  Write("A.TXT", "a");
  // The directory list holds A.TXT and B.TXT. Down and Alt-A add B.TXT; Home goes back to A.TXT
  // and the second Alt-A adds it; Enter is OK. The Down in between finds no further entry. The
  // check in the middle shows that adding leaves the dialog open.
  RunEditDialog(term, [&](tui::HeadlessInput& in) {
    // Both files, in the order B then A; the list sorts them.
    in.Key(tui::kbDown).Key(tui::kbAltA).Key(tui::kbDown);
    // A failed ASSERT leaves just this lambda; the queued keys after it still run.
    in.Call([] { ASSERT_NE(Running(), nullptr); })
        .Key(tui::kbHome)
        .Key(tui::kbAltA)
        .Key(tui::kbEnter);
  });
  // The script did not exist: the box started checked.
  EXPECT_EQ(Read("TEST.SCT"), ExpectedScript(DosDir(), {"A.TXT", "B.TXT"}, true));

  // Opened again: the files are back; the box's hot key clears it and OK writes KEY 0.
  std::vector<std::string> shown;
  // The lambdas fill shown by reference while the program runs. RunEditDialog returns after Run
  // has ended, so the value is complete when it is checked below.
  RunEditDialog(term, [&](tui::HeadlessInput& in) {
    in.Call([&] { shown = ProjectEntries(); });
    in.Key(tui::kbAltV).Key(tui::kbEnter);
  });
  EXPECT_EQ(shown, (std::vector<std::string>{"A.TXT", "B.TXT"}));
  EXPECT_EQ(Read("TEST.SCT"), ExpectedScript(DosDir(), {"A.TXT", "B.TXT"}, false));
}

TEST_F(EditProjectDialog, EveryOtherWayOutLeavesTheScriptUntouched) {
  Write("NEW.TXT", "n");
  // Holds OLD.TXT and KEY 0, while the dialog ends up with NEW.TXT and a checked box: a save by
  // mistake would change the file in both places.
  const std::string before = ExpectedScript(DosDir(), {"OLD.TXT"}, false);
  struct Way {
    const char* name;
    std::function<void(tui::HeadlessInput&)> close;
  };
  // The dialog lies at columns 5 to 74, rows 1 to 23: "Abbruch" at (21..31, 19), the close
  // box at (7..9, 1).
  const Way ways[] = {
      {"Esc", [](tui::HeadlessInput& in) { in.Key(tui::kbEsc); }},
      {"Abbruch", [](tui::HeadlessInput& in) { in.Click(24, 19); }},
      {"close box", [](tui::HeadlessInput& in) { in.Click(8, 1); }},
  };
  for (const Way& way : ways) {
    // Written again for each way out, so that one way that did save cannot spoil the case after
    // it.
    Write("TEST.SCT", before);
    bool closed = false;
    // Alt-A takes NEW.TXT, the first entry of the directory list. Alt-R goes to the project list,
    // which is now NEW.TXT, OLD.TXT; End reaches OLD.TXT and Alt-L removes it.
    RunEditDialog(term, [&](tui::HeadlessInput& in) {
      // Add NEW.TXT, take OLD.TXT out, then leave.
      in.Key(tui::kbAltA).Key(tui::kbAltR).Key(tui::kbEnd).Key(tui::kbAltL);
      way.close(in);
      // Looked up before the closing Alt-X of RunEditDialog is read, so that a dialog still open
      // here is noticed.
      in.Call([&] { closed = Running() == nullptr; });
    });
    EXPECT_TRUE(closed) << way.name;
    EXPECT_EQ(Read("TEST.SCT"), before) << way.name;
  }
}

TEST_F(EditProjectDialog, OkWithAnEmptyListDeletesTheScript) {
  Write("TEST.SCT", ExpectedScript(DosDir(), {"OLD.TXT"}, true));
  // Alt-R focuses the project list, Alt-L removes its one entry and Enter is OK. With no files
  // left, saving removes the script instead of writing one without files.
  RunEditDialog(
      term, [](tui::HeadlessInput& in) { in.Key(tui::kbAltR).Key(tui::kbAltL).Key(tui::kbEnter); });
  EXPECT_FALSE(Exists("TEST.SCT"));
}

// A save that fails keeps the dialog open with its lists as they were: the user mends the
// cause and presses OK again, and only then is the script written and the dialog closed.
TEST_F(EditProjectDialog, AFailedSaveKeepsTheDialogOpenAndOkAgainSaves) {
  // A write-protected script: the loader does not open it, and writing it fails.
  const std::string before = ExpectedScript(DosDir(), {"OLD.TXT"}, true);
  Write("TEST.SCT", before);
  Write("A.TXT", "a");
  ASSERT_EQ(chmod(Host("TEST.SCT").c_str(), 0444), 0);
  std::string screen;
  std::vector<std::string> afterFailure;
  std::string onDiskAfterFailure;
  // Starts as true so that the test fails if the last Call is never reached.
  bool openAfterOk = true;
  RunEditDialog(term, [&](tui::HeadlessInput& in) {
    // The list starts empty because the protected script is not loaded, so after Alt-A it holds
    // A.TXT alone. Enter is OK; the save fails and the error box opens, and the Call behind it
    // copies the screen while the box is up.
    in.Key(tui::kbAltA).Key(tui::kbEnter);
    in.Call([&] {
      for (int y = 0; y < 25; ++y) screen += term.display.Text(0, y) + "\n";
    });
    in.Key(tui::kbEnter);  // closes the error box
    // Runs after the error box is gone and before the second OK. The file has to be read before
    // its mode changes, and the mode must change within the script, as the next Enter saves at
    // once.
    in.Call([&] {
      afterFailure = ProjectEntries();
      onDiskAfterFailure = Read("TEST.SCT");
      chmod(Host("TEST.SCT").c_str(), 0644);
    });
    in.Key(tui::kbEnter);
    in.Call([&] { openAfterOk = Running() != nullptr; });
  });
  // The text is searched in pieces because the box wraps it and the copied rows are joined by line
  // ends: "(Zugriff verweigert)." as a whole would not be found across two rows.
  EXPECT_NE(screen.find("Fehler"), std::string::npos) << screen;
  EXPECT_NE(screen.find("Projektdatei TEST.SCT"), std::string::npos) << screen;
  EXPECT_NE(screen.find("(Zugriff"), std::string::npos) << screen;
  EXPECT_NE(screen.find("verweigert)."), std::string::npos) << screen;
  EXPECT_EQ(afterFailure, (std::vector<std::string>{"A.TXT"}))
      << "the dialog stays open with its list";
  EXPECT_EQ(onDiskAfterFailure, before);
  EXPECT_FALSE(openAfterOk);
  EXPECT_EQ(Read("TEST.SCT"), ExpectedScript(DosDir(), {"A.TXT"}, true));
}

TEST_F(EditProjectDialog, SaveFailureTexts) {
  struct Case {
    project::ScriptWriteResult result;
    std::string text;
  };
  // Empty text stands for success, whether the script was written or removed. Codes 101 and 0
  // share one text, a code without a text of its own is shown by number, as 12 is, and kTooLong
  // has a fixed text without a reason in brackets.
  const Case cases[] = {
      {{project::ScriptWriteStatus::kWritten, 0}, ""},
      {{project::ScriptWriteStatus::kRemoved, 0}, ""},
      {{project::ScriptWriteStatus::kWriteFailed, 5},
       "Projektdatei TEST.SCT konnte nicht geschrieben werden (Zugriff verweigert)."},
      {{project::ScriptWriteStatus::kWriteFailed, 101},
       std::string(
           "Projektdatei TEST.SCT konnte nicht geschrieben werden (Datenträger voll oder Schreibfehler)."_cp437)},
      {{project::ScriptWriteStatus::kWriteFailed, 0},
       std::string(
           "Projektdatei TEST.SCT konnte nicht geschrieben werden (Datenträger voll oder Schreibfehler)."_cp437)},
      {{project::ScriptWriteStatus::kWriteFailed, 3},
       "Projektdatei TEST.SCT konnte nicht geschrieben werden (Pfad nicht gefunden)."},
      {{project::ScriptWriteStatus::kWriteFailed, 12},
       "Projektdatei TEST.SCT konnte nicht geschrieben werden (Fehler Nr. 12)."},
      {{project::ScriptWriteStatus::kRemoveFailed, 5},
       std::string(
           "Projektdatei TEST.SCT konnte nicht gelöscht werden (Zugriff verweigert)."_cp437)},
      {{project::ScriptWriteStatus::kTooLong, 0},
       "Zu viele Projektdateien: TEST.SCT wurde nicht geschrieben."},
  };
  // The path is passed in lower case with its folder, yet the texts name TEST.SCT: the message
  // takes the file name alone, in capitals.
  for (const Case& c : cases)
    EXPECT_EQ(SaveFailureText(c.result, R"(c:\work\test.sct)"), c.text)
        << static_cast<int>(c.result.status);
}

TEST_F(EditProjectDialog, DoubleClicksAddAndRemove) {
  Write("A.TXT", "a");
  Write("B.TXT", "b");
  std::filesystem::create_directory(Host("SUB"));
  // The directory list's first column starts at (8, 6), its second at (23, 6); the project
  // list's first at (41, 6). Entries fill a column top to bottom: A.TXT, B.TXT, SUB\, and
  // TEST.SCT once it exists; here it does not.
  std::vector<std::string> afterFile, afterDir, afterRemove;
  bool openAfterDir = false;
  RunEditDialog(term, [&](tui::HeadlessInput& in) {
    // Two clicks on the same cell make the double click. The list's first row is 6, so row 7 is
    // the second entry, B.TXT, and row 8 the third, SUB\.
    in.Click(9, 7).Click(9, 7);  // B.TXT
    in.Call([&] { afterFile = ProjectEntries(); });
    in.Click(9, 8).Click(9, 8);  // SUB\ .
    in.Call([&] {
      openAfterDir = Running() != nullptr;
      afterDir = ProjectEntries();
    });
    // After A.TXT is added the project list is sorted as A.TXT in row 6 and B.TXT in row 7, so the
    // double click at (42, 7) removes B.TXT and leaves A.TXT.
    in.Click(9, 6).Click(9, 6);    // A.TXT
    in.Click(42, 7).Click(42, 7);  // B.TXT in the project list
    in.Call([&] { afterRemove = ProjectEntries(); });
    in.Key(tui::kbEsc);
  });
  EXPECT_EQ(afterFile, (std::vector<std::string>{"B.TXT"}));
  EXPECT_TRUE(openAfterDir)
      << "a double click on a directory neither enters it nor closes the dialog";
  EXPECT_EQ(afterDir, (std::vector<std::string>{"B.TXT"}));
  EXPECT_EQ(afterRemove, (std::vector<std::string>{"A.TXT"}));
}

TEST_F(EditProjectDialog, AFullListRefusesTheNextNameWithAWarning) {
  TEditorApp app;
  TEditProjectDialog dialog;
  // The names go straight into the collection behind the list, not through AddFile, so the one
  // AddFile call below is the first to meet the full list.
  auto* names = static_cast<tui::TStringCollection*>(dialog.ProjectList->List());
  for (int i = 0; i < tui::MaxCollectionSize; ++i) {
    char name[16];
    // The zero padding makes byte order equal to number order, so each name sorts behind the one
    // before it. A name such as F00042.TXT takes 10 characters and the ending zero, well within
    // 16.
    std::snprintf(name, sizeof name, "F%05d.TXT", i);
    ASSERT_TRUE(names->Insert(tui::NewStr(name)));
  }
  std::string screen;
  // Queued before AddFile because the warning box waits for input inside that call: the screen is
  // copied while the box is up, then Enter closes it. Without the Enter the input would run out
  // and throw.
  term.input
      .Call([&] {
        for (int y = 0; y < 25; ++y) screen += term.display.Text(0, y) + "\n";
      })
      .Key(tui::kbEnter);
  // Measured once the list is full, so that the comparison covers AddFile alone, including the
  // warning box it opens and closes.
  const std::size_t used = tui::HeapUsed();
  dialog.AddFile("Z.TXT");
  EXPECT_EQ(tui::HeapUsed(), used) << "the refused copy is given back";
  EXPECT_NE(screen.find("Warnung"), std::string::npos) << screen;
  EXPECT_NE(screen.find("Zu viele Dateien."), std::string::npos) << screen;
  EXPECT_EQ(dialog.ProjectList->Range, tui::MaxCollectionSize);
}

}  // namespace
}  // namespace editor
