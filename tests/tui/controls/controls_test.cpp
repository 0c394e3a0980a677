/*
 * Checks the text wrapper by direct calls, and buttons, labels and message boxes through a
 * scripted 80 x 25 terminal. The widget tests queue keys, clicks and callbacks on term.input first
 * and then start the modal dialog or box, which takes them in that order, so a callback sees the
 * screen as it stands between two inputs. A script therefore has to contain whatever ends the
 * modal call. Results come back as the return value of that call and as notes the callbacks leave
 * in local variables.
 */
#include <gtest/gtest.h>

#include "support/tui/tui_test_app.h"
#include "tui/app/dialog.h"
#include "tui/app/message_box.h"
#include "tui/controls/button.h"
#include "tui/controls/label.h"
#include "tui/controls/static_text.h"
#include "tui/core/screen.h"

namespace tui {

using namespace test_support;
namespace {

// Ends the modal dialog it sits in when command 150 comes by after the focused view had it: the
// button tests' way to see that a press reached the dialog.
struct EndOnCommand150 : TView {
  // The empty rectangle draws nothing and cannot be clicked. ofPostProcess gives the view its turn
  // after the focused one, so it sees commands that were left unhandled there.
  EndOnCommand150() : TView(TRect(0, 0, 0, 0)) { Options |= ofPostProcess; }
  void HandleEvent(TEvent& e) override {
    if (e.what == evCommand && e.message.command == 150) {
      // The modal call returns 150 through this, which lets a test tell a button press from a
      // cancelled dialog.
      EndModal(150);
      ClearEvent(e);
    }
  }
};

using namespace dos::literals;

TEST(TuiStaticText, WrapsCentresAndBreaks) {
  // Mirrors the two fields of TTextLine that are compared, so that the expected rows can be
  // written as plain braces in the table.
  struct Row {
    int indent;
    std::string text;
    // The expected row is the left operand, so the comparison below has to keep that order.
    bool operator==(const TTextLine& l) const { return indent == l.indent && text == l.text; }
  };
  struct Case {
    const char* what;
    std::string text;
    int width;
    int rows;
    std::vector<Row> expected;
  };
  // A centred row is indented by half the free columns, rounded down: "mid" in 11 columns gives
  // (11 - 3) / 2 = 4, and "cc" in 5 gives 1. Trailing blanks stay in the text but are not
  // measured, so "ab  " in 6 columns gets (6 - 2) / 2 = 2, where counting them would give 1. In
  // the path case "und: /home/anna/" fills its 16 columns exactly, while "zelmo/ZELMHLP2.HLP" has
  // 18 and is broken again after the '/'.
  const Case cases[] = {
      {"fits", "short", 10, 3, {{0, "short"}}},
      {"wraps at the last blank",
       "one two three four",
       9,
       3,
       {{0, "one two"}, {0, "three"}, {0, "four"}}},
      {"a blank right at the width", "abcd efgh", 4, 3, {{0, "abcd"}, {0, "efgh"}}},
      {"several blanks at a wrap are dropped", "abc    def", 5, 3, {{0, "abc"}, {0, "def"}}},
      {"a word longer than the width is cut",
       "abcdefghij",
       4,
       4,
       {{0, "abcd"}, {0, "efgh"}, {0, "ij"}}},
      {"carriage return breaks", "a\rb", 10, 3, {{0, "a"}, {0, "b"}}},
      {"CR LF counts once", "a\r\nb", 10, 3, {{0, "a"}, {0, "b"}}},
      {"empty lines", "\r\rx", 10, 5, {{0, ""}, {0, ""}, {0, "x"}}},
      {"centring code", "\3mid\rleft", 11, 3, {{4, "mid"}, {0, "left"}}},
      {"centring holds for wrapped rows of the paragraph",
       "\3aa bb cc\rdd",
       5,
       4,
       {{0, "aa bb"}, {1, "cc"}, {0, "dd"}}},
      {"trailing blanks do not shift a centred line", "\3ab  \r", 6, 2, {{2, "ab  "}}},
      {"break at the end leaves no extra row", "x\r", 5, 3, {{0, "x"}}},
      {"rows are limited", "a\rb\rc", 5, 2, {{0, "a"}, {0, "b"}}},
      {"line exactly the width before a break", "abcd\refg", 4, 3, {{0, "abcd"}, {0, "efg"}}},
      {"a path longer than a row breaks after a '/', the row keeping what stands before it",
       "und: /home/anna/zelmo/ZELMHLP2.HLP",
       16,
       4,
       {{0, "und: /home/anna/"}, {0, "zelmo/"}, {0, "ZELMHLP2.HLP"}}},
      {"a path that fits a row of its own wraps at the blank before it",
       "und: /a/b/cdefgh",
       12,
       3,
       {{0, "und:"}, {0, "/a/b/cdefgh"}}},
      {"a '/' only at the start of a word is no place to break",
       "/abcdefgh",
       4,
       3,
       {{0, "/abc"}, {0, "defg"}, {0, "h"}}},
      {"a non-breaking blank is shown as a blank but never wraps",
       "x " + KeepTogether("/Projekt Gr/datei.txt"),
       12,
       4,
       {{0, "x"}, {0, "/Projekt Gr/"}, {0, "datei.txt"}}},
  };
  for (const auto& c : cases) {
    auto rows = WrapStaticText(c.text, c.width, c.rows);
    // An assertion and not an expectation, because the loop below uses the same index for both
    // vectors.
    ASSERT_EQ(rows.size(), c.expected.size()) << c.what;
    for (std::size_t i = 0; i < rows.size(); ++i)
      EXPECT_TRUE(c.expected[i] == rows[i])
          << c.what << " row " << i << ": [" << rows[i].indent << "] \"" << rows[i].text << "\"";
  }
}

TEST(TuiStaticText, InformationBoxTextAsTheEditorLaysItOut) {
  // Nine lines, each non-empty one starting with the centring code, in a 38-column view.
  std::string text =
      "\r\3ZELMO-EDITOR\r\r\3Erstellt aus mehreren Dateien \r\3eine Datei.\r\r\3Version "
      "0.1\r\r\3Autor";
  auto rows = WrapStaticText(text, 38, 9);
  // The text opens with a carriage return, so row 0 is empty and the title stands in row 1. The
  // row limit is 9 as well, so the whole text just fits.
  ASSERT_EQ(rows.size(), 9u);
  EXPECT_EQ(rows[1].indent, (38 - 12) / 2);
  EXPECT_EQ(rows[3].text, "Erstellt aus mehreren Dateien ");
  // 29 is the length without the trailing blank, and (38 - 29) / 2 rounds down to 4. Counting the
  // blank would also give 4, so it is the "ab  " case above that tells the two ways of measuring
  // apart.
  EXPECT_EQ(rows[3].indent, (38 - 29) / 2);
  EXPECT_EQ(rows[8].text, "Autor");
}

class TuiWidgets : public ::testing::Test {
 protected:
  // Members are built in this order and destroyed in reverse, so the terminal exists before the
  // application starts and until after it has ended.
  ScriptedTerminal term{80, 25};
  Started<TestApp> app;
};

TEST_F(TuiWidgets, LabelFocusesItsLinkAndLightsWithIt) {
  auto d =
      std::make_unique<TDialog>(TRect(0, 0, 40, 10), "L");  // at (20, 7) on the screen once centred
  // Centring puts the left edge at (80 - 40) / 2 = 20. The desktop has 23 rows below the menu
  // line, so the top is (23 - 10) / 2 = 6 in the desktop and 7 on the screen.
  d->Options |= ofCentered;
  auto* first =
      d->Insert(std::make_unique<TButton>(TRect(2, 2, 12, 4), "~F~irst", cmOK, bfDefault));
  auto* second =
      d->Insert(std::make_unique<TButton>(TRect(2, 6, 12, 8), "Two", cmCancel, bfNormal));
  // The label is given a pointer to the button it links to, so that button has to be inserted
  // before it.
  auto* label = d->Insert(std::make_unique<TLabel>(TRect(14, 6, 30, 7), "~S~econd", second));
  d->SelectNext(false);
  // Taken now because d is empty once it has been moved into ExecuteDialog, and the callbacks run
  // after that.
  TDialog* raw = d.get();
  std::vector<TView*> focus;
  std::vector<bool> light;
  // Notes focus and light at one point of the script and checks that the drawn colour agrees with
  // the Light flag. The cell read is column 2 of the label, which lies past the hot key letter.
  auto look = [&] {
    focus.push_back(raw->Current);
    light.push_back(label->Light);
    TPoint p = label->MakeGlobal(TPoint(1, 0));
    EXPECT_EQ(term.display.Attr(p.x + 1, p.y), label->Light ? 0x7F : 0x70) << "label text colour";
  };
  // Alt-S moves the focus to the linked button, Tab goes round to the first one again, and a plain
  // 's' does the same as Alt-S.
  term.input.Call(look).Key(kbAltS).Call(look).Key(kbTab).Call(look).Char('s').Call(look);
  // The Tab takes the focus away from the second button first, so that the click has something to
  // change. Column 16 lies inside the label, which starts at 14.
  term.input.Key(kbTab).Click(20 + 16, 7 + 6).Call(look).Key(kbEsc);
  app.ExecuteDialog(std::move(d), nullptr);
  EXPECT_EQ(focus, (std::vector<TView*>{first, second, first, second, second}));
  EXPECT_EQ(light, (std::vector<bool>{false, true, false, true, true}));
}

TEST_F(TuiWidgets, ButtonFollowsItsCommandAndShowsItsLooks) {
  // The same number that EndOnCommand150 waits for. It is below 256, as it must be for the command
  // to be disabled later in this test.
  constexpr std::uint16_t cmGo = 150;
  auto d = std::make_unique<TDialog>(TRect(0, 0, 40, 10), "B");
  d->Options |= ofCentered;
  auto* go = d->Insert(std::make_unique<TButton>(TRect(2, 6, 12, 8), "~G~o", cmGo, bfNormal));
  auto* ok = d->Insert(std::make_unique<TButton>(TRect(14, 6, 24, 8), "O~K~", cmOK, bfDefault));
  d->SelectNext(false);  // "Go" has the focus
  TPoint goAt = TPoint(20 + 2, 7 + 6);
  int seen = 0;
  term.input.Call([&] {
    // Width 10: column 0 blank in the shadow colour, the face on 1 to 8, the label from column
    // 1 + max(1, (10 - 2 - 2) div 2) = 4, the shadow in column 9 and below from column 2.
    EXPECT_EQ(term.display.Cell(goAt.x, goAt.y), (TScreenCell{' ', 0x70}))
        << "column 0 is the dialog's";
    EXPECT_EQ(term.display.Attr(goAt.x + 1, goAt.y), 0x2F) << "focused";
    EXPECT_EQ(term.display.Text(goAt.x + 1, goAt.y, 8), "   Go   ");
    // OK starts 12 columns to the right of "Go", so its face runs from offset 13 to offset 20.
    EXPECT_EQ(term.display.Text(goAt.x + 13, goAt.y, 8), "   OK   ");
    EXPECT_EQ(term.display.Attr(goAt.x + 20, goAt.y), 0x20)
        << "OK is not default while another button has the focus";
    EXPECT_EQ(term.display.Cell(goAt.x + 9, goAt.y).ch, 0xDC) << "shadow beside";
    EXPECT_EQ(term.display.Cell(goAt.x + 1, goAt.y + 1).ch, ' ')
        << "no shadow below the first face column";
    EXPECT_EQ(term.display.Cell(goAt.x + 2, goAt.y + 1).ch, 0xDF) << "shadow below";
    EXPECT_EQ(term.display.Cell(goAt.x + 9, goAt.y + 1).ch, 0xDF) << "shadow below to the corner";
    // The button does not change within this callback. It follows when the program has gone round
    // its loop and announced the new command set.
    TView::DisableCommand(cmGo);
  });
  // F5 means nothing to the dialog. It gives the loop another round, in which the button hears of
  // the change and the screen is brought up to date.
  term.input.Key(kbF5).Call([&] {
    EXPECT_TRUE(go->State & sfDisabled);
    EXPECT_EQ(term.display.Attr(goAt.x + 1, goAt.y), 0x78) << "greyed";
    // The dialog now belongs to ExecuteDialog, which is why the callbacks work through go and ok.
    EXPECT_EQ(d.get(), nullptr);
    ++seen;
  });
  term.input.Key(kbAltG).Click(goAt.x + 3, goAt.y);  // both do nothing now
  term.input.Call([&] {
    // Reached through the owner of the OK button, since d is empty by now.
    EXPECT_EQ(ok->Owner->Current, ok) << "the disabled button lost the focus";
    TView::EnableCommand(cmGo);
  });
  // Pressed look while the button is held.
  term.input.Key(kbF5).Press(goAt.x + 3, goAt.y).Wait(1).Call([&] {
    // The pressed button is drawn one column further right: column 1 shows the dialog's grey, and
    // the label that began in column 4 begins in column 5.
    EXPECT_EQ(term.display.Attr(goAt.x + 1, goAt.y), 0x70) << "the face moved right";
    EXPECT_EQ(term.display.Text(goAt.x + 5, goAt.y, 2), "Go") << "and its label with it";
    EXPECT_EQ(term.display.Cell(goAt.x + 9, goAt.y).ch, ' ') << "no shadow while down";
    ++seen;
  });
  // Letting go over the face completes the press. The command then reaches EndOnCommand150, which
  // ends the dialog.
  term.input.Release(goAt.x + 3, goAt.y);
  d->Insert(std::make_unique<EndOnCommand150>());
  EXPECT_EQ(app.ExecuteDialog(std::move(d), nullptr), cmGo);
  // Both counting callbacks have to run. Had Alt-G or the click on the disabled button ended the
  // dialog early, the result could still be cmGo, but seen would have stopped at 1.
  EXPECT_EQ(seen, 2);
}

// Only the face takes a click: not the blank column before it, nor the shadow beside and below.
TEST_F(TuiWidgets, AButtonTakesClicksOnItsFaceOnly) {
  constexpr std::uint16_t cmGo = 150;
  struct Case {
    const char* what;
    int dx, dy;  // from the button's top-left corner
    std::uint16_t result;
  };
  // The button is 10 columns by 2 rows. Its face is columns 1 to 8 of the upper row, so the cases
  // take both ends of the face and the cells just outside.
  const Case cases[] = {{"column 0", 0, 0, cmCancel},
                        {"the first face column", 1, 0, cmGo},
                        {"the last face column", 8, 0, cmGo},
                        {"the shadow beside", 9, 0, cmCancel},
                        {"the shadow below", 5, 1, cmCancel}};
  for (const auto& c : cases) {
    auto d = std::make_unique<TDialog>(TRect(0, 0, 40, 10), "B");
    d->Options |= ofCentered;
    d->Insert(std::make_unique<TButton>(TRect(2, 6, 12, 8), "~G~o", cmGo, bfNormal));
    d->Insert(std::make_unique<EndOnCommand150>());
    const TPoint at(20 + 2 + c.dx, 7 + 6 + c.dy);
    term.input.Wait(1000);  // a click on the cell of the last case must not count as a double click
    term.input.Click(at.x, at.y);
    // A click that misses leaves the dialog open, so Esc has to close it. After a hit the key must
    // not be queued, because it would wait in the input for the dialog of the next case.
    if (c.result == cmCancel) term.input.Key(kbEsc);
    EXPECT_EQ(app.ExecuteDialog(std::move(d), nullptr), c.result) << c.what;
  }
}

TEST_F(TuiWidgets, MessageBoxTitlesButtonsAndResults) {
  struct Case {
    std::uint16_t options;
    const char* title;  // UTF-8
    std::vector<const char*> buttons;
    std::uint16_t key;
    std::uint16_t result;
  };
  // Enter takes the first button here, Esc gives cmCancel even in a box that has no such button,
  // and Alt-N picks "Nein" by its hot key.
  const Case cases[] = {
      {mfWarning | mfOKButton, "Warnung", {"OK"}, kbEnter, cmOK},
      {mfError | mfOKButton, "Fehler", {"OK"}, kbEsc, cmCancel},
      {mfInformation | mfOKButton | mfCancelButton,
       "Information",
       {"OK", "Abbruch"},
       kbEnter,
       cmOK},
      {mfConfirmation | mfYesNoCancel, "Bestätigung", {"Ja", "Nein", "Abbruch"}, kbAltN, cmNo},
      {mfConfirmation | mfYesButton | mfNoButton, "Bestätigung", {"Ja", "Nein"}, kbEnter, cmYes},
  };
  for (const auto& c : cases) {
    std::string screen;
    term.input.Call([&] {
      // Each row becomes 80 characters and a line feed, so the cell in column x of row y is at y *
      // 81 + x. The offsets below rely on this.
      for (int y = 0; y < 25; ++y) screen += term.display.Text(0, y) + "\n";
    });
    term.input.Key(c.key);
    std::uint16_t got = MessageBox("\3Nachricht", c.options);
    EXPECT_EQ(got, c.result) << c.title;
    // The 40 x 9 box in the middle of the screen: frame row 8, title, message row 10, buttons
    // row 14.
    std::string title = " " + Cp(c.title) + " ";
    std::string top = screen.substr(8 * 81 + 20, 40);
    EXPECT_NE(top.find(title), std::string::npos) << top;
    EXPECT_EQ(screen.substr(10 * 81 + 20, 40).find("Nachricht"), 16u)
        << "centred in the text view from column 3";
    std::string buttons = screen.substr(14 * 81 + 20, 40);
    // Each search starts where the last button was found, so the buttons must appear from left to
    // right in the order of the table.
    std::size_t at = 0;
    for (const char* b : c.buttons) {
      std::size_t p = buttons.find(Cp(b), at);
      EXPECT_NE(p, std::string::npos) << c.title << ": " << b << " in [" << buttons << "]";
      at = p;
    }
  }
}

}  // namespace
}  // namespace tui
