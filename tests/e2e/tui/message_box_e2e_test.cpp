// Message boxes of each kind in a real terminal: the German title, the message, the
// buttons, and the command each way out gives.

#include <string>
#include <vector>

#include "testapp_fixture.h"
#include "tui/core/commands.h"

namespace testapp_e2e {
namespace {

// Drives message boxes through the test program's menu and checks what the screen shows. Open
// brings up a box by its menu letter and returns once the message is visible; each test then
// inspects or answers that box and waits for its message to vanish before going on. The answer is
// read back from the "Meldung:" number in the event log. All cases of a test share one running
// program, so a box left open or an old log value carries over into the next case.
class E2eMessageBox : public TestApp {
 protected:
  void Open(const char* itemLetter, const char* message) {
    T().Press("Alt+M");
    ASSERT_TRUE(T().WaitForText("Dialog..."));
    T().Press(itemLetter);
    ASSERT_TRUE(T().WaitForText(message));
  }
};

TEST_F(E2eMessageBox, EachKindHasItsTitleAndButtons) {
  struct Case {
    const char* letter;
    const char* title;
    const char* message;
    std::vector<const char*> buttons;
    std::vector<const char*> absent;
  };
  const Case cases[] = {
      {"w", "Warnung", "Dies ist eine Warnung.", {"OK"}, {"Ja", "Nein", "Abbruch"}},
      {"f", "Fehler", "Dies ist ein Fehler.", {"OK"}, {"Ja", "Nein", "Abbruch"}},
      {"i", "Information", "Zur Information.", {"OK"}, {"Ja", "Nein", "Abbruch"}},
      {"b", "Bestätigung", "Wirklich fortfahren?", {"Ja", "Nein", "Abbruch"}, {"OK"}},
  };
  Start();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    Open(c.letter, c.message);
    // 40 x 9 in the middle of the screen, the title in its top frame row.
    e2e::CellPos title = Where(c.title);
    // On the 80 x 25 screen this gives top 8 and left 20, so the box covers rows 8 to 16 and
    // columns 20 to 59.
    const int top = (25 - 9) / 2;
    const int left = (80 - 40) / 2;
    EXPECT_EQ(title.row, top) << T().Dump();
    EXPECT_GT(title.column, left);
    EXPECT_LT(title.column, left + 40);
    e2e::CellPos message = Where(c.message);
    EXPECT_GT(message.row, top);
    // Each message line begins with character 3: centred in the box.
    int width = static_cast<int>(e2e::Utf8Cells(c.message));
    // "Wirklich fortfahren?" is 20 cells wide; starting at column 30 its middle is 40, exactly
    // left + 20. The tolerance of 2 absorbs rounding for odd widths.
    int middle = message.column + width / 2;
    EXPECT_NEAR(middle, left + 20, 2) << T().Dump();
    EXPECT_EQ(Attr(message), GrayDialogColor(6));
    for (const char* button : c.buttons) {
      std::optional<e2e::CellPos> at = T().Find(button);
      ASSERT_TRUE(at.has_value()) << button << "\n" << T().Dump();
      EXPECT_GT(at->row, message.row);
      EXPECT_LT(at->row, top + 9);
    }
    for (const char* button : c.absent) {
      // The blanks keep a short label such as "Ja" from matching inside a longer word, and a hit
      // counts only in rows 9 to 16, below the title.
      std::optional<e2e::CellPos> at = T().Find(std::string(" ") + button + " ");
      EXPECT_FALSE(at.has_value() && at->row > top && at->row < top + 9) << button;
    }
    T().Press("Esc");
    ASSERT_TRUE(T().WaitForTextGone(c.message));
    // Esc gives 11 for every kind, even without an Abbruch button. The trailing blank stops 11
    // from matching a longer number.
    EXPECT_TRUE(T().Contains("Meldung: 11 "));
  }
}

TEST_F(E2eMessageBox, ButtonsGiveTheirCommands) {
  struct Case {
    const char* what;
    const char* letter;
    const char* message;
    // Takes the fixture as a parameter, so the lambdas need no capture; through this reference
    // they can reach only its public members, such as T and Where.
    std::function<void(E2eMessageBox&)> answer;
    int result;
  };
  const Case cases[] = {
      {"Enter on OK", "w", "Dies ist eine Warnung.", [](E2eMessageBox& t) { t.T().Press("Enter"); },
       tui::cmOK},
      {"click on OK", "f", "Dies ist ein Fehler.",
       [](E2eMessageBox& t) {
         e2e::CellPos ok = t.Where("OK");
         t.T().Click(ok.column, ok.row);
       },
       tui::cmOK},
      {"Enter on Ja", "b", "Wirklich fortfahren?", [](E2eMessageBox& t) { t.T().Press("Enter"); },
       tui::cmYes},
      {"hot key N", "b", "Wirklich fortfahren?", [](E2eMessageBox& t) { t.T().Press("n"); },
       tui::cmNo},
      {"Alt+J", "b", "Wirklich fortfahren?", [](E2eMessageBox& t) { t.T().Press("Alt+J"); },
       tui::cmYes},
      {"click on Abbruch", "b", "Wirklich fortfahren?",
       [](E2eMessageBox& t) {
         e2e::CellPos cancel = t.Where("Abbruch");
         t.T().Click(cancel.column + 2, cancel.row);
       },
       tui::cmCancel},
      {"Tab to Nein, Enter", "b", "Wirklich fortfahren?",
       [](E2eMessageBox& t) {
         // Enter alone gives cmYes in the case above, so cmNo here shows that Tab moved the focus.
         t.T().Press("Tab");
         t.T().Press("Enter");
       },
       tui::cmNo},
  };
  Start();
  int previous = -1;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A sentinel between cases, so that an unchanged result cannot pass.
    if (previous == c.result) {
      Open("i", "Zur Information.");
      T().Press("Esc");
      ASSERT_TRUE(T().WaitForText("Meldung: 11 "));
    }
    Open(c.letter, c.message);
    c.answer(*this);
    ASSERT_TRUE(T().WaitForTextGone(c.message));
    EXPECT_TRUE(T().WaitForText("Meldung: " + std::to_string(c.result) + " "));
    previous = c.result;
  }
}

}  // namespace
}  // namespace testapp_e2e
