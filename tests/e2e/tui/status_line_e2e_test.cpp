// The status line in a real terminal: items laid out from column 0 at their text length
// plus two, clicks giving the item's command (also on an item of blanks), disabled items
// greyed and deaf.

#include <string>

#include "testapp_commands.h"
#include "testapp_fixture.h"
#include "tui/core/commands.h"

namespace testapp_e2e {
namespace {

using namespace testapp;

struct StatusItem {
  const char* text;  // as shown, without tildes
  int command;
};

// The items of the definition for contexts 0..999, in order.
const StatusItem kItems[] = {
    {"F1 Hilfe", tui::cmHelp}, {"F2 Dialog", cmDialog},     {"F4 Gesperrt", cmLocked},
    {"      ", cmBlankItem},   {"Alt+X Ende", tui::cmQuit},
};

// First column of each item: each takes its length plus 2, from column 0.
std::vector<int> ItemColumns() {
  std::vector<int> columns;
  int x = 0;
  for (const StatusItem& item : kItems) {
    columns.push_back(x);
    x += static_cast<int>(std::string(item.text).size()) + 2;
  }
  return columns;
}

class E2eStatusLine : public TestApp {
 protected:
  int Bottom() { return T().Rows() - 1; }
};

TEST_F(E2eStatusLine, ItemsAreLaidOutFromColumnZeroAtTheirLengthPlusTwo) {
  Start();
  std::vector<int> columns = ItemColumns();
  std::string row = T().RowText(Bottom());
  for (size_t i = 0; i < std::size(kItems); ++i) {
    SCOPED_TRACE(kItems[i].text);
    std::string expected = std::string(" ") + kItems[i].text + " ";
    EXPECT_EQ(row.substr(static_cast<size_t>(columns[i]), expected.size()), expected) << row;
  }
  // Key texts in the hot-key colour, the rest in the normal one, the disabled item greyed.
  EXPECT_EQ(Attr(1, Bottom()), AppColor(4));  // "F1"
  EXPECT_EQ(Attr(4, Bottom()), AppColor(2));  // "Hilfe"
  EXPECT_EQ(Attr(columns[2] + 1, Bottom()), AppColor(3)) << Hex(Attr(columns[2] + 1, Bottom()));
  EXPECT_EQ(Attr(columns[2] + 5, Bottom()), AppColor(3));
  EXPECT_EQ(Attr(79, Bottom()), AppColor(2));  // the rest of the line
}

TEST_F(E2eStatusLine, AClickOnAnItemGivesItsCommand) {
  Start();
  std::vector<int> columns = ItemColumns();
  // Every column of the item answers, its blanks at both ends included.
  const int helpColumns[] = {columns[0], columns[0] + 4, columns[1] - 1};
  int count = 0;
  for (int column : helpColumns) {
    SCOPED_TRACE(column);
    T().Click(column, Bottom());
    ASSERT_TRUE(WaitForCommand(tui::cmHelp, ++count));
  }
  // The item of blanks shows nothing but answers clicks.
  for (int column : {columns[3], columns[3] + 7}) {
    T().Click(column, Bottom());
    ASSERT_TRUE(WaitForCommand(cmBlankItem, ++count)) << column;
  }
  T().Click(columns[1] + 3, Bottom());
  ASSERT_TRUE(T().WaitForText("Testdialog"));
  EXPECT_TRUE(WaitForCommand(cmDialog, ++count));
  T().Press("Esc");
  ASSERT_TRUE(T().WaitForTextGone("Testdialog"));
  // Past the last item: nothing.
  T().Click(70, Bottom());
  ASSERT_TRUE(T().WaitSettled());
  EXPECT_TRUE(T().Contains("Anzahl: " + std::to_string(count) + " "));
  T().Click(columns[4] + 2, Bottom());
  e2e::ExitResult result = T().WaitExit();
  EXPECT_TRUE(result.ExitedWith(0)) << result.Describe();
}

TEST_F(E2eStatusLine, ADisabledItemIgnoresClicksAndKeysUntilEnabled) {
  Start();
  std::vector<int> columns = ItemColumns();
  T().Click(columns[2] + 3, Bottom());
  ASSERT_TRUE(T().WaitSettled());
  T().Press("F4");
  ASSERT_TRUE(T().WaitSettled());
  EXPECT_TRUE(T().Contains("Befehl: 0 Anzahl: 0"));
  T().Press("Ctrl+L");
  ASSERT_TRUE(WaitForCommand(cmToggleLock, 1));
  // The next idle pass redraws the item enabled.
  ASSERT_TRUE(T().WaitUntil([&] { return Attr(columns[2] + 1, Bottom()) == AppColor(4); },
                            "the F4 item in the hot-key colour"));
  EXPECT_EQ(Attr(columns[2] + 5, Bottom()), AppColor(2));
  T().Click(columns[2] + 3, Bottom());
  EXPECT_TRUE(WaitForCommand(cmLocked, 2));
}

TEST_F(E2eStatusLine, ADialogsHelpContextChoosesTheDefinitionAndHint) {
  Start();
  T().Press("F2");
  ASSERT_TRUE(T().WaitForText("Testdialog"));
  // The dialog's own context has the short definition and its hint.
  ASSERT_TRUE(T().WaitForText("Tab wechselt das Feld"));
  std::string status = T().RowText(Bottom());
  EXPECT_NE(status.find("F1 Hilfe"), std::string::npos) << status;
  EXPECT_EQ(status.find("F2 Dialog"), std::string::npos) << status;
  T().Press("Esc");
  ASSERT_TRUE(T().WaitForTextGone("Tab wechselt das Feld"));
  EXPECT_NE(T().RowText(Bottom()).find("F2 Dialog"), std::string::npos);
}

}  // namespace
}  // namespace testapp_e2e
