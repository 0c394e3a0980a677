// The controls on the headless terminal: what they draw and how they answer keys and mouse.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "support/files/scratch_folder.h"
#include "tui/app/application.h"
#include "tui/app/desktop.h"
#include "tui/app/dialog.h"
#include "tui/app/program.h"
#include "tui/backend/headless.h"
#include "tui/backend/keys.h"
#include "tui/controls/button.h"
#include "tui/controls/check_boxes.h"
#include "tui/controls/cluster.h"
#include "tui/controls/history.h"
#include "tui/controls/input_line.h"
#include "tui/controls/list_box.h"
#include "tui/controls/list_viewer.h"
#include "tui/controls/scroll_bar.h"
#include "tui/controls/sorted_list_box.h"
#include "tui/core/screen.h"
#include "tui/data/string_collection.h"
#include "tui/files/file_dialog.h"

namespace tui {

using namespace test_support;
namespace {

// Creating one of these sets up the desktop that tests reach through TProgram::DeskTop; tests of a
// control on its own do without it.
class App : public TApplication {
 public:
  App() { InitViews(); }
};

// A program on the headless terminal with one dialog under test, run modally from the script.
class TuiControlsViews : public ::testing::Test {
 protected:
  // As a fixture member the terminal exists before a test creates its program and outlives it.
  HeadlessTerminal term_{80, 25};
};

TEST_F(TuiControlsViews, ScrollBarThumbFollowsTheValue) {
  struct Case {
    int value, min, max, length, thumb;
  };
  // With length 12 the thumb moves over cells 1 to 10, the outer two being the arrows. Value 5 of
  // 0 to 10 is half of the 9 steps, 4.5, which rounds up to 5 and gives cell 6. An empty range
  // keeps the thumb at cell 1, and 99 is cut to the maximum of 10.
  const Case cases[] = {{0, 0, 10, 12, 1},
                        {10, 0, 10, 12, 10},
                        {5, 0, 10, 12, 6},
                        {3, 0, 0, 12, 1},
                        {99, 0, 10, 12, 10}};
  for (const Case& c : cases) {
    TScrollBar bar(TRect(0, 0, c.length, 1));
    bar.SetParams(c.value, c.min, c.max, 2, 1);
    EXPECT_EQ(bar.ThumbPos(), c.thumb) << c.value << " in " << c.min << ".." << c.max;
    EXPECT_LE(bar.Value, std::max(c.min, c.max));
  }
  // One column wide is what makes a bar vertical.
  TScrollBar vertical(TRect(0, 0, 1, 8));
  EXPECT_TRUE(vertical.Vertical());
}

TEST_F(TuiControlsViews, InputLineRecordIsAShortStringOfTheMaximumLength) {
  TInputLine line(TRect(0, 0, 10, 1), 5);
  EXPECT_EQ(line.DataSize(), 6u);
  // The array holds just the length byte and five characters, so trusting the 7 would read past
  // its end.
  std::uint8_t in[6] = {7, 'a', 'b', 'c', 'd', 'e'};  // a length above the maximum is cut
  line.SetData(in);
  EXPECT_EQ(line.Data, "abcde");
  std::uint8_t out[8];
  // The filler makes every byte that GetData leaves alone recognisable: bytes 0 to 5 are the
  // record, 6 and 7 must stay as they are.
  std::memset(out, 0xEE, sizeof out);
  line.Data = "xy";
  line.GetData(out);
  EXPECT_EQ(out[0], 2);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(out + 1), 2), "xy");
  EXPECT_EQ(out[3], 0) << "the rest of the record is zero";
  EXPECT_EQ(out[5], 0);
  EXPECT_EQ(out[6], 0xEE) << "nothing past the record";
}

