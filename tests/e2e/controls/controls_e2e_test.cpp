// The controls in a real terminal: the test program of this folder driven by keys and mouse.
#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <string>

#include "support/files/scratch_folder.h"
#include "terminal.h"

namespace e2e {

using namespace test_support;
namespace {

class E2eControls : public ::testing::Test {
 protected:
  void SetUp() override {
    auto root = dir_.Path();
    std::filesystem::create_directories(root / "ONE" / "TWO");
    std::ofstream(root / "START.TXT") << "start";
    std::ofstream(root / "ONE" / "TARGET.TXT") << "target";
    std::ofstream(root / "ONE" / "TWO" / "DEEP.TXT") << "deep";
    std::filesystem::copy_file(CONTROLS_HELP, root / "CONTROLS.HLP");
  }

  std::unique_ptr<Terminal> Start() {
    LaunchOptions options;
    options.program = CONTROLS_TESTAPP;
    options.workingDir = dir_.Host();
    auto term = std::make_unique<Terminal>(options);
    EXPECT_TRUE(term->Started());
    EXPECT_TRUE(term->WaitForText("Bereit"));
    return term;
  }

  std::unique_ptr<Terminal> StartWithDialog() {
    auto term = Start();
    term->Press("F2");
    EXPECT_TRUE(term->WaitForText("Steuerelemente"));
    return term;
  }

  // The DOS form of a path below the test directory.
  std::string DosPath(const std::string& relative) const {
    std::string path = "C:" + dir_.Host() + "\\" + relative;
    std::replace(path.begin(), path.end(), '/', '\\');
    std::transform(path.begin(), path.end(), path.begin(),
                   [](unsigned char c) { return std::toupper(c); });
    return path;
  }

  // Two clicks on one cell, the second once the program has taken the first: written at once,
  // both can reach the terminal library in one read and lose their double-click meaning.
  static void DoubleClick(Terminal& term, CellPos pos) {
    Click(term, pos.column, pos.row);
    term.Click(pos.column, pos.row);
    ASSERT_TRUE(term.WaitSettled());
  }
  // A click, and the wait until the program has taken it, so that what follows does not reach
  // the terminal library in the same read (which would swallow it).
  static void Click(Terminal& term, int column, int row) {
    term.Click(column, row);
    ASSERT_TRUE(term.WaitSettled());
  }

  static CellPos At(const Terminal& term, std::string_view text) {
    auto pos = term.Find(text);
    EXPECT_TRUE(pos.has_value()) << "not on the screen: " << text << "\n" << term.Dump();
    return pos.value_or(CellPos{0, 0});
  }

