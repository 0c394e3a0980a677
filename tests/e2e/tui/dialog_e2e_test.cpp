// A dialog in a real terminal: static text (centred line, carriage return, word wrap),
// labels that follow their linked input lines, buttons, the Tab order, and the ways out:
// Esc, Enter on the default button, a click on a button or the close box. The data record
// goes in and comes back.

#include <string>

#include "testapp_commands.h"
#include "testapp_fixture.h"
#include "tui/core/commands.h"

namespace testapp_e2e {
namespace {

using namespace testapp;

// Grey dialog palette indices.
constexpr int kStaticText = 6;
constexpr int kLabelNormal = 7;
constexpr int kLabelLight = 8;
constexpr int kLabelHotKey = 9;
constexpr int kButtonNormal = 10;
constexpr int kButtonDefault = 11;
constexpr int kButtonFocused = 12;

enum class Field { Name, Place, One, Ok, Cancel };

const char* FieldName(Field f) {
  switch (f) {
    case Field::Name:
      return "Name";
    case Field::Place:
      return "Ort";
    case Field::One:
      return "Eins";
    case Field::Ok:
      return "OK";
    case Field::Cancel:
      return "Abbruch";
  }
  return "?";
}

class E2eDialog : public TestApp {
 protected:
  void OpenDialog() {
    T().Press("F2");
    ASSERT_TRUE(T().WaitForText("Testdialog"));
    ASSERT_TRUE(T().WaitForText("Gedrückt: -"));
    name_ = Where("Name:");
    place_ = Where("Ort:");
    one_ = Where("Eins");
    ok_ = Where("OK");
    cancel_ = Where("Abbruch");
  }

  // A cell of a text that is not its hot key, where the state colour shows.
  std::optional<unsigned char> LabelAttr(e2e::CellPos label) {
    return Attr(label.column + 1, label.row);
  }
  std::optional<unsigned char> ButtonAttr(e2e::CellPos title, int offset) {
    return Attr(title.column + offset, title.row);
  }

  // Which field has the focus, as the colours show it; fails when not exactly one does.
  std::optional<Field> Focused() {
    std::vector<Field> focused;
    if (LabelAttr(name_) == GrayDialogColor(kLabelLight)) focused.push_back(Field::Name);
    if (LabelAttr(place_) == GrayDialogColor(kLabelLight)) focused.push_back(Field::Place);
    if (ButtonAttr(one_, 1) == GrayDialogColor(kButtonFocused)) focused.push_back(Field::One);
    if (ButtonAttr(ok_, 0) == GrayDialogColor(kButtonFocused)) focused.push_back(Field::Ok);
    if (ButtonAttr(cancel_, 0) == GrayDialogColor(kButtonFocused)) focused.push_back(Field::Cancel);
    if (focused.size() != 1) {
      ADD_FAILURE() << focused.size() << " fields look focused\n" << T().Dump();
      return std::nullopt;
    }
    return focused.front();
  }