TEST_F(TuiControlsViews, ListViewerKeepsTheFocusedItemOnTheScreen) {
  TScrollBar bar(TRect(0, 0, 20, 1));
  TListViewer list(TRect(0, 0, 20, 4), 2, &bar, nullptr);  // 4 rows, 2 columns: 8 a page
  list.SetRange(30);
  struct Step {
    int focus, top;
  };
  // The steps build on each other, since the list scrolls only when the item is out of view, and
  // then by whole columns of 4. Item 8 lies just past the first page, so the top becomes 4 and
  // items 4 to 11 show. Coming from top 0, item 13 is in the column 12 to 15, which becomes the
  // second one, so the top is 8.
  for (Step s : {Step{3, 0}, Step{7, 0}, Step{8, 4}, Step{29, 24}, Step{0, 0}, Step{13, 8}}) {
    list.FocusItemNum(s.focus);
    EXPECT_EQ(list.Focused, s.focus);
    EXPECT_EQ(list.TopItem, s.top) << "focus " << s.focus;
    EXPECT_EQ(bar.Value, s.focus) << "the bar follows the focus";
  }
  // A number past the end is cut to the last item, 29.
  list.FocusItemNum(99);
  EXPECT_EQ(list.Focused, 29);
  // A column is 20 / 2 + 1 = 11 cells wide, so x = 12 is in the second one: 4 items for the first
  // column plus 1 for the row.
  EXPECT_EQ(list.ItemAt(TPoint(12, 1)), list.TopItem + 5) << "second column, second row";
}

// A column is the list's width div the number of columns, plus one; each but the last ends in
// its divider.
TEST_F(TuiControlsViews, ListColumnsAreTheWidthDivTheColumnsPlusOne) {
  struct Case {
    int width, columns;
    std::vector<int> dividers;
  };
  // For 30 cells and 3 columns the column width is 30 / 3 + 1 = 11, which puts the dividers at 10
  // and 21.
  const Case cases[] = {{31, 2, {15}}, {20, 2, {10}}, {30, 3, {10, 21}}, {16, 1, {}}};
  App app;
  for (const Case& c : cases) {
    auto* list = TProgram::DeskTop->Insert(
        std::make_unique<TListViewer>(TRect(2, 2, 2 + c.width, 6), c.columns, nullptr, nullptr));
    list->SetRange(40);
    // No event loop runs in this test, so the list has to be drawn and flushed by hand before the
    // cells are read.
    list->DrawView();
    TScreen::Flush();
    std::vector<int> found;
    // The list starts at desktop row 2, which is screen row 3, so row 4 is its second row.
    for (int x = 0; x < c.width; ++x)
      if (term_.display.Cell(2 + x, 4).ch == 0xB3) found.push_back(x);
    EXPECT_EQ(found, c.dividers) << c.width << " wide, " << c.columns << " columns";
    // A click on a divider belongs to the column it ends; the next column starts right after it.
    for (std::size_t i = 0; i < c.dividers.size(); ++i) {
      // The list is 4 rows high and not scrolled, so the top item of column i is i * 4.
      EXPECT_EQ(list->ItemAt(TPoint(c.dividers[i], 0)), static_cast<int>(i) * 4);
      EXPECT_EQ(list->ItemAt(TPoint(c.dividers[i] + 1, 0)), static_cast<int>(i + 1) * 4);
    }
    TProgram::DeskTop->Delete(list);
  }
}

