// The editor's screen in a real terminal, checked cell by cell: the desktop pattern, where
// button labels and list dividers sit, the size of the file dialog, the palette a terminal
// gets, and the terminals that are refused.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "editor_fixture.h"

namespace editor_e2e {
namespace {

// The column where a label starts on a button of width w whose left edge is at x.
int LabelColumn(int x, int w, int length) { return x + 1 + std::max(1, (w - 2 - length) / 2); }

class E2eScreenLook : public EditorTest {
 protected:
  // The first column of a row where the text (UTF-8) starts, or -1.
  int ColumnInRow(int row, std::string_view text) {
    const int cells = static_cast<int>(e2e::Utf8Cells(text));
    for (int x = 0; x + cells <= T().Columns(); ++x)
      if (RowFrom(x, row, cells) == text) return x;
    return -1;
  }

  // The attribute a cell shows, with bold standing for the bright half of a terminal with
  // eight colours.
  std::optional<unsigned char> Shown(int column, int row) {
    e2e::Cell cell = T().CellAt(column, row);
    std::optional<unsigned char> attr = e2e::TextModeAttribute(cell);
    if (attr && cell.bold && (*attr & 0x08) == 0) *attr = static_cast<unsigned char>(*attr | 0x08);
    return attr;
  }
};

TEST_F(E2eScreenLook, TheDesktopIsFilledWithTheLightShade) {
  Start();
  for (auto [column, row] : std::vector<std::pair<int, int>>{{0, 1}, {40, 12}, {79, 23}}) {
    EXPECT_EQ(T().CellAt(column, row).text, "░") << column << "," << row;
    EXPECT_EQ(Attr(column, row), AppColor(1)) << column << "," << row;
  }
  QuitCleanly();
}

// Buttons 11 wide: column 0 blank, the face on 1 to 9, the label from 1 + max(1, (11 - 2 -
// length) div 2), the shadow in column 10.
TEST_F(E2eScreenLook, ButtonLabelsOfTheProjectDialogs) {
  Start();
  OpenProjectMenu();
  T().Press("N");
  ASSERT_TRUE(T().WaitForText("Neues Projekt erstellen"));
  // The dialog, 41 x 8, centred: screen columns 19 to 59, rows 8 to 15; buttons on row 13.
  struct Label {
    const char* text;
    int x;  // the button's left edge on the screen
  };
  for (const Label& l : {Label{"OK", 22}, Label{"Abbruch", 34}, Label{"Hilfe", 46}}) {
    const int length = static_cast<int>(e2e::Utf8Cells(l.text));
    EXPECT_EQ(ColumnInRow(13, l.text), LabelColumn(l.x, 11, length)) << l.text << "\n"
                                                                     << T().Dump();
    EXPECT_EQ(T().CellAt(l.x, 13).text, " ") << "column 0 of " << l.text;
    EXPECT_EQ(T().CellAt(l.x + 10, 13).text, "▄") << "the shadow of " << l.text;
    EXPECT_EQ(RowFrom(l.x, 14, 2), "  ") << "no shadow under the first two columns of " << l.text;
    EXPECT_EQ(RowFrom(l.x + 2, 14, 9), "▀▀▀▀▀▀▀▀▀") << l.text;
  }
  EXPECT_EQ(ColumnInRow(13, "OK"), 26);
  Esc();
  ASSERT_TRUE(T().WaitForTextGone("Neues Projekt erstellen"));

  std::ofstream(Dir() / "A.TXT") << "a";
  NewProject("test");
  OpenProjectMenu();
  T().Press("B");
  ASSERT_TRUE(T().WaitForText("Projektdateien"));
  // The dialog, 70 x 23, centred: screen columns 5 to 74, rows 1 to 23; buttons on row 19.
  for (const Label& l : {Label{"OK", 9}, Label{"Abbruch", 21}, Label{"Hilfe", 33},
                         Label{"Anfügen", 45}, Label{"Löschen", 57}}) {
    const int length = static_cast<int>(e2e::Utf8Cells(l.text));
    EXPECT_EQ(ColumnInRow(19, l.text), LabelColumn(l.x, 11, length)) << l.text << "\n"
                                                                     << T().Dump();
  }
  EXPECT_EQ(ColumnInRow(19, "OK"), 13);
  EXPECT_EQ(ColumnInRow(19, "Anfügen"), 47);
  Esc();
  ASSERT_TRUE(T().WaitForTextGone("Projektdateien"));
  QuitCleanly();
}

// A list of two columns in 31 has columns of 31 div 2 + 1 = 16: the dividers at the lists'
// column 15, which is dialog column 18 and 51.
TEST_F(E2eScreenLook, ListDividersOfTheEditDialog) {
  for (const char* name : {"A.TXT", "B.TXT", "C.TXT"}) std::ofstream(Dir() / name) << name;
  Start();
  NewProject("test");
  OpenProjectMenu();
  T().Press("B");
  ASSERT_TRUE(T().WaitForText("Projektdateien"));
  // The dialog's left edge is screen column 5, its list rows are screen rows 6 to 13.
  for (int row = 6; row <= 13; ++row) {
    EXPECT_EQ(T().CellAt(5 + 18, row).text, "│") << "directory list, row " << row << "\n"
                                                 << T().Dump();
    EXPECT_EQ(T().CellAt(5 + 51, row).text, "│") << "project list, row " << row;
    EXPECT_NE(T().CellAt(5 + 17, row).text, "│") << "row " << row;
    EXPECT_NE(T().CellAt(5 + 50, row).text, "│") << "row " << row;
  }
  Esc();
  ASSERT_TRUE(T().WaitForTextGone("Projektdateien"));
  QuitCleanly();
}

// "Projekt öffnen" is 49 x 19, centred on the desktop: screen columns 15 to 63, rows 3 to 21,
// its info pane right on top of the bottom frame.
TEST_F(E2eScreenLook, TheOpenProjectFileDialogIs49By19) {
  std::ofstream(Dir() / "DEMO.SCT") << "x";
  Start();
  T().Press("F3");
  ASSERT_TRUE(T().WaitForText("DEMO.SCT"));
  EXPECT_NE(RowFrom(15, 3, 49).find("Projekt öffnen"), std::string::npos)
      << "the title in the top frame";
  EXPECT_EQ(T().CellAt(15, 3).text, "╔") << T().Dump();
  EXPECT_EQ(T().CellAt(63, 3).text, "╗");
  EXPECT_EQ(T().CellAt(15, 21).text, "╚");
  EXPECT_EQ(T().CellAt(63, 21).text, "╝");
  EXPECT_EQ(T().CellAt(15, 22).text, "░") << "nothing of the dialog below row 21";
  // The pane's second row (the focused entry) is the row above the frame.
  EXPECT_EQ(RowFrom(17, 20, 8), "DEMO.SCT") << T().Dump();
  // The file list has 16-column columns as well: its divider at dialog column 3 + 15.
  EXPECT_EQ(T().CellAt(15 + 18, 9).text, "│") << T().Dump();
  Esc();
  ASSERT_TRUE(T().WaitForTextGone("DEMO.SCT"));
  QuitCleanly();
}

// The history window of an input line lies over the line, one column wider on each side, so
// that the arrow of the history button stays in sight; it reaches from the row above the line
// towards seven rows below, inside the dialog and off its bottom frame. Its bottom frame holds
// a scroll bar for the entries' width, its right frame one for the entries.
TEST_F(E2eScreenLook, TheHistoryWindowLiesOverItsInputLineWithBothScrollBars) {
  std::ofstream(Dir() / "DEMO.SCT") << "x";
  const std::string typed = "ein_recht_langer_name_der_breiter_ist_als_jedes_fenster";
  struct Case {
    const char* dialog;
    const char* key;  // opens the dialog
    int lineColumn;   // the input line's first screen column
    int lineRow;
    int lineWidth;
    int windowWidth;
    int windowBottom;  // the screen row of the window's bottom frame
  };
  // "Neues Projekt erstellen" (41 x 8 at columns 19 to 59, rows 8 to 15): the line
  // (3, 3, 36, 4); "Projekt öffnen" (49 x 19 at columns 15 to 63, rows 3 to 21): (3, 3, 31, 4).
  const Case cases[] = {{"Neues Projekt erstellen", "Alt+P N", 22, 11, 33, 35, 14},
                        {"Projekt öffnen ═", "F3", 18, 6, 28, 30, 12}};
  Start();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.dialog);
    std::string keys = c.key;
    for (std::size_t at = 0, next; at < keys.size(); at = next + 1) {
      next = std::min(keys.find(' ', at), keys.size());
      T().Press(keys.substr(at, next - at));
    }
    ASSERT_TRUE(T().WaitForText(c.dialog));
    T().Type(typed);
    T().Press("Down");
    ASSERT_TRUE(T().WaitSettled());
    const int left = c.lineColumn - 1;
    const int right = c.lineColumn + c.lineWidth;
    const int top = c.lineRow - 1;
    EXPECT_EQ(right - left + 1, c.windowWidth);
    EXPECT_EQ(T().CellAt(left, top).text, "╔") << T().Dump();
    EXPECT_EQ(T().CellAt(right, top).text, "╗");
    EXPECT_EQ(T().CellAt(left, c.windowBottom).text, "╚");
    EXPECT_EQ(T().CellAt(right, c.windowBottom).text, "╝");
    EXPECT_EQ(T().CellAt(right + 1, c.lineRow).text, "↓") << "the button's arrow stays visible";
    // The bottom frame: a corner and a frame line, then the bar from its left arrow to its
    // right one, a frame line and a corner.
    EXPECT_EQ(RowFrom(left + 1, c.windowBottom, 1), "═");
    EXPECT_EQ(T().CellAt(left + 2, c.windowBottom).text, "◄");
    EXPECT_EQ(T().CellAt(left + 3, c.windowBottom).text, "■") << "the thumb at the left end";
    std::string page;
    for (int i = 0; i < c.windowWidth - 7; ++i) page += "▒";
    EXPECT_EQ(RowFrom(left + 4, c.windowBottom, c.windowWidth - 7), page);
    EXPECT_EQ(T().CellAt(right - 2, c.windowBottom).text, "►");
    EXPECT_EQ(RowFrom(right - 1, c.windowBottom, 1), "═");
    EXPECT_EQ(T().CellAt(right, c.lineRow).text, "▲") << "the vertical bar on the right frame";
    EXPECT_EQ(T().CellAt(right, c.windowBottom - 1).text, "▼");

