#pragma once
// Starts zelmoedit in a real terminal emulator in a fresh directory, with helpers for its
// menus, its dialogs and the colours it shows.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "support/files/scratch_folder.h"
#include "terminal.h"

namespace editor_e2e {

// An entry of the editor's colour palette (the standard entries below 128).
unsigned char AppColor(int entry);
std::string Hex(std::optional<unsigned char> attr);

// Rows read back as one text: a row that ends in '/' goes on without a blank (a path broken
// after a '/'), and so does a piece of a name longer than a row (a row as wide as the widest,
// without a blank or a '/'); another with one; an empty row is a line break.
std::string JoinRows(const std::vector<std::string>& rows);
// Whether row is a piece of one name too long for a row of the box: rows of that kind are
// cut where the row ends, as nothing else can be done with them.
bool PieceOfALongName(const std::string& row, const std::vector<std::string>& rows);

class EditorTest : public ::testing::Test {
 public:
  // Starts the editor in dir (the test's own directory by default) and waits for its first
  // screen.
  e2e::Terminal& Start(const std::filesystem::path& dir = {});
  // The same in the test's own directory, with variables added to the environment.
  e2e::Terminal& StartWith(std::vector<std::pair<std::string, std::string>> env);
  e2e::Terminal& T() { return *term_; }

  const std::filesystem::path& Dir() const { return dir_.Path(); }
  // The test directory as the program sees it: C:\TMP\...
  std::string DosDir() const;
  void CopyHelpFile(const std::filesystem::path& to = {});

  std::optional<unsigned char> Attr(int column, int row) {
    return e2e::TextModeAttribute(term_->CellAt(column, row));
  }
  // Where a text is; fails the test when it is not on the screen.
  e2e::CellPos Where(std::string_view text);
  // Text (UTF-8) of a row from a column on; the column first, as in Attr and CellAt.
  std::string RowFrom(int column, int row, int count = -1);
  // The rows inside the frame of the box that shows firstText, from firstText's row down, each
  // without the blanks around it.
  std::vector<std::string> BoxRows(std::string_view firstText);

  // Esc, and the program done with it: a key sent while the terminal still waits to tell a
  // bare Esc from an Alt combination would merge with it.
  void Esc();
  // Opens the "Projekt" menu; the result is the first row of its items.
  void OpenProjectMenu();
  // The key text shown right of "Projekt bearbeiten..." (the menu must be open).
  std::string EditKeyText();
  // Whether a menu item shows in the colour of a disabled item (the menu must be open).
  bool ItemDisabled(std::string_view text);
  // "Neues Projekt..." with a typed text, closed by Enter (or another key).
  void NewProject(std::string_view typed, std::string_view closeKey = "Enter");
  // Opens "Neues Projekt erstellen" and gives the text its input line starts with (read in
  // two parts, from its start and from its end, since the line shows 31 characters); the
  // dialog is closed again with Esc.
  std::string NewProjectLineText();
  // The number the free-memory display shows, or -1 when it is not one.
  long FreeMemory();

  // Quits with Alt+X: exit status 0 and the terminal restored.
  void QuitCleanly();

  test_support::ScratchFolder dir_;
  std::unique_ptr<e2e::Terminal> term_;
};

}  // namespace editor_e2e