TEST_F(TuiControlsViews, DialogOfControlsAnswersKeysAndGivesItsRecord) {
  App app;
  auto dialog = std::make_unique<TDialog>(TRect(0, 0, 60, 20), "Test");
  TInputLine* line = dialog->Insert(std::make_unique<TInputLine>(TRect(2, 2, 20, 3), 10));
  dialog->Insert(std::make_unique<THistory>(TRect(20, 2, 23, 3), line, 7));
  TCheckBoxes* boxes = dialog->Insert(std::make_unique<TCheckBoxes>(
      TRect(2, 4, 20, 6), std::initializer_list<std::string_view>{"~E~ins", "~Z~wei"}));
  TScrollBar* bar = dialog->Insert(std::make_unique<TScrollBar>(TRect(30, 10, 31, 14)));
  TSortedListBox* list =
      dialog->Insert(std::make_unique<TSortedListBox>(TRect(22, 10, 30, 14), 1, bar));
  auto words = std::make_unique<TStringCollection>(5, 5);
  // The words go in unsorted and the collection puts them in order: alpha, bravo, charlie, delta,
  // echo. That makes delta item 3.
  for (const char* w : {"delta", "alpha", "charlie", "bravo", "echo"}) words->Insert(NewStr(w));
  list->NewList(std::move(words));
  dialog->Insert(std::make_unique<TButton>(TRect(40, 2, 50, 4), "O~K~", cmOK, bfDefault));
  dialog->SelectNext(false);

  // The history lists belong to no dialog and keep what earlier tests entered, so they are emptied
  // first. Number 7 is the one given to THistory above.
  ClearHistory();
  HistoryAdd(7, "older");
  term_.input.Text("neu")
      .Key(kbTab)    // to the check boxes: leaving records "neu"
      .Char(' ')     // first box
      .Key(kbAltZ)   // second box by its hot key
      .Key(kbTab)    // to the list
      .Char('c')     // search: charlie
      .Key(kbDown);  // delta
  term_.input.Call([&] {
    EXPECT_EQ(list->Focused, 3);
    // Each ticked box is one bit, so the first and second together give 1 + 2 = 3.
    EXPECT_EQ(boxes->Value, 3u);
    EXPECT_EQ(HistoryStr(7, 0), "neu");
    EXPECT_EQ(HistoryStr(7, 1), "older");
    EXPECT_NE(term_.display.Find("[X] Eins").x, -1);
  });
  term_.input.Key(kbShiftTab).Key(kbShiftTab).Key(kbDown);  // back to the line; open the history
  term_.input.Call(
      [&] { EXPECT_NE(term_.display.Find("older").x, -1) << "the drop-down shows the history"; });
  term_.input.Key(kbEnter);  // takes "older" (the entry after the current text)
  term_.input.Call([&] { EXPECT_EQ(line->Data, "older"); }).Key(kbEnter);  // the default button

  // The layout follows the order in which the controls with data were inserted: the line with a
  // length byte and 10 characters, then the boxes, then the list's focused item. It must be
  // packed, because the boxes start at the odd offset 11 and normal alignment would move them to
  // 12.
  struct __attribute__((packed)) {
    std::uint8_t text[11];
    std::uint16_t boxes;
    std::uint16_t focused;
  } record{};
  std::uint16_t result = app.ExecuteDialog(std::move(dialog), &record);
  EXPECT_EQ(result, cmOK);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(record.text + 1), record.text[0]), "older");
  EXPECT_EQ(record.boxes, 3);
  EXPECT_EQ(record.focused, 3);
}

TEST_F(TuiControlsViews, FileListOfAnOverfullDirectoryWarnsAndKeepsTheLimit) {
  test_support::ScratchFolder dir{test_support::kEnter};
  // One file more than a collection can hold. The padded numbers make the order by name the same
  // as the order by number, so G00000.TXT comes first.
  for (int i = 0; i < MaxCollectionSize + 1; ++i) {
    char name[16];
    std::snprintf(name, sizeof name, "G%05d.TXT", i);
    int fd = ::open((dir.Host() + "/" + name).c_str(), O_CREAT | O_WRONLY, 0644);
    ASSERT_GE(fd, 0);
    ::close(fd);
  }
  App app;
  bool warned = false;
  // The dialog reads the directory in its constructor, and the warning box opens there, so the
  // answer has to be queued before the dialog is created. The flag also catches a callback that
  // never ran.
  term_.input.Call([&] { warned = term_.display.Find("Too many files.").x != -1; }).Key(kbEnter);
  auto dialog = std::make_unique<TFileDialog>("*.TXT", "Open", "~N~ame", fdOpenButton, 3);
  EXPECT_TRUE(warned);
  EXPECT_EQ(dialog->FileList->Range, MaxCollectionSize);
  EXPECT_EQ(dialog->FileList->GetText(0, 20), "G00000.TXT");
}