    // The entry starts one column into the list; the bar's right arrow and the Right key
    // move it sideways a column at a time.
    const int shown = c.lineWidth - 2;
    EXPECT_EQ(RowFrom(c.lineColumn + 1, c.lineRow, shown), typed.substr(0, shown));
    T().Click(right - 2, c.windowBottom);
    ASSERT_TRUE(T().WaitSettled());
    EXPECT_EQ(RowFrom(c.lineColumn + 1, c.lineRow, shown), typed.substr(1, shown)) << T().Dump();
    EXPECT_NE(T().CellAt(left + 3, c.windowBottom).text, "■") << "the thumb moved on";
    T().Press("Right");
    ASSERT_TRUE(T().WaitSettled());
    EXPECT_EQ(RowFrom(c.lineColumn + 1, c.lineRow, shown), typed.substr(2, shown));
    T().Press("Left");
    ASSERT_TRUE(T().WaitSettled());
    EXPECT_EQ(RowFrom(c.lineColumn + 1, c.lineRow, shown), typed.substr(1, shown));
    Esc();
    ASSERT_TRUE(T().WaitForText(c.dialog)) << "Esc closed only the history window";
    EXPECT_NE(T().CellAt(left, top).text, "╔") << T().Dump();
    Esc();
    ASSERT_TRUE(T().WaitForTextGone(c.dialog));
  }
  QuitCleanly();
}

