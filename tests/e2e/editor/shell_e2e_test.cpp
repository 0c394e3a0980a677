// The start screen, the menus with their hints, the status line and its click areas, the
// free-memory display, the information box and quitting.
#include <string>
#include <vector>

#include "editor_fixture.h"

namespace editor_e2e {
namespace {

using E2eEditorShell = EditorTest;

std::string Pad(std::string text, std::size_t width) {
  // UTF-8 text of one-cell characters: count the characters, not the bytes.
  std::size_t cells = 0;
  for (unsigned char c : text) cells += (c & 0xC0) != 0x80;
  if (cells < width) text.append(width - cells, ' ');
  return text;
}

TEST_F(E2eEditorShell, StartScreenShowsBothMenusAndThePlainStatusLine) {
  Start();
  EXPECT_EQ(T().RowText(0), Pad("  Projekt  Hilfe", 80));
  EXPECT_EQ(RowFrom(0, 24, 70), Pad(" F1 Hilfe  F3 Projekt öffnen  F9 Projekt erstellen", 70));
  // The free heap, right-aligned in columns 70 to 78; column 79 stays empty.
  long free = FreeMemory();
  EXPECT_GT(free, 0) << T().RowText(24);
  EXPECT_NE(T().CellAt(78, 24).text, " ");
  EXPECT_EQ(T().CellAt(79, 24).text, " ");
  EXPECT_EQ(Attr(78, 24), AppColor(2)) << "the display draws in the palette's entry 2";

  OpenProjectMenu();
  // The box is as wide as its longest entry needs and starts one column left of its title:
  // screen columns 0 to 30, blank at both edges, the frame on columns 1 to 29.
  const std::vector<std::string> projectBox = {
      " ┌───────────────────────────┐ ", " │ Projekt erstellen      F9 │ ",
      " ├───────────────────────────┤ ", " │ Neues Projekt...          │ ",
      " │ Projekt öffnen...      F3 │ ", " │ Projekt bearbeiten...     │ ",
      " │ Projekt schließen  Alt+F3 │ ", " ├───────────────────────────┤ ",
      " │ Beenden             Alt+X │ ", " └───────────────────────────┘ "};
  for (std::size_t i = 0; i < projectBox.size(); ++i)
    EXPECT_EQ(RowFrom(0, static_cast<int>(i) + 1, 31), projectBox[i]) << "row " << i + 1;
  EXPECT_EQ(T().CellAt(1, 1).text, "┌");
  EXPECT_EQ(T().CellAt(29, 1).text, "┐");
  for (int column : {0, 30})
    EXPECT_EQ(Attr(column, 5), AppColor(2)) << "blank column " << column << " in the menu colour";
  EXPECT_EQ(T().CellAt(31, 5).text, "░") << "the shadow keeps the desktop's character";
  struct ItemState {
    const char* text;
    bool disabled;
  };
  for (const ItemState& s : std::vector<ItemState>{{"Projekt erstellen", true},
                                                   {"Neues Projekt...", false},
                                                   {"Projekt öffnen...", false},
                                                   {"Projekt bearbeiten...", true},
                                                   {"Projekt schließen", true},
                                                   {"Beenden", false}})
    EXPECT_EQ(ItemDisabled(s.text), s.disabled) << s.text;
  T().Press("Right");
  ASSERT_TRUE(T().WaitForText("Umschalt+F1"));
  // " Hilfe " starts at column 10: the box on columns 9 to 32, its frame on 10 to 31.
  std::vector<std::string> helpBox;
  for (int r = 1; r <= 6; ++r) helpBox.push_back(RowFrom(9, r, 24));
  EXPECT_EQ(helpBox,
            (std::vector<std::string>{" ┌────────────────────┐ ", " │ Inhalt             │ ",
                                      " │ Index  Umschalt+F1 │ ", " ├────────────────────┤ ",
                                      " │ Info ...           │ ", " └────────────────────┘ "}))
      << T().Dump();
  EXPECT_EQ(T().CellAt(10, 1).text, "┌");
  EXPECT_EQ(T().CellAt(31, 6).text, "┘");
  EXPECT_EQ(Where("Inhalt"), (e2e::CellPos{12, 2})) << "names start at the box's column 3";
  Esc();  // the box
  Esc();  // the bar
  ASSERT_TRUE(T().WaitForTextGone("Umschalt+F1"));
  // Right after start no project is open: the keys of the disabled items do nothing.
  std::string before = T().ScreenText();
  for (const char* key : {"F9", "Alt+F3"}) {
    T().Press(key);
    ASSERT_TRUE(T().WaitSettled());
    EXPECT_EQ(T().ScreenText(), before) << key;
  }
  QuitCleanly();
}

// Before a project is open its three commands are disabled, yet the keyboard reaches them:
// the box opens on "Projekt erstellen" in the selected-disabled colour with its hint, and
// Enter on it runs nothing and keeps the menu open.
TEST_F(E2eEditorShell, DisabledItemsAreReachableByKeyboardBeforeAProjectIsOpen) {
  Start();
  auto status = [&] { return RowFrom(0, 24, 70); };
  auto highlighted = [&](const char* text, int selectedEntry) {
    e2e::CellPos at = Where(text);
    return Attr(at.column + 1, at.row) == AppColor(selectedEntry);
  };
  T().Press("Alt+P");
  ASSERT_TRUE(T().WaitForText("Neues Projekt..."));
  EXPECT_TRUE(highlighted("Projekt erstellen", 6)) << "selected disabled\n" << T().Dump();
  EXPECT_EQ(Attr(2, 2), AppColor(6)) << "the bar from column 2";
  EXPECT_EQ(status(), Pad(" F1 Hilfe │ Erzeugt mit einem Zelmo-Skript eine Zelmo-Datei", 70));
  T().Press("Down");
  ASSERT_TRUE(T().WaitUntil([&] { return highlighted("Neues Projekt...", 5); },
                            "Neues Projekt... highlighted"));
  EXPECT_TRUE(ItemDisabled("Projekt erstellen"));
  EXPECT_EQ(Attr(Where("Projekt erstellen").column + 1, 2), AppColor(3)) << "greyed again";
  T().Press("Up");
  ASSERT_TRUE(T().WaitUntil([&] { return highlighted("Projekt erstellen", 6); },
                            "back on Projekt erstellen"));
  T().Press("Down");
  T().Press("Down");
  T().Press("Home");
  ASSERT_TRUE(
      T().WaitUntil([&] { return highlighted("Projekt erstellen", 6); }, "Home back on it"));
  std::string before = T().ScreenText();
  T().Press("Enter");
  ASSERT_TRUE(T().WaitSettled());
  EXPECT_EQ(T().ScreenText(), before) << "Enter on a disabled item runs nothing";
  // The other two disabled items show their hints too.
  const std::vector<std::pair<int, std::string>> hints = {{2, "Öffne bestehendes Zelmo-Skript"},
                                                          {1, "Editiere aktuelles Zelmo-Skript"},
                                                          {1, "Schließe aktuelles Zelmo-Skript"}};
  for (const auto& [downs, hint] : hints) {
    for (int i = 0; i < downs; ++i) T().Press("Down");
    EXPECT_TRUE(T().WaitUntil(
        [&, hint = hint] { return status() == Pad(" F1 Hilfe │ " + hint, 70); }, hint));
  }
  EXPECT_TRUE(highlighted("Projekt schließen", 6));
  T().Press("End");
  EXPECT_TRUE(T().WaitUntil([&] { return highlighted("Beenden", 5); }, "End on Beenden"));
  Esc();
  Esc();
  QuitCleanly();
}

TEST_F(E2eEditorShell, EveryMenuEntryExplainsItselfInTheStatusLine) {
  Start();
  // With a project open every item can be highlighted.
  NewProject("test");
  auto expectHint = [&](const std::string& hint, const char* where) {
    EXPECT_TRUE(
        T().WaitUntil([&] { return RowFrom(0, 24, 70) == Pad(" F1 Hilfe │ " + hint, 70); }, hint))
        << where;
  };
  T().Press("F10");  // the bar alone, its first title highlighted
  expectHint("Erstellen, Löschen, ... von Zelmo-Dateien", "title Projekt");
  T().Press("Right");
  expectHint("Online-Hilfe aufrufen", "title Hilfe");
  Esc();
  ASSERT_TRUE(
      T().WaitUntil([&] { return T().RowText(24).starts_with(" F1 Hilfe  F3"); }, "plain line"));

  OpenProjectMenu();
  const std::vector<std::pair<const char*, std::string>> projectItems = {
      {"Projekt erstellen", "Erzeugt mit einem Zelmo-Skript eine Zelmo-Datei"},
      {"Neues Projekt...", "Erstelle neues Zelmo-Skript"},
      {"Projekt öffnen...", "Öffne bestehendes Zelmo-Skript"},
      {"Projekt bearbeiten...", "Editiere aktuelles Zelmo-Skript"},
      {"Projekt schließen", "Schließe aktuelles Zelmo-Skript"},
      {"Beenden", "Zelmo Editor verlassen"}};
  for (std::size_t i = 0; i < projectItems.size(); ++i) {
    if (i > 0) T().Press("Down");
    expectHint(projectItems[i].second, projectItems[i].first);
  }
  T().Press("Right");
  const std::vector<std::pair<const char*, std::string>> helpItems = {
      {"Inhalt", "Inhaltsverzeichnis für Online-Hilfe anzeigen"},
      {"Index", "Index für Online-Hilfe anzeigen"},
      {"Info ...", "Version und Copyright anzeigen"}};
  for (std::size_t i = 0; i < helpItems.size(); ++i) {
    if (i > 0) T().Press("Down");
    expectHint(helpItems[i].second, helpItems[i].first);
  }
  Esc();
  Esc();
  QuitCleanly();
}

TEST_F(E2eEditorShell, StatusLineClickAreas) {
  struct Case {
    int column;
    enum { kQuits, kOpensMenu, kNothing } effect;
  };
  for (const Case& c : std::vector<Case>{{51, Case::kQuits},
                                         {60, Case::kQuits},
                                         {69, Case::kQuits},
                                         {79, Case::kOpensMenu},
                                         {72, Case::kNothing}}) {
    SCOPED_TRACE("column " + std::to_string(c.column));
    Start();
    T().Click(c.column, 24);
    switch (c.effect) {
      case Case::kQuits: {
        e2e::ExitResult result = T().WaitExit();
        EXPECT_TRUE(result.ExitedWith(0)) << result.Describe();
        EXPECT_TRUE(T().Restored());
        continue;
      }
      case Case::kOpensMenu:
        // As F10: the bar with its first title highlighted, whose hint shows.
        EXPECT_TRUE(T().WaitForText("F1 Hilfe │ Erstellen, Löschen, ... von Zelmo-Dateien"));
        Esc();
        break;
      case Case::kNothing:
        // The free-memory display lies over the line there and ignores clicks.
        ASSERT_TRUE(T().WaitSettled());
        EXPECT_TRUE(T().Running());
        EXPECT_FALSE(T().Contains("Neues Projekt..."));
        break;
    }
    QuitCleanly();
  }
}

TEST_F(E2eEditorShell, RightAndMiddleClicksAreIgnored) {
  Start();
  std::string before = T().ScreenText();
  T().RightClick(3, 0);                         // a menu title
  T().Click(55, 24, e2e::MouseButton::Middle);  // the quit area
  T().RightClick(55, 24);
  T().RightClick(79, 24);  // the menu area
  ASSERT_TRUE(T().WaitSettled());
  EXPECT_TRUE(T().Running());
  EXPECT_EQ(T().ScreenText(), before);
  // A right click on a button does not press it.
  T().Press("Alt+H");
  T().Press("I");
  ASSERT_TRUE(T().WaitForText("Infos über ZELMO-EDITOR"));
  e2e::CellPos ok = Where("OK");
  T().RightClick(ok.column, ok.row);
  ASSERT_TRUE(T().WaitSettled());
  EXPECT_TRUE(T().Contains("Infos über ZELMO-EDITOR"));
  T().Click(ok.column, ok.row);
  EXPECT_TRUE(T().WaitForTextGone("Infos über ZELMO-EDITOR"));
  QuitCleanly();
}

TEST_F(E2eEditorShell, FreeMemoryMovesWithADialogAndStaysOtherwise) {
  Start();
  ASSERT_TRUE(T().WaitSettled());
  long before = FreeMemory();
  ASSERT_GT(before, 0);
  ASSERT_TRUE(T().WaitSettled());
  EXPECT_EQ(FreeMemory(), before) << "nothing happened, the number must stay";
  OpenProjectMenu();
  T().Press("N");
  ASSERT_TRUE(T().WaitForText("Neues Projekt erstellen"));
  long during = FreeMemory();
  EXPECT_LT(during, before) << "the open dialog takes memory";
  Esc();
  ASSERT_TRUE(T().WaitForTextGone("Neues Projekt erstellen"));
  long after = FreeMemory();
  EXPECT_GT(after, during) << "the disposed dialog gives it back";
  QuitCleanly();
}

TEST_F(E2eEditorShell, FreeMemoryStaysInTheBottomRightCornerWhenTheTerminalGrows) {
  Start();
  T().Resize(100, 30);
  ASSERT_TRUE(T().WaitUntil([&] { return T().RowText(29).starts_with(" F1 Hilfe  F3"); },
                            "status line on row 29"));
  std::string field = RowFrom(90, 29, 9);
  EXPECT_NE(field.find_first_of("0123456789"), std::string::npos) << T().RowText(29);
  EXPECT_NE(T().CellAt(98, 29).text, " ") << T().RowText(29);
  EXPECT_EQ(T().CellAt(99, 29).text, " ");
  EXPECT_EQ(RowFrom(80, 29, 10), std::string(10, ' ')) << "nothing left behind left of the display";
  QuitCleanly();
}

TEST_F(E2eEditorShell, InformationBoxShowsNineCentredLines) {
  Start();
  T().Press("Alt+H");
  ASSERT_TRUE(T().WaitForText("Umschalt+F1"));
  T().Press("I");
  ASSERT_TRUE(T().WaitForText("Infos über ZELMO-EDITOR"));
  // The box is 40 x 14, centred on the desktop: columns 20 to 59, rows 5 to 18; its text
  // fills columns 21 to 58 of rows 6 to 14.
  EXPECT_EQ(T().CellAt(20, 5).text, "╔");
  EXPECT_EQ(T().CellAt(59, 18).text, "╝");
  auto centred = [](const std::string& text) {
    std::size_t cells = 0;
    for (unsigned char c : text) cells += (c & 0xC0) != 0x80;
    std::size_t left = (38 - cells) / 2;
    return Pad(std::string(left, ' ') + text, 38);
  };
  const std::vector<std::string> lines = {
      "", "ZELMO-EDITOR", "", "Erstellt aus mehreren Dateien ", "eine Datei.",
      "", "Version 0.1",  ""};
  for (std::size_t i = 0; i < lines.size(); ++i)
    EXPECT_EQ(RowFrom(21, 6 + static_cast<int>(i), 38),
              lines[i].empty() ? std::string(38, ' ') : centred(lines[i]))
        << "line " << i + 1;
  // The author line: some text, centred as well.
  std::string author = RowFrom(21, 14, 38);
  std::size_t first = author.find_first_not_of(' ');
  ASSERT_NE(first, std::string::npos) << "no author line";
  std::size_t trailing = author.size() - 1 - author.find_last_not_of(' ');
  EXPECT_LE(first > trailing ? first - trailing : trailing - first, 1u) << author;
  // "O~K": K is the hot key, so it shows in another colour than O.
  e2e::CellPos ok = Where("OK");
  EXPECT_EQ(ok.row, 16);
  EXPECT_NE(Attr(ok.column, ok.row), Attr(ok.column + 1, ok.row));
  // Enter presses the default button.
  T().Press("Enter");
  EXPECT_TRUE(T().WaitForTextGone("Infos über ZELMO-EDITOR"));
  QuitCleanly();
}

TEST_F(E2eEditorShell, QuitThroughTheMenuItem) {
  Start();
  OpenProjectMenu();
  T().Press("B");
  e2e::ExitResult result = T().WaitExit();
  EXPECT_TRUE(result.ExitedWith(0)) << result.Describe();
  EXPECT_TRUE(T().Restored());
}

TEST_F(E2eEditorShell, QuitWithAltX) {
  Start();
  QuitCleanly();
}

}  // namespace
}  // namespace editor_e2e