TEST_F(TuiControlsViews, FileDialogReturnsTheFullDosPath) {
  test_support::ScratchFolder dir{test_support::kEnter};
  dir.MakeDir("SUB");
  dir.WriteFile("SUB/NOTE.TXT", "1234");
  App app;
  term_.input.Text("sub").Key(kbEnter);  // into SUB
  term_.input.Call([&] { EXPECT_NE(term_.display.Find("NOTE.TXT").x, -1); });
  // The first Enter only changed into SUB and left the dialog open; naming a file is what closes
  // it.
  term_.input.Text("note.txt").Key(kbEnter);
  auto dialog =
      std::make_unique<TFileDialog>("*.TXT", "Open", "~N~ame", fdOpenButton | fdHelpButton, 4);
  EXPECT_EQ(dialog->Directory.str(), dir.Dos() + "\\");
  // The record carries the wildcard into the dialog and the full path back out.
  PathStr path("*.TXT");
  std::uint8_t record[80];
  path.ToRecord(record);
  std::uint16_t result = app.ExecuteDialog(std::move(dialog), record);
  EXPECT_EQ(result, cmFileOpen);
  path.FromRecord(record);
  EXPECT_EQ(path.str(), dir.Dos() + "\\SUB\\NOTE.TXT");
}

TEST_F(TuiControlsViews, FileListSearchesTheDirectoriesWhileShiftIsHeld) {
  test_support::ScratchFolder dir{test_support::kEnter};
  dir.MakeDir("SUBA");
  dir.WriteFile("SUB01.TXT", "1");
  // A name that does not begin with S, so that a search has to move the focus away from it.
  dir.WriteFile("ANFANG.TXT", "1");
  App app;
  auto dialog = std::make_unique<TFileDialog>("*.*", "Open", "~N~ame", fdOpenButton, 5);
  TFileList* list = dialog->FileList;
  std::string plain, shifted, plainAgain;
  term_.input
      .Key(kbTab)   // from the name line to the list
      .Key(0x1F73)  // s
      .Call([&] { plain = list->GetText(list->Focused, 20); })
      .Key(kbHome)
      .Key(0x1F53, kbShift)  // Shift+S
      .Call([&] { shifted = list->GetText(list->Focused, 20); })
      .Key(kbHome)
      .Key(0x1F53)  // the same capital without Shift
      .Call([&] { plainAgain = list->GetText(list->Focused, 20); })
      .Key(kbEsc);
  EXPECT_EQ(app.ExecuteDialog(std::move(dialog), nullptr), cmCancel);
  EXPECT_EQ(plain, "SUB01.TXT");
  EXPECT_EQ(shifted, "SUBA\\");
  EXPECT_EQ(plainAgain, "SUB01.TXT");
}

TEST_F(TuiControlsViews, InfoPaneLineOfAFileAndADirectory) {
  TSearchRec rec{};
  rec.SetName("SUB01.TXT");
  rec.Size = 1234;
  rec.Time = dos::PackTime(dos::DateTime{1995, 3, 5, 14, 7, 0});
  EXPECT_EQ(FileInfoLine(rec).str(), " SUB01.TXT    1234      Mar  5, 1995   2:07pm");
  // The size is still 1234, but for a directory the word takes its place. Half past midnight must
  // come out as 12:30am, not 0:30.
  rec.Attr = dos::kDirectory;
  rec.SetName("SUB");
  rec.Time = dos::PackTime(dos::DateTime{2001, 12, 24, 0, 30, 0});
  EXPECT_EQ(FileInfoLine(rec).str(), " SUB          Directory Dec 24, 2001  12:30am");
  // An all-zero DOS time unpacks to month 0; the month's name stands in columns 24 to 26.
  TSearchRec zero{};
  EXPECT_EQ(FileInfoLine(zero).str().substr(24, 3), "   ") << "month 0 has no name";
}

}  // namespace
}  // namespace tui