// Eight colours are enough for the colour palette: the terminal shows the bright half as bold.
TEST_F(E2eScreenLook, EightColourTerminalsKeepTheirColours) {
  for (const char* term : {"xterm", "linux"}) {
    SCOPED_TRACE(term);
    // For "linux" curses tries the console's mouse server through libgpm, which leaks a block
    // when no server runs (there is none here) and the sanitizer would fail the exit status
    // for it; an empty list of mouse-server terminals keeps curses from trying.
    StartWith({{"TERM", term}, {"NCURSES_GPM_TERMS", ""}});
    EXPECT_EQ(T().CellAt(40, 12).text, "░");
    EXPECT_EQ(Shown(40, 12), AppColor(1)) << "desktop\n" << T().Dump();
    EXPECT_EQ(Shown(79, 0), AppColor(2)) << "menu bar";
    EXPECT_EQ(Shown(1, 24), AppColor(4)) << "the status line's hot key";
    T().Press("Alt+P");
    ASSERT_TRUE(T().WaitForText("Neues Projekt..."));
    // "Projekt erstellen" is disabled and highlighted: dark grey (bold black) on green.
    e2e::Cell highlighted = T().CellAt(4, 2);
    EXPECT_TRUE(highlighted.bold) << T().Dump();
    EXPECT_EQ(Shown(4, 2), AppColor(6));
    EXPECT_EQ(Shown(4, 4), AppColor(2)) << "Neues Projekt...";
    EXPECT_FALSE(T().CellAt(4, 4).bold);
    Esc();
    Esc();
    QuitCleanly();
  }
}

// NO_COLOR: the black-and-white palette, drawn without a single colour, and the markers that
// show the highlighted item without colours.
TEST_F(E2eScreenLook, NoColorGivesBlackAndWhite) {
  StartWith({{"NO_COLOR", "1"}});
  T().Press("Alt+P");
  ASSERT_TRUE(T().WaitForText("Neues Projekt..."));
  int coloured = 0;
  for (int row = 0; row < T().Rows(); ++row)
    for (int column = 0; column < T().Columns(); ++column) {
      e2e::Cell cell = T().CellAt(column, row);
      if (cell.fg != e2e::kDefaultColor || cell.bg != e2e::kDefaultColor) ++coloured;
    }
  EXPECT_EQ(coloured, 0) << T().Dump();
  EXPECT_TRUE(T().CellAt(40, 12).reverse) << "the desktop, black on light grey";
  EXPECT_FALSE(T().CellAt(4, 2).reverse) << "the highlighted item, light on black";
  EXPECT_EQ(T().CellAt(2, 2).text, "►") << "marked as highlighted\n" << T().Dump();
  Esc();
  Esc();
  QuitCleanly();
}