  e2e::CellPos name_, place_, one_, ok_, cancel_;
};

TEST_F(E2eDialog, ShowsStaticTextLabelsAndButtonsInTheDialogColours) {
  Start();
  OpenDialog();
  e2e::CellPos title = Where("Testdialog");
  // 52 x 17, centred on the 80 x 23 desktop below the menu bar.
  const int left = (80 - 52) / 2;
  const int top = 1 + (23 - 17) / 2;
  EXPECT_EQ(title.row, top);
  EXPECT_EQ(T().CellAt(left, top).text, "╔");
  EXPECT_EQ(T().CellAt(left + 51, top + 16).text, "╝");

  // Character 3 centres the first line in the text's 48 columns; the carriage return ends
  // it; the second line wraps at the last blank that fits.
  e2e::CellPos centred = Where("Zentrierte Zeile");
  EXPECT_EQ(centred.row, top + 2);
  EXPECT_EQ(centred.column, left + 2 + (48 - 16) / 2);
  EXPECT_EQ(Where("Umlaute: äöüß ÄÖÜ, ein Text der am rechten Rand"),
            (e2e::CellPos{left + 2, top + 3}));
  EXPECT_EQ(Where("des Feldes umbricht"), (e2e::CellPos{left + 2, top + 4}));

  // Static text: black on light grey.
  EXPECT_EQ(Attr(centred), GrayDialogColor(kStaticText));
  EXPECT_EQ(Attr(centred), 0x70);
  e2e::Cell cell = T().CellAt(left + 3, top + 3);
  EXPECT_EQ(cell.fg, 0);
  EXPECT_EQ(cell.bg, 7);

  // The input lines show the record, the first has the focus and lights its label.
  EXPECT_TRUE(T().Contains("Anna"));
  EXPECT_TRUE(T().Contains("Köln"));
  EXPECT_EQ(LabelAttr(name_), GrayDialogColor(kLabelLight)) << Hex(LabelAttr(name_));
  EXPECT_EQ(LabelAttr(place_), GrayDialogColor(kLabelNormal));
  EXPECT_EQ(Attr(place_), GrayDialogColor(kLabelHotKey));
  // While an input line has the focus, OK is the default button.
  EXPECT_EQ(ButtonAttr(ok_, 0), GrayDialogColor(kButtonDefault)) << Hex(ButtonAttr(ok_, 0));
  EXPECT_EQ(ButtonAttr(one_, 1), GrayDialogColor(kButtonNormal));
  EXPECT_EQ(Focused(), Field::Name);
}

TEST_F(E2eDialog, TabAndShiftTabFollowTheInsertionOrder) {
  Start();
  OpenDialog();
  struct Step {
    const char* key;
    Field focused;
  };
  const Step steps[] = {
      {"Tab", Field::Place},    {"Tab", Field::One},       {"Tab", Field::Ok},
      {"Tab", Field::Cancel},   {"Tab", Field::Name},      {"Shift+Tab", Field::Cancel},
      {"Shift+Tab", Field::Ok}, {"Shift+Tab", Field::One}, {"Shift+Tab", Field::Place},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(std::string(step.key) + " -> " + FieldName(step.focused));
    T().Press(step.key);
    ASSERT_TRUE(T().WaitSettled());
    EXPECT_EQ(Focused(), step.focused);
  }
  // A focused button is the one Enter presses; OK then looks like a plain button.
  T().Press("Tab");
  ASSERT_TRUE(T().WaitSettled());
  ASSERT_EQ(Focused(), Field::One);
  EXPECT_EQ(ButtonAttr(ok_, 0), GrayDialogColor(kButtonNormal)) << Hex(ButtonAttr(ok_, 0));
  T().Press("Enter");
  ASSERT_TRUE(T().WaitForText("Gedrückt: Eins 1"));
  EXPECT_TRUE(T().Contains("Testdialog"));
}

TEST_F(E2eDialog, LabelAndButtonHotKeysWork) {
  Start();
  OpenDialog();
  T().Press("Alt+O");
  ASSERT_TRUE(T().WaitSettled());
  EXPECT_EQ(Focused(), Field::Place);
  T().Press("Alt+N");
  ASSERT_TRUE(T().WaitSettled());
  EXPECT_EQ(Focused(), Field::Name);
  // Alt + the button's letter presses it wherever the focus is.
  T().Press("Alt+E");
  ASSERT_TRUE(T().WaitForText("Gedrückt: Eins 1"));
  EXPECT_TRUE(T().Contains("Testdialog"));
  // A click on a label focuses its input line.
  T().Click(place_.column + 1, place_.row);
  ASSERT_TRUE(T().WaitSettled());
  EXPECT_EQ(Focused(), Field::Place);
}

TEST_F(E2eDialog, EscCancelsAndKeepsTheRecord) {
  Start();
  OpenDialog();
  T().Type("Zoe");
  ASSERT_TRUE(T().WaitForText("Zoe"));
  T().Press("Esc");
  ASSERT_TRUE(T().WaitForText("Dialog: 11 Anna/Köln"));
  EXPECT_FALSE(T().Contains("Testdialog"));
}

TEST_F(E2eDialog, EnterPressesTheDefaultButtonAndTheRecordComesBack) {
  Start();
  OpenDialog();
  // Taking the focus selected the whole text: typing replaces it.
  T().Type("Berta");
  T().Press("Tab");
  T().Type("Müns");
  T().Press("Enter");
  ASSERT_TRUE(T().WaitForText("Dialog: 10 Berta/Müns"));
  EXPECT_FALSE(T().Contains("Testdialog"));
  // The next dialog starts from the record it gave back.
  OpenDialog();
  EXPECT_TRUE(T().Contains("Berta"));
  EXPECT_TRUE(T().Contains("Müns"));
  T().Press("Esc");
  ASSERT_TRUE(T().WaitForText("Dialog: 11 Berta/Müns"));
}

TEST_F(E2eDialog, ClicksOnButtonsAndTheCloseBoxEndTheDialog) {
  Start();
  struct Case {
    const char* what;
    int result;
  };
  const Case cases[] = {
      {"OK", tui::cmOK}, {"Abbruch", tui::cmCancel}, {"close box", tui::cmCancel}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    OpenDialog();
    e2e::CellPos target;
    if (std::string(c.what) == "close box") {
      e2e::CellPos box = Where("■");
      target = box;
    } else {
      target = Where(c.what);
    }
    T().Click(target.column, target.row);
    ASSERT_TRUE(T().WaitForTextGone("Testdialog"));
    EXPECT_TRUE(T().Contains("Dialog: " + std::to_string(c.result) + " Anna/Köln"));
  }
  // A click on "Eins" presses it and the dialog stays.
  OpenDialog();
  T().Click(one_.column + 1, one_.row);
  ASSERT_TRUE(T().WaitForText("Gedrückt: Eins 1"));
  EXPECT_TRUE(T().Contains("Testdialog"));
  T().Press("Esc");
  ASSERT_TRUE(T().WaitForTextGone("Testdialog"));
  QuitCleanly();
}

}  // namespace
}  // namespace testapp_e2e
