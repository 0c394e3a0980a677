// Menus in a real terminal: opened by F10, by Alt + hot key and by the mouse; disabled
// items greyed, reachable but not chosen, and deaf to their keys; the status line explaining the
// highlighted item; sub-menus; item keys while no menu is open.

#include <string>

#include "testapp_commands.h"
#include "testapp_fixture.h"

namespace testapp_e2e {
namespace {

using namespace testapp;

constexpr int kMenuNormal = 2;
constexpr int kMenuDisabled = 3;
constexpr int kMenuHotKey = 4;
constexpr int kMenuSelected = 5;
constexpr int kMenuSelectedDisabled = 6;

class E2eMenu : public TestApp {
 protected:
  // The attribute of a plain (not hot-key) character of an item or title: by default the
  // second, as most hot keys are the first letter.
  std::optional<unsigned char> TextAttr(std::string_view text, int offset = 1) {
    e2e::CellPos pos = Where(text);
    return Attr(pos.column + offset, pos.row);
  }
  std::string StatusRow() { return T().RowText(T().Rows() - 1); }
};

TEST_F(E2eMenu, F10ActivatesTheBarAndTheKeyboardChoosesAnItem) {
  Start();
  EXPECT_EQ(TextAttr("Datei"), AppColor(kMenuNormal));
  T().Press("F10");
  ASSERT_TRUE(T().WaitForText("Dateibefehle"));  // the title's hint: the bar is active
  EXPECT_EQ(TextAttr("Datei"), AppColor(kMenuSelected)) << Hex(TextAttr("Datei"));
  T().Press("Down");
  ASSERT_TRUE(T().WaitForText("Öffnen..."));
  EXPECT_EQ(TextAttr("Öffnen...", 0), AppColor(kMenuSelected));
  EXPECT_TRUE(T().Contains("Öffnet eine Datei"));
  T().Press("Down");
  T().Press("Enter");
  ASSERT_TRUE(WaitForCommand(cmNewThing, 1));
  EXPECT_FALSE(T().Contains("Öffnen..."));  // the box is closed
  EXPECT_FALSE(T().Contains("Dateibefehle"));
  EXPECT_EQ(TextAttr("Datei"), AppColor(kMenuNormal));
}

TEST_F(E2eMenu, AltHotKeyOpensItsMenuAndAHotLetterChooses) {
  Start();
  T().Press("Alt+M");
  ASSERT_TRUE(T().WaitForText("Dialog..."));
  EXPECT_EQ(TextAttr("Dialog..."), AppColor(kMenuSelected));  // the first item
  EXPECT_TRUE(T().Contains("Zeigt den Testdialog"));
  EXPECT_EQ(TextAttr("Meldungen"), AppColor(kMenuSelected));
  // Hot letters are drawn in the hot-key colour.
  e2e::CellPos warning = Where("Warnung");
  EXPECT_EQ(Attr(warning), AppColor(kMenuHotKey));
  EXPECT_EQ(Attr(warning.column + 1, warning.row), AppColor(kMenuNormal));
  T().Press("i");  // "~I~nformation"
  ASSERT_TRUE(T().WaitForText("Zur Information."));
  T().Press("Enter");
  ASSERT_TRUE(T().WaitForText("Meldung: 10 "));
  EXPECT_TRUE(WaitForCommand(cmInfoBox, 1));
}

TEST_F(E2eMenu, TheMouseOpensAMenuChoosesAnItemAndClosesByClickingOutside) {
  Start();
  e2e::CellPos title = Where("Datei");
  T().Click(title.column + 1, title.row);
  ASSERT_TRUE(T().WaitForText("Öffnen..."));
  T().Click(10, 15);  // the desktop, outside the box
  ASSERT_TRUE(T().WaitForTextGone("Öffnen..."));
  EXPECT_TRUE(T().Contains("Befehl: 0 Anzahl: 0"));
  T().Click(title.column + 1, title.row);
  ASSERT_TRUE(T().WaitForText("Öffnen..."));
  e2e::CellPos item = Where("Neu");
  T().Click(item.column + 1, item.row);
  ASSERT_TRUE(WaitForCommand(cmNewThing, 1));
  EXPECT_FALSE(T().Contains("Öffnen..."));
  // A click on the other title while nothing is open.
  e2e::CellPos other = Where("Meldungen");
  T().Click(other.column + 2, other.row);
  ASSERT_TRUE(T().WaitForText("Dialog..."));
  e2e::CellPos dialog = Where("Dialog...");
  T().Click(dialog.column + 2, dialog.row);
  ASSERT_TRUE(T().WaitForText("Testdialog"));
  EXPECT_TRUE(WaitForCommand(cmDialog, 2));
  T().Press("Esc");
  EXPECT_TRUE(T().WaitForTextGone("Testdialog"));
}

TEST_F(E2eMenu, ADisabledItemIsGreyedReachableNotChosenAndItsKeyDoesNothing) {
  Start();
  T().Press("F4");
  ASSERT_TRUE(T().WaitSettled());
  EXPECT_TRUE(T().Contains("Befehl: 0 Anzahl: 0"));
  T().Press("Alt+D");
  ASSERT_TRUE(T().WaitForText("Gesperrt"));
  e2e::CellPos locked = Where("Gesperrt");
  EXPECT_EQ(Attr(locked.column + 1, locked.row), AppColor(kMenuDisabled))
      << Hex(Attr(locked.column + 1, locked.row));
  // Down from "Neu" jumps over the line and stops on the disabled item: it shows in the
  // selected-disabled colour with its hint, and Enter on it chooses nothing.
  T().Press("Down");
  T().Press("Down");
  ASSERT_TRUE(T().WaitForText("Ein gesperrter Befehl"));
  EXPECT_EQ(Attr(locked.column + 1, locked.row), AppColor(kMenuSelectedDisabled))
      << Hex(Attr(locked.column + 1, locked.row));
  T().Press("Enter");
  ASSERT_TRUE(T().WaitSettled());
  EXPECT_TRUE(T().Contains("Gesperrt")) << "the menu stays open";
  EXPECT_EQ(Attr(locked.column + 1, locked.row), AppColor(kMenuSelectedDisabled));
  T().Press("Down");
  ASSERT_TRUE(T().WaitForText("Weitere Befehle"));
  EXPECT_EQ(TextAttr("Weitere"), AppColor(kMenuSelected));
  EXPECT_EQ(Attr(locked.column + 1, locked.row), AppColor(kMenuDisabled));
  // Its hot letter chooses nothing; a click highlights it and chooses nothing either (the box
  // covers the log meanwhile).
  T().Press("g");
  ASSERT_TRUE(T().WaitSettled());
  EXPECT_TRUE(T().Contains("Weitere Befehle")) << "the letter did not even move the highlight";
  T().Click(locked.column + 1, locked.row);
  ASSERT_TRUE(T().WaitForText("Ein gesperrter Befehl"));
  EXPECT_TRUE(T().Contains("Gesperrt"));
  T().Press("Esc");
  T().Press("Esc");
  ASSERT_TRUE(T().WaitForTextGone("Weitere"));
  EXPECT_TRUE(T().Contains("Befehl: 0 Anzahl: 0"));

  // Enabled, the same item is normal, reachable and its key works.
  T().Press("Ctrl+L");
  ASSERT_TRUE(WaitForCommand(cmToggleLock, 1));
  T().Press("F4");
  ASSERT_TRUE(WaitForCommand(cmLocked, 2));
  T().Press("Alt+D");
  ASSERT_TRUE(T().WaitForText("Gesperrt"));
  EXPECT_EQ(Attr(locked.column + 1, locked.row), AppColor(kMenuNormal));
  T().Press("Down");
  T().Press("Down");
  ASSERT_TRUE(T().WaitForText("Ein gesperrter Befehl"));
  T().Press("Enter");
  EXPECT_TRUE(WaitForCommand(cmLocked, 3));
}

TEST_F(E2eMenu, TheStatusLineHintFollowsTheHighlightedItem) {
  Start();
  std::string idle = StatusRow();
  EXPECT_NE(idle.find("F2 Dialog"), std::string::npos) << idle;
  T().Press("Alt+D");
  struct Step {
    const char* key;
    const char* hint;
  };
  const Step steps[] = {
      {nullptr, "Öffnet eine Datei"},
      {"Down", "Legt eine neue Datei an"},
      {"Down", "Ein gesperrter Befehl"},  // disabled, yet it explains itself
      {"Down", "Weitere Befehle"},
      {"Down", "Beendet das Testprogramm"},
      {"Down", "Öffnet eine Datei"},
      {"Up", "Beendet das Testprogramm"},
      {"Right", "Zeigt den Testdialog"},
      {"Up", "Sperrt oder entsperrt F4"},
      {"Up", "Fragt nach einer Bestätigung"},
      {"Left", "Öffnet eine Datei"},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.hint);
    if (step.key) T().Press(step.key);
    ASSERT_TRUE(T().WaitForText(step.hint));
    std::string status = StatusRow();
    EXPECT_NE(status.find(step.hint), std::string::npos) << status;
    // The menu contexts have the short definition: only F1 before the hint.
    EXPECT_EQ(status.find("F2 Dialog"), std::string::npos) << status;
    EXPECT_NE(status.find("F1 Hilfe"), std::string::npos) << status;
  }
  T().Press("Esc");
  T().Press("Esc");
  ASSERT_TRUE(T().WaitForTextGone("Öffnet eine Datei"));
  EXPECT_EQ(StatusRow(), idle);
}

TEST_F(E2eMenu, ASubMenuOpensAndItsItemKeyWorksWithNoMenuOpen) {
  Start();
  T().Press("Alt+D");
  T().Press("w");  // "~W~eitere" opens its box
  ASSERT_TRUE(T().WaitForText("Zweiter"));
  EXPECT_TRUE(T().Contains("Strg+F7"));
  EXPECT_TRUE(T().Contains("Der erste Unterpunkt"));
  T().Press("Esc");  // one level: the sub-menu closes, the file menu stays
  ASSERT_TRUE(T().WaitForTextGone("Zweiter"));
  EXPECT_TRUE(T().Contains("Öffnen..."));
  EXPECT_TRUE(T().Contains("Weitere Befehle"));
  T().Press("Enter");
  ASSERT_TRUE(T().WaitForText("Zweiter"));
  T().Press("Down");
  ASSERT_TRUE(T().WaitForText("Der zweite Unterpunkt"));
  T().Press("Enter");
  ASSERT_TRUE(WaitForCommand(cmSecondSub, 1));
  EXPECT_FALSE(T().Contains("Zweiter"));
  EXPECT_FALSE(T().Contains("Öffnen..."));
  // The key of an item in a sub-menu answers while no menu is open.
  T().Press("Ctrl+F7");
  EXPECT_TRUE(WaitForCommand(cmSecondSub, 2));
  T().Press("F3");
  EXPECT_TRUE(WaitForCommand(cmOpenFile, 3));
}

TEST_F(E2eMenu, QuitFromTheMenuEndsTheProgram) {
  Start();
  T().Press("Alt+D");
  T().Press("b");
  e2e::ExitResult result = T().WaitExit();
  EXPECT_TRUE(result.ExitedWith(0)) << result.Describe();
  EXPECT_TRUE(T().Restored());
}

}  // namespace
}  // namespace testapp_e2e