namespace tui {
namespace {

TEST_F(TuiControlsViews, InputLineClickPlacesTheCursorAndDragSelects) {
  App app;
  auto dialog = std::make_unique<TDialog>(TRect(0, 0, 40, 8), "Test");
  TInputLine* line = dialog->Insert(std::make_unique<TInputLine>(TRect(2, 2, 20, 3), 30));
  dialog->Insert(std::make_unique<TButton>(TRect(22, 2, 32, 4), "O~K~", cmOK, bfDefault));
  dialog->SelectNext(false);
  TDialog* d = dialog.get();
  term_.input.Text("abcdefghij");
  // The dialog is centred: find the line's first cell on the screen.
  term_.input.Call([&] {
    TPoint p = line->MakeGlobal(TPoint(0, 0));
    // The text starts at column 1 of the line, so column 5 is the "e" and the cursor goes in front
    // of it.
    term_.input.Click(p.x + 5, p.y).Char('!');
    term_.input.Call([&, p] {
      EXPECT_EQ(line->Data, "abcd!efghij");
      // Columns 2 to 4 run from in front of "b" to in front of "d".
      term_.input.Press(p.x + 2, p.y).Move(p.x + 4, p.y).Release(p.x + 4, p.y).Char('Z');
      term_.input.Call([&] {
        EXPECT_EQ(line->Data, "aZd!efghij") << "the dragged selection (b, c) is replaced";
        term_.input.Key(kbEnter);
      });
    });
  });
  EXPECT_EQ(app.ExecuteDialog(std::move(dialog), nullptr), cmOK);
  (void)d;
}

}  // namespace
}  // namespace tui

namespace tui {
namespace {

TEST_F(TuiControlsViews, ScrollBarThumbDragMovesTheLinkedList) {
  App app;
  auto dialog = std::make_unique<TDialog>(TRect(0, 0, 40, 12), "Test");
  TScrollBar* bar = dialog->Insert(std::make_unique<TScrollBar>(TRect(2, 8, 32, 9)));
  TListBox* list = dialog->Insert(std::make_unique<TListBox>(TRect(2, 2, 32, 8), 2, bar));
  auto words = std::make_unique<TStringCollection>(5, 5);
  // Numbers from 100 to 139 all have three digits, so sorting by text keeps them in counting
  // order.
  for (int i = 0; i < 40; ++i) words->Insert(NewStr("W" + std::to_string(100 + i)));
  list->NewList(std::move(words));
  dialog->Insert(std::make_unique<TButton>(TRect(33, 2, 39, 4), "O~K~", cmOK, bfDefault));
  term_.input.Call([&] {
    TPoint thumb = bar->MakeGlobal(TPoint(bar->ThumbPos(), 0));
    // The last cell is the arrow, so the thumb can go no further than the one before it.
    TPoint end = bar->MakeGlobal(TPoint(bar->Size.x - 2, 0));
    TPoint start = bar->MakeGlobal(TPoint(1, 0));
    term_.input.Press(thumb.x, thumb.y).Move(end.x, end.y).Release(end.x, end.y);
    term_.input.Call([&, end, start] {
      EXPECT_EQ(list->Focused, 39) << "the thumb at the end: the last item";
      EXPECT_EQ(bar->ThumbPos(), bar->Size.x - 2);
      // The target is cell 15 of the bar, 14 of the 27 steps between cells 1 and 28. Of the items
      // 0 to 39 that is 14 * 39 / 27, about 20.2, hence item 20.
      term_.input.Press(end.x, end.y).Move(start.x + 14, start.y).Release(start.x + 14, start.y);
      term_.input.Call([&] {
        EXPECT_EQ(list->Focused, 20) << "the middle of the bar: the middle of the list";
        term_.input.Key(kbEnter);
      });
    });
  });
  EXPECT_EQ(app.ExecuteDialog(std::move(dialog), nullptr), cmOK);
}

}  // namespace
}  // namespace tui
