/*
 * Drives the editor through the terminal held in term_, which Start or StartWith creates; the key
 * and screen helpers dereference it, so one of the two has to run first. Input helpers press a key
 * and then wait for the screen to show the effect, so the next step meets a finished picture.
 * Reading helpers build on Where, which finds a text, and RowFrom, which joins cells into a
 * string. JoinRows and PieceOfALongName work on rows already read and need no terminal.
 */
#include "editor_fixture.h"

#include <algorithm>
#include <cctype>

#include "dos/dos_file.h"
#include "tui/core/palette.h"

namespace editor_e2e {

unsigned char AppColor(int entry) {
  return tui::StandardAppPalette(tui::apColor)[static_cast<std::size_t>(entry)];
}

// The high half of the byte picks the first digit, the low half the second: 0x1F gives digits[1]
// and digits[15]. A missing attribute reads "none", so it can go straight into a failure message.
std::string Hex(std::optional<unsigned char> attr) {
  if (!attr) return "none";
  static const char digits[] = "0123456789ABCDEF";
  return std::string("0x") + digits[*attr >> 4] + digits[*attr & 15];
}

e2e::Terminal& EditorTest::Start(const std::filesystem::path& dir) {
  e2e::LaunchOptions options;
  options.program = ZELMOEDIT;
  options.workingDir = dir.empty() ? dir_.Host() : dir.string();
  // The new terminal is constructed before the assignment destroys the old one, so a test that
  // starts the editor twice resets term_ first if the two must not overlap.
  term_ = std::make_unique<e2e::Terminal>(options);
  // EXPECT, because ASSERT needs a function returning void; after a failure the caller still gets
  // the terminal.
  EXPECT_TRUE(term_->Started());
  EXPECT_TRUE(term_->WaitForText("F9 Projekt erstellen"));
  return *term_;
}

e2e::Terminal& EditorTest::StartWith(std::vector<std::pair<std::string, std::string>> env) {
  e2e::LaunchOptions options;
  options.program = ZELMOEDIT;
  options.workingDir = dir_.Host();
  options.extraEnv = std::move(env);
  term_ = std::make_unique<e2e::Terminal>(options);
  EXPECT_TRUE(term_->Started());
  EXPECT_TRUE(term_->WaitForText("F9 Projekt erstellen"));
  return *term_;
}

std::string EditorTest::DosDir() const {
  // canonical resolves symbolic links and throws when the directory does not exist.
  return dos::HostToDosPath(std::filesystem::canonical(dir_.Path()).string());
}

void EditorTest::CopyHelpFile(const std::filesystem::path& to) {
  std::filesystem::path target = (to.empty() ? dir_.Path() : to) / "ZELMHLP2.HLP";
  std::filesystem::copy_file(ZELMO_HELP_FILE, target,
                             std::filesystem::copy_options::overwrite_existing);
}

e2e::CellPos EditorTest::Where(std::string_view text) {
  std::optional<e2e::CellPos> pos = term_->Find(text);
  EXPECT_TRUE(pos.has_value()) << "\"" << text << "\" not on the screen\n" << term_->Dump();
  // Row -1 tells callers that nothing was found; EditKeyText and BoxRows test for it before they
  // read cells.
  return pos.value_or(e2e::CellPos{-1, -1});
}

std::string EditorTest::RowFrom(int column, int row, int count) {
  std::string out;
  // count is in cells, not bytes: an umlaut is one cell but two bytes of the result. A negative
  // count reads to the right edge.
  int end = count < 0 ? term_->Columns() : std::min(term_->Columns(), column + count);
  for (int x = column; x < end; ++x) out += term_->CellAt(x, row).text;
  return out;
}

void EditorTest::Esc() {
  term_->Press("Esc");
  EXPECT_TRUE(term_->WaitSettled());
}

void EditorTest::OpenProjectMenu() {
  term_->Press("Alt+P");
  ASSERT_TRUE(term_->WaitForText("Neues Projekt..."));
}

std::string EditorTest::EditKeyText() {
  e2e::CellPos item = Where("Projekt bearbeiten...");
  if (item.row < 0) return "<no item>";
  std::string text;
  // "Projekt bearbeiten..." is 21 cells long, so reading starts right behind it and ends at the
  // menu's frame.
  for (int x = item.column + 21; x < term_->Columns(); ++x) {
    std::string cell = term_->CellAt(x, item.row).text;
    if (cell == "│") break;
    text += cell;
  }
  std::size_t first = text.find_first_not_of(' ');
  if (first == std::string::npos) return "";
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

bool EditorTest::ItemDisabled(std::string_view text) {
  e2e::CellPos item = Where(text);
  // The second character: the first may be the hot key, which has a colour of its own.
  std::optional<unsigned char> attr = Attr(item.column + 1, item.row);
  if (attr == AppColor(3) || attr == AppColor(6)) return true;
  // Any colour outside the four entries fails the test instead of passing silently as enabled.
  EXPECT_TRUE(attr == AppColor(2) || attr == AppColor(5))
      << text << " shows " << Hex(attr) << ", neither enabled nor disabled\n"
      << term_->Dump();
  return false;
}

void EditorTest::NewProject(std::string_view typed, std::string_view closeKey) {
  OpenProjectMenu();
  term_->Press("N");
  ASSERT_TRUE(term_->WaitForText("Neues Projekt erstellen"));
  // The line starts selected: typing replaces its text.
  if (!typed.empty()) term_->Type(typed);
  // Waiting for the dialog's title works because the menu item reads "Neues Projekt..." and cannot
  // be mistaken for it.
  term_->Press(closeKey);
  ASSERT_TRUE(term_->WaitForTextGone("Neues Projekt erstellen"));
}

namespace {
std::string TrimRight(std::string text) {
  std::size_t last = text.find_last_not_of(' ');
  return last == std::string::npos ? "" : text.substr(0, last + 1);
}
std::string TrimLeft(std::string text) {
  std::size_t first = text.find_first_not_of(' ');
  return first == std::string::npos ? "" : text.substr(first);
}
}  // namespace

std::vector<std::string> EditorTest::BoxRows(std::string_view firstText) {
  std::vector<std::string> rows;
  const e2e::CellPos at = Where(firstText);
  if (at.row < 0) return rows;
  // Accepts double and single frames alike. A corner is neither, which is what ends the row loop
  // below at the bottom of the box.
  auto isSide = [&](int x, int y) {
    const std::string& c = term_->CellAt(x, y).text;
    return c == "║" || c == "│";
  };
  int left = at.column;
  while (left >= 0 && !isSide(left, at.row)) --left;
  int right = at.column;
  while (right < term_->Columns() && !isSide(right, at.row)) ++right;
  EXPECT_TRUE(left >= 0 && right < term_->Columns()) << "no frame around \"" << firstText << "\"";
  for (int y = at.row; y < term_->Rows() && isSide(left, y); ++y)
    rows.push_back(TrimLeft(TrimRight(RowFrom(left + 1, y, right - left - 1))));
  return rows;
}

bool PieceOfALongName(const std::string& row, const std::vector<std::string>& rows) {
  std::size_t widest = 0;
  // Widths are measured against the rows given, so pass the whole box: a subset may make a shorter
  // row the widest.
  for (const std::string& r : rows) widest = std::max(widest, r.size());
  return !row.empty() && row.size() == widest && row.find_first_of(" /") == std::string::npos;
}

std::string JoinRows(const std::vector<std::string>& rows) {
  std::string text;
  // For example "Datei /tmp/", "a.txt", "fehlt" become "Datei /tmp/a.txt fehlt": the slash
  // suppresses the first blank, while "a.txt" is narrower than the widest row and gets one after
  // it.
  bool goesOn = false;  // the row before ends in the middle of a path or a name
  for (const std::string& row : rows) {
    if (row.empty()) {
      text += '\n';
      goesOn = false;
      continue;
    }
    if (!text.empty() && !goesOn && text.back() != '\n') text += ' ';
    text += row;
    goesOn = row.back() == '/' || PieceOfALongName(row, rows);
  }
  return text;
}

std::string EditorTest::NewProjectLineText() {
  OpenProjectMenu();
  term_->Press("N");
  EXPECT_TRUE(term_->WaitForText("Neues Projekt erstellen"));
  // The input line lies at columns 22 to 54 of row 11; its text runs from 23 to 53, with
  // the scroll arrows outside.
  term_->Press("Home");
  EXPECT_TRUE(term_->WaitSettled());
  std::string head = TrimRight(RowFrom(23, 11, 31));
  term_->Press("End");
  EXPECT_TRUE(term_->WaitSettled());
  std::string tail = TrimLeft(TrimRight(RowFrom(23, 11, 31)));
  Esc();
  EXPECT_TRUE(term_->WaitForTextGone("Neues Projekt erstellen"));
  // Both views show the whole text when it fits; otherwise they overlap in the middle.
  if (head.find(tail) != std::string::npos) return head;
  // The longest overlap is tried first: "ABCDE" and "DEFG" fail at 4 and 3, match at 2 and give
  // "ABCDEFG". With no overlap at all, the "|" in the result marks the gap.
  for (std::size_t overlap = std::min(head.size(), tail.size()); overlap > 0; --overlap) {
    if (head.compare(head.size() - overlap, overlap, tail, 0, overlap) == 0)
      return head + tail.substr(overlap);
  }
  return head + "|" + tail;
}

long EditorTest::FreeMemory() {
  // Nine digits at most, so the value fits even a 32-bit long. Only leading blanks are skipped; a
  // blank after the number gives -1 like any other non-digit.
  std::string field = RowFrom(70, 24, 9);
  std::size_t first = field.find_first_not_of(' ');
  if (first == std::string::npos) return -1;
  long value = 0;
  for (std::size_t i = first; i < field.size(); ++i) {
    // The cast matters: bytes of UTF-8 characters can be negative as char, which isdigit does not
    // allow.
    if (!std::isdigit(static_cast<unsigned char>(field[i]))) return -1;
    value = value * 10 + (field[i] - '0');
  }
  return value;
}

void EditorTest::QuitCleanly() {
  term_->Press("Alt+X");
  // The exit has to come before the check that the terminal is restored. term_ stays set
  // afterwards, so the last screen can still be dumped.
  e2e::ExitResult result = term_->WaitExit();
  EXPECT_TRUE(result.ExitedWith(0)) << result.Describe() << "\n" << term_->Dump();
  EXPECT_TRUE(term_->Restored());
}

}  // namespace editor_e2e