  test_support::ScratchFolder dir_;
};

TEST_F(E2eControls, InputLineTypingEditingAndScrolling) {
  auto term = StartWithDialog();
  // The line has the focus with its text selected: typing replaces it.
  ASSERT_TRUE(term->WaitForText("Text=START"));
  term->Type("Hallo");
  ASSERT_TRUE(term->WaitForText("Text=Hallo"));
  term->Press("Left");
  term->Press("Left");
  term->Type("X");
  ASSERT_TRUE(term->WaitForText("Text=HalXlo"));
  term->Press("Home");
  term->Press("Del");
  ASSERT_TRUE(term->WaitForText("Text=alXlo"));
  term->Press("End");
  term->Press("Backspace");
  ASSERT_TRUE(term->WaitForText("Text=alXl "));
  term->Press("Ins");  // overwrite
  term->Press("Home");
  term->Type("Q");
  ASSERT_TRUE(term->WaitForText("Text=QlXl "));
  term->Press("Ins");  // insert again
  term->Press("Home");
  term->Press("Shift+Right");
  term->Press("Shift+Right");
  term->Type("Z");
  ASSERT_TRUE(term->WaitForText("Text=ZXl "));

  // A text longer than the line scrolls; the arrows tell there is more.
  term->Press("Ctrl+Y");
  term->Type("abcdefghijklmnopqrstuvwxyz0123456789");
  ASSERT_TRUE(term->WaitForText("Text=abcdefghijklmnopqrstuvwxyz0123456789"));
  EXPECT_TRUE(term->Contains("\u25C4mnopqrstuvwxyz0123456789")) << term->Dump();
  term->Press("Home");
  ASSERT_TRUE(term->WaitForText("abcdefghijklmnopqrstuvwxy\u25BA"));
  // The maximum length of 40 holds.
  term->Press("End");
  term->Type("ABCDEFGH");
  ASSERT_TRUE(term->WaitForText("Text=abcdefghijklmnopqrstuvwxyz0123456789ABCD"));
  EXPECT_FALSE(term->Contains("ABCDE"));

  // The mouse places the cursor (with room left for one more character); a double click
  // selects everything.
  for (int i = 0; i < 4; ++i) term->Press("Backspace");
  term->Press("Home");
  ASSERT_TRUE(term->WaitSettled());
  CellPos a = At(*term, "abcdefghij");
  Click(*term, a.column + 4, a.row);
  term->Type("!");
  ASSERT_TRUE(term->WaitForText("Text=abcd!efgh"));
  DoubleClick(*term, CellPos{a.column + 2, a.row});
  term->Type("neu");
  ASSERT_TRUE(term->WaitForText("Text=neu "));
}

TEST_F(E2eControls, HistoryListPickedByKeyboardAndMouse) {
  auto term = StartWithDialog();
  term->Type("Erster");
  term->Press("Tab");  // leaving the line records its text
  term->Press("Shift+Tab");
  term->Type("Zweiter");
  term->Press("Tab");
  term->Press("Shift+Tab");
  ASSERT_TRUE(term->WaitForText("Text=Zweiter"));

  term->Press("Down");
  ASSERT_TRUE(term->WaitSettled());
  // Most recent first, each text once: the drop-down lists Zweiter above Erster.
  CellPos second = At(*term, "Zweiter ");
  CellPos first = At(*term, "Erster");
  EXPECT_EQ(first.row, second.row + 1);
  term->Press("Enter");  // the entry below the current text is focused
  ASSERT_TRUE(term->WaitForText("Text=Erster"));
  ASSERT_TRUE(term->WaitForTextGone("Zweiter"));

  // The history button opens it with the mouse; a double click chooses.
  CellPos line = At(*term, "Erster ");
  CellPos arrow{-1, line.row};
  for (int c = line.column; c < term->Columns(); ++c)
    if (term->CellAt(c, line.row).text == "\u2193") {
      arrow.column = c;
      break;
    }
  ASSERT_GE(arrow.column, 0) << term->Dump();
  Click(*term, arrow.column, arrow.row);
  ASSERT_TRUE(term->WaitForText("Zweiter"));
  CellPos pick = At(*term, "Zweiter");
  DoubleClick(*term, pick);
  ASSERT_TRUE(term->WaitForText("Text=Zweiter"));

  // Esc leaves the line as it was.
  term->Press("Down");
  ASSERT_TRUE(term->WaitSettled());
  term->Press("Esc");
  ASSERT_TRUE(term->WaitSettled());
  EXPECT_TRUE(term->Contains("Text=Zweiter"));
  EXPECT_TRUE(term->Contains("Steuerelemente")) << "Esc closed only the drop-down";
}

TEST_F(E2eControls, CheckBoxesBySpaceHotKeyAndClick) {
  auto term = StartWithDialog();
  ASSERT_TRUE(term->WaitForText("Wert=2 "));  // the record set Grün
  EXPECT_TRUE(term->Contains("[X] Grün"));
  term->Press("Tab");  // to the check boxes, on the first item
  term->Press("Space");
  ASSERT_TRUE(term->WaitForText("Wert=3 "));
  EXPECT_TRUE(term->Contains("[X] Rot"));
  term->Press("Alt+B");
  ASSERT_TRUE(term->WaitForText("Wert=7 "));
  term->Type("g");  // the plain letter while the boxes have the focus
  ASSERT_TRUE(term->WaitForText("Wert=5 "));
  CellPos red = At(*term, "Rot");
  Click(*term, red.column, red.row);
  ASSERT_TRUE(term->WaitForText("Wert=4 "));
  EXPECT_TRUE(term->Contains("[ ] Rot"));
  EXPECT_TRUE(term->Contains("[ ] Grün"));
  EXPECT_TRUE(term->Contains("[X] Blau"));

  // OK hands the values over in the data record.
  term->Press("Enter");
  ASSERT_TRUE(term->WaitForText("OK: Name=START Farben=4 Liste=0"));
}

TEST_F(E2eControls, SortedListBoxByKeysMouseScrollBarAndSearch) {
  auto term = StartWithDialog();
  term->Press("Alt+L");
  ASSERT_TRUE(term->WaitForText("Fokus=0 ANANAS"));
  term->Press("Down");
  ASSERT_TRUE(term->WaitForText("Fokus=1 APFEL"));
  term->Press("Right");  // one column further: four rows on
  ASSERT_TRUE(term->WaitForText("Fokus=5 BROMBEERE"));
  // Two columns side by side on the same rows.
  CellPos ananas = At(*term, "ANANAS");
  CellPos birne = At(*term, "BIRNE");
  EXPECT_EQ(ananas.row, birne.row);
  EXPECT_GT(birne.column, ananas.column);
  term->Press("End");
  ASSERT_TRUE(term->WaitForText("Fokus=7 ERDBEERE"));
  term->Press("PgDn");
  ASSERT_TRUE(term->WaitForText("Fokus=15 KIRSCHE"));
  EXPECT_FALSE(term->Contains("ANANAS")) << "the list scrolled";

  // Typed letters search as the string list compares, case and all: a small m is no M.
  term->Type("m");
  ASSERT_TRUE(term->WaitSettled());
  EXPECT_TRUE(term->Contains("Fokus=15 KIRSCHE"));
  term->Type("M");
  ASSERT_TRUE(term->WaitForText("Fokus=18 MANDARINE"));
  term->Type("E");
  ASSERT_TRUE(term->WaitForText("Fokus=20 MELONE"));
  // Backspace takes the last one back.
  term->Press("Backspace");
  ASSERT_TRUE(term->WaitForText("Fokus=18 MANDARINE"));
  term->Type("X");  // no item begins with MX: nothing moves
  ASSERT_TRUE(term->WaitSettled());
  EXPECT_TRUE(term->Contains("Fokus=18 MANDARINE"));

  // The mouse focuses what it clicks.
  CellPos olive = At(*term, "OLIVE");
  Click(*term, olive.column, olive.row);
  ASSERT_TRUE(term->WaitForText("Fokus=22 OLIVE"));

  // The scroll bar under the list: its arrows move a column, the wheel too.
  CellPos list = At(*term, "OLIVE");
  int barRow = -1;
  int rightArrow = -1;
  int leftArrow = -1;
  for (int r = list.row; r < term->Rows() && barRow < 0; ++r)
    for (int c = 0; c < term->Columns(); ++c)
      if (term->CellAt(c, r).text == "\u25C4") {
        barRow = r;
        leftArrow = c;
      } else if (barRow == r && term->CellAt(c, r).text == "\u25BA") {
        rightArrow = c;
      }
  ASSERT_GE(rightArrow, 0) << term->Dump();
  Click(*term, rightArrow, barRow);
  ASSERT_TRUE(term->WaitForText("Fokus=26 ROSINE"));
  term->WheelDown(olive.column, olive.row);
  ASSERT_TRUE(term->WaitForText("Fokus=30 ZEBRA"));
  Click(*term, leftArrow, barRow);
  ASSERT_TRUE(term->WaitForText("Fokus=26 ROSINE"));
  // A click on the bar's page area before the thumb pages back.
  Click(*term, leftArrow + 1, barRow);
  ASSERT_TRUE(term->WaitForText("Fokus=18 MANDARINE"));
}

TEST_F(E2eControls, FileDialogByKeyboard) {
  auto term = Start();
  term->Press("F3");
  ASSERT_TRUE(term->WaitForText("Datei öffnen"));
  ASSERT_TRUE(term->WaitForText("START.TXT"));
  EXPECT_TRUE(term->Contains("ONE\\"));
  EXPECT_TRUE(term->Contains("..\\"));
  // Down one directory by typing its name.
  term->Type("one");
  term->Press("Enter");
  ASSERT_TRUE(term->WaitForText("TARGET.TXT"));
  EXPECT_TRUE(term->Contains(DosPath("ONE\\*.TXT"))) << "the info pane names the directory";
  // The way up is listed after the other directories.
  ASSERT_TRUE(term->WaitForText("..\\"));
  EXPECT_GT(At(*term, "..\\").row, At(*term, "TWO\\").row) << term->Dump();
  // Down another through the list (the file, then TWO\): the line follows the focused entry.
  term->Press("Alt+F");
  term->Press("Down");
  ASSERT_TRUE(term->WaitForText("TWO\\*.TXT"));
  term->Press("Enter");
  ASSERT_TRUE(term->WaitForText("DEEP.TXT"));
  // Up again by typing "..".
  term->Press("Alt+N");
  term->Type("..");
  term->Press("Enter");
  ASSERT_TRUE(term->WaitForText("TARGET.TXT"));
  term->Type("target.txt");
  term->Press("Enter");
  ASSERT_TRUE(term->WaitForText("Datei: " + DosPath("ONE\\TARGET.TXT")));
}

TEST_F(E2eControls, FileDialogByMouse) {
  auto term = Start();
  term->Press("F3");
  ASSERT_TRUE(term->WaitForText("ONE\\"));
  CellPos one = At(*term, "ONE\\");
  DoubleClick(*term, one);
  ASSERT_TRUE(term->WaitForText("TWO\\"));
  CellPos two = At(*term, "TWO\\");
  DoubleClick(*term, two);
  ASSERT_TRUE(term->WaitForText("DEEP.TXT"));
  CellPos up = At(*term, "..\\");
  DoubleClick(*term, up);
  ASSERT_TRUE(term->WaitForText("TARGET.TXT"));
  // A single click shows the file in the info pane.
  CellPos target = At(*term, "TARGET.TXT");
  Click(*term, target.column, target.row);
  ASSERT_TRUE(term->WaitForText("TARGET.TXT   6 "));
  DoubleClick(*term, target);
  ASSERT_TRUE(term->WaitForText("Datei: " + DosPath("ONE\\TARGET.TXT")));
}

TEST_F(E2eControls, FileDialogCancelAndHelpWithoutTopic) {
  auto term = Start();
  term->Press("F3");
  ASSERT_TRUE(term->WaitForText("Cancel"));
  CellPos help = At(*term, "Help");
  Click(*term, help.column, help.row);
  ASSERT_TRUE(term->WaitForText(" Zu diesem Thema ist keine Hilfe verfügbar."));
  term->Press("Esc");
  ASSERT_TRUE(term->WaitForTextGone("Zu diesem Thema"));
  term->Press("Esc");
  ASSERT_TRUE(term->WaitForText("Datei: abgebrochen"));
}

TEST_F(E2eControls, HelpWindowFollowsCrossReferences) {
  auto term = StartWithDialog();
  term->Press("F1");
  ASSERT_TRUE(term->WaitForText("Steuerelemente: dieser"));
  // The first reference is selected, the others are shown as references.
  CellPos lists = At(*term, "Listen");
  CellPos keys = At(*term, "Tastatur");
  EXPECT_EQ(TextModeAttribute(term->CellAt(lists)), 0x1E);
  EXPECT_EQ(TextModeAttribute(term->CellAt(keys)), 0x3E);
  EXPECT_EQ(TextModeAttribute(term->CellAt(lists.column, lists.row + 1)), 0x30);
  term->Press("Tab");
  ASSERT_TRUE(term->WaitSettled());
  EXPECT_EQ(TextModeAttribute(term->CellAt(keys)), 0x1E);
  EXPECT_EQ(TextModeAttribute(term->CellAt(lists)), 0x3E);
  term->Press("Enter");
  ASSERT_TRUE(term->WaitForText("Tastatur: Tab wählt"));
  term->Press("Esc");
  ASSERT_TRUE(term->WaitForTextGone("Tastatur: Tab"));
  EXPECT_TRUE(term->Contains("Steuerelemente"));

  // F1 again; the mouse follows a reference and the way back.
  term->Press("F1");
  ASSERT_TRUE(term->WaitForText("Steuerelemente: dieser"));
  EXPECT_FALSE(term->Contains("Ende der Hilfe."));
  term->Press("PgDn");
  ASSERT_TRUE(term->WaitForText("Ende der Hilfe."));
  term->Press("Home");
  ASSERT_TRUE(term->WaitForTextGone("Ende der Hilfe."));
  lists = At(*term, "Listen");
  Click(*term, lists.column + 1, lists.row);
  ASSERT_TRUE(term->WaitForText("Listen: Buchstaben suchen"));
  CellPos back = At(*term, "Steuerelementen");
  Click(*term, back.column, back.row);
  ASSERT_TRUE(term->WaitForText("Steuerelemente: dieser"));
}

TEST_F(E2eControls, HelpFileMissingOrBroken) {
  std::filesystem::remove(dir_.Path() / "CONTROLS.HLP");
  {
    auto term = Start();
    term->Press("F1");
    ASSERT_TRUE(term->WaitForText("Kann Hilfedatei nicht öffnen."));
    term->Press("Enter");
    ASSERT_TRUE(term->WaitForTextGone("Kann Hilfedatei"));
    term->Press("Alt+X");
    EXPECT_TRUE(term->WaitExit().ExitedWith(0));
  }
  // A topic that claims more text than the file holds fails after the file was opened: the
  // program's stream-error procedure ends it with the stream's status (-3 -> 253).
  std::ifstream in(CONTROLS_HELP, std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ASSERT_GT(bytes.size(), 20u);
  bytes[15] = '\xff';
  bytes[16] = '\x7f';
  std::ofstream(dir_.Path() / "CONTROLS.HLP", std::ios::binary) << bytes;
  auto term = StartWithDialog();
  term->Press("F1");
  ExitResult result = term->WaitExit();
  EXPECT_TRUE(result.ExitedWith(253)) << result.Describe();
}

}  // namespace
}  // namespace e2e