// The help says which palette a terminal gets; the topic is the index's last entry, before
// the way back to the contents.
TEST_F(E2eScreenLook, TheHelpExplainsTheTerminalModes) {
  CopyHelpFile();
  Start();
  T().Press("Shift+F1");
  ASSERT_TRUE(T().WaitForText("Stichwortverzeichnis"));
  T().Press("Shift+Tab");
  T().Press("Shift+Tab");
  T().Press("Enter");
  ASSERT_TRUE(T().WaitForText("Terminal und Farben")) << T().Dump();
  EXPECT_TRUE(T().Contains("8 Farben und mehr   farbig")) << T().Dump();
  T().Press("PgDn");
  EXPECT_TRUE(T().WaitForText("NO_COLOR gesetzt    schwarz-weiß, ganz"));
  EXPECT_TRUE(T().Contains("ohne Farben         monochrom: normal,"));
  Esc();
  ASSERT_TRUE(T().WaitForTextGone("Terminal und Farben"));
  QuitCleanly();
}

// An empty NO_COLOR does not count.
TEST_F(E2eScreenLook, AnEmptyNoColorKeepsTheColours) {
  StartWith({{"NO_COLOR", ""}});
  EXPECT_EQ(Attr(40, 12), AppColor(1));
  QuitCleanly();
}

// A terminal that cannot place the cursor, or that the terminal database does not know, is
// refused as a missing one is: exit status 1 and the reason.
TEST_F(E2eScreenLook, TerminalsWithoutCursorAddressingAreRefused) {
  struct Case {
    const char* term;
    const char* message;
  };
  for (const Case& c :
       {Case{"dumb", "Kein nutzbares Terminal: TERM=dumb kann den Cursor nicht setzen."},
        Case{"nix",
             "Kein nutzbares Terminal: TERM=nix ist in der Terminal-Datenbank nicht bekannt."}}) {
    SCOPED_TRACE(c.term);
    e2e::LaunchOptions options;
    options.program = ZELMOEDIT;
    options.workingDir = dir_.Host();
    options.extraEnv = {{"TERM", c.term}};
    term_ = std::make_unique<e2e::Terminal>(options);
    ASSERT_TRUE(term_->Started());
    e2e::ExitResult result = term_->WaitExit();
    EXPECT_TRUE(result.ExitedWith(1)) << result.Describe() << "\n" << term_->Dump();
    term_->Pump();
    EXPECT_TRUE(term_->Contains(c.message)) << term_->Dump();
    EXPECT_FALSE(term_->Contains("F1 Hilfe")) << "nothing of the screen was drawn";
  }
}

// In a terminal that could take the editor, --help and --version answer as text and end:
// the full screen never starts, and a wrong call is named with the hint to the help.
TEST_F(E2eScreenLook, HelpAndVersionAnswerWithoutTheScreen) {
  struct Case {
    std::vector<std::string> args;
    int status;
    std::string shown;
  };
  const Case cases[] = {
      {{"--help"}, 0, "Aufruf: zelmoedit [--help | --version]"},
      {{"-h"}, 0, "-V, --version   die Version"},
      {{"--vers"}, 0, "zelmoedit " ZELMO_VERSION},  // a long option may be shortened
      {{"-V"}, 0, "zelmoedit " ZELMO_VERSION},
      {{"--bunt"}, 2, "zelmoedit: unbekannte Option: --bunt"},
      {{"PROJ.SCT"},
       2,
       "zelmoedit: keine Argumente erwartet (ein Projekt öffnet F3 im Editor): PROJ.SCT"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args[0]);
    e2e::LaunchOptions options;
    options.program = ZELMOEDIT;
    options.args = c.args;
    options.workingDir = dir_.Host();
    term_ = std::make_unique<e2e::Terminal>(options);
    ASSERT_TRUE(term_->Started());
    e2e::ExitResult result = term_->WaitExit();
    EXPECT_TRUE(result.ExitedWith(c.status)) << result.Describe() << "\n" << term_->Dump();
    term_->Pump();
    EXPECT_TRUE(term_->Contains(c.shown)) << term_->Dump();
    EXPECT_FALSE(term_->Contains("F1 Hilfe")) << "nothing of the screen was drawn";
  }
}

}  // namespace
}  // namespace editor_e2e
