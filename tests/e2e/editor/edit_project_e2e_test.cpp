// "Projekt bearbeiten" in a real terminal: picking the project's files with double clicks and
// the buttons, the info pane following the focus, and the script on disk after OK and after
// leaving without OK.
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "editor_fixture.h"

namespace editor_e2e {
namespace {

using E2eEditProject = EditorTest;

// The dialog is centred: columns 5 to 74, rows 1 to 23. Inside it the directory list starts
// at (8, 6), the project list at (41, 6); the pane's rows are 21 and 22.
constexpr int kDirColumn = 9;
constexpr int kProjectColumn = 42;
constexpr int kListTop = 6;

std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The script from its DIR line on (the comment line above it is the editor's own text).
std::string ScriptBody(const std::string& dir, const std::vector<std::string>& files, bool key) {
  std::string s = "DIR   = " + dir +
                  "\r\n\r\nPROJ  = $(DIR)TEST.DAT\r\n\r\nKEY   = " + (key ? "1" : "0") +
                  "\r\n\r\nFILES =";
  for (std::size_t i = 0; i < files.size(); ++i) {
    s += " $(DIR)" + files[i];
    if ((i + 1) % 3 == 0 && i + 1 < files.size()) s += "\\\r\n\t";
  }
  return s + "\r\n\x7F";
}

class EditProjectSession {
 public:
  explicit EditProjectSession(EditorTest& t) : t_(t) {}

  void Open() {
    t_.OpenProjectMenu();
    t_.T().Press("B");
    ASSERT_TRUE(t_.T().WaitForText("Projekt bearbeiten"));
  }
  // The entries a list shows in its first column (rows 6 to 13), up to the first blank row;
  // an empty list shows "<empty>".
  std::vector<std::string> Column(int column) {
    std::vector<std::string> out;
    for (int row = kListTop; row < kListTop + 8; ++row) {
      std::string text = t_.RowFrom(column, row, 14);
      std::size_t first = text.find_first_not_of(' ');
      if (first == std::string::npos) break;
      text = text.substr(first, text.find_last_not_of(' ') - first + 1);
      if (text == "<empty>") break;
      out.push_back(text);
    }
    return out;
  }
  void DoubleClick(int column, int row) {
    t_.T().DoubleClick(column, row);
    ASSERT_TRUE(t_.T().WaitSettled());
  }

 private:
  EditorTest& t_;
};

TEST_F(E2eEditProject, PickFilesSaveAndOpenAgain) {
  std::ofstream(Dir() / "B.TXT") << "bb";
  std::ofstream(Dir() / "A.TXT") << "a";
  std::filesystem::create_directory(Dir() / "SUB");
  Start();
  NewProject("test");
  EditProjectSession s(*this);
  s.Open();
  EXPECT_TRUE(T().Contains("Projektname: " + DosDir() + "\\TEST.SCT")) << T().Dump();
  for (const char* text :
       {"Dateien", "Projektdateien", "Verschlüsselung", "[X] Verschlüsseln mit KeyFile", "OK",
        "Abbruch", "Hilfe", "Anfügen", "Löschen"})
    EXPECT_TRUE(T().Contains(text)) << text << "\n" << T().Dump();
  EXPECT_EQ(s.Column(kDirColumn - 1), (std::vector<std::string>{"A.TXT", "B.TXT", "SUB\\"}));
  EXPECT_TRUE(s.Column(kProjectColumn - 1).empty());
  // The pane: the script's directory, and the first entry.
  EXPECT_EQ(RowFrom(7, 21, static_cast<int>(DosDir().size()) + 4), DosDir() + "\\*.*");
  EXPECT_EQ(RowFrom(6, 22, 24), " A.TXT        1         ");

  // A double click on a file adds it, on a directory nothing; the focus moved to SUB\ and
  // the pane shows it as a directory.
  s.DoubleClick(kDirColumn, kListTop + 1);
  EXPECT_EQ(s.Column(kProjectColumn - 1), (std::vector<std::string>{"B.TXT"}));
  s.DoubleClick(kDirColumn, kListTop + 2);
  EXPECT_TRUE(T().Contains("Projekt bearbeiten")) << "the dialog stays open";
  EXPECT_EQ(s.Column(kDirColumn - 1), (std::vector<std::string>{"A.TXT", "B.TXT", "SUB\\"}))
      << "no directory change";
  EXPECT_EQ(s.Column(kProjectColumn - 1), (std::vector<std::string>{"B.TXT"}));
  EXPECT_EQ(RowFrom(6, 22, 24), " SUB          Directory ");

  // "Anfügen" by its hot key takes the focused file.
  T().Press("Up");
  T().Press("Up");
  T().Press("Alt+A");
  ASSERT_TRUE(T().WaitSettled());
  EXPECT_EQ(s.Column(kProjectColumn - 1), (std::vector<std::string>{"A.TXT", "B.TXT"}));

  T().Press("Enter");
  ASSERT_TRUE(T().WaitForTextGone("Projekt bearbeiten"));
  const std::string script = ReadFile(Dir() / "TEST.SCT");
  EXPECT_EQ(script.substr(0, 41), "# Script-Datei erzeugt mit ZELMO EDITOR\r\n");
  const std::size_t body = script.find("DIR   = ");
  ASSERT_NE(body, std::string::npos) << script;
  EXPECT_EQ(script.substr(body), ScriptBody(DosDir() + "\\", {"A.TXT", "B.TXT"}, true));

  // Opened again, the files are back; the script is now listed in the directory too.
  s.Open();
  EXPECT_EQ(s.Column(kProjectColumn - 1), (std::vector<std::string>{"A.TXT", "B.TXT"}));
  EXPECT_EQ(s.Column(kDirColumn - 1),
            (std::vector<std::string>{"A.TXT", "B.TXT", "TEST.SCT", "SUB\\"}));
  // A double click in the project list removes that entry; then Esc keeps the file as it was.
  s.DoubleClick(kProjectColumn, kListTop + 1);
  EXPECT_EQ(s.Column(kProjectColumn - 1), (std::vector<std::string>{"A.TXT"}));
  Esc();
  ASSERT_TRUE(T().WaitForTextGone("Projekt bearbeiten"));
  EXPECT_EQ(ReadFile(Dir() / "TEST.SCT"), script);

  // "Löschen" twice, then OK: no file is left in the project, and no script.
  s.Open();
  T().Press("Alt+R");
  T().Press("Alt+L");
  T().Press("Alt+L");
  ASSERT_TRUE(T().WaitSettled());
  EXPECT_TRUE(s.Column(kProjectColumn - 1).empty());
  T().Press("Enter");
  ASSERT_TRUE(T().WaitForTextGone("Projekt bearbeiten"));
  EXPECT_FALSE(std::filesystem::exists(Dir() / "TEST.SCT"));
  QuitCleanly();
}

// The box starts checked whatever KEY the script holds: a plain container is what the user
// asks for each time, since the reader takes only encrypted ones.
TEST_F(E2eEditProject, EncryptBoxStartsCheckedWhateverTheScriptHolds) {
  std::ofstream(Dir() / "A.TXT") << "a";
  {
    std::ofstream out(Dir() / "TEST.SCT", std::ios::binary);
    out << "# Script-Datei erzeugt mit ZELMO EDITOR\r\n# von Hand\r\n\r\n\r\n"
        << ScriptBody(DosDir() + "\\", {"A.TXT"}, false);
  }
  Start();
  NewProject("test");
  EditProjectSession s(*this);
  s.Open();
  EXPECT_TRUE(T().Contains("[X] Verschlüsseln mit KeyFile")) << T().Dump();
  EXPECT_EQ(s.Column(kProjectColumn - 1), (std::vector<std::string>{"A.TXT"}));
  T().Press("Enter");
  ASSERT_TRUE(T().WaitForTextGone("Projekt bearbeiten"));
  const std::string script = ReadFile(Dir() / "TEST.SCT");
  const std::size_t body = script.find("DIR   = ");
  ASSERT_NE(body, std::string::npos) << script;
  EXPECT_EQ(script.substr(body), ScriptBody(DosDir() + "\\", {"A.TXT"}, true));

  // Unticked with its hot key, OK writes KEY 0; opened again, the box is checked once more.
  s.Open();
  T().Press("Alt+V");
  ASSERT_TRUE(T().WaitForText("[ ] Verschlüsseln mit KeyFile"));
  T().Press("Enter");
  ASSERT_TRUE(T().WaitForTextGone("Projekt bearbeiten"));
  EXPECT_EQ(ReadFile(Dir() / "TEST.SCT").substr(body),
            ScriptBody(DosDir() + "\\", {"A.TXT"}, false));
  s.Open();
  EXPECT_TRUE(T().Contains("[X] Verschlüsseln mit KeyFile")) << T().Dump();
  Esc();
  ASSERT_TRUE(T().WaitForTextGone("Projekt bearbeiten"));
  QuitCleanly();
}

TEST_F(E2eEditProject, HelpButtonShowsHelpWhileTheDialogStays) {
  CopyHelpFile();
  Start();
  NewProject("test");
  EditProjectSession s(*this);
  s.Open();
  // The button "Hilfe" spans columns 33 to 43 of row 19.
  T().Click(38, 19);
  // The dialog sets no help context: the help window says so, lying over the dialog.
  ASSERT_TRUE(T().WaitForText("Zu diesem Thema ist keine Hilfe verfügbar."));
  EXPECT_FALSE(T().Contains("Projektname: ")) << T().Dump();
  Esc();
  ASSERT_TRUE(T().WaitForText("Projektname: "));
  Esc();
  ASSERT_TRUE(T().WaitForTextGone("Projekt bearbeiten"));
  QuitCleanly();
}

// Terminal multiplexers send the VT220 forms of Home and End under any TERM; under
// xterm-256color, whose description knows only ESC O H and ESC O F, they still move the focus
// to the first and the last entry of the page.
TEST_F(E2eEditProject, Vt220HomeAndEndMoveInTheListsWhateverTheTerminal) {
  for (const char* name : {"A.TXT", "B.TXT", "C.TXT", "D.TXT"}) std::ofstream(Dir() / name) << name;
  StartWith({{"TERM", "xterm-256color"}});
  NewProject("test");
  EditProjectSession s(*this);
  s.Open();
  ASSERT_EQ(RowFrom(6, 22, 7), " A.TXT ") << T().Dump();
  struct Case {
    const char* bytes;
    const char* shown;  // the info pane's entry afterwards
  };
  const Case cases[] = {{"\x1b[4~", " D.TXT "},
                        {"\x1b[1~", " A.TXT "},
                        {"\x1b[8~", " D.TXT "},
                        {"\x1b[7~", " A.TXT "}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("ESC") + (c.bytes + 1));
    T().WriteRaw(c.bytes);
    ASSERT_TRUE(T().WaitSettled());
    EXPECT_EQ(RowFrom(6, 22, 7), c.shown) << T().Dump();
  }
  EXPECT_TRUE(T().Contains("Projekt bearbeiten")) << "no key closed the dialog";
  Esc();
  ASSERT_TRUE(T().WaitForTextGone("Projekt bearbeiten"));
  QuitCleanly();
}

// The project list compares its names byte by byte, case and all: typed letters find only
// what begins with them in that case, and a miss leaves the focus where it was.
TEST_F(E2eEditProject, TheProjectListSearchesCaseSensitively) {
  const std::vector<std::string> files = {"A.TXT", "SUB01.TXT", "SUB02.TXT"};
  for (const std::string& name : files) std::ofstream(Dir() / name) << name;
  {
    std::ofstream out(Dir() / "TEST.SCT", std::ios::binary);
    out << "# Script-Datei erzeugt mit ZELMO EDITOR\r\n"
        << ScriptBody(DosDir() + "\\", files, true);
  }
  Start();
  NewProject("test");
  EditProjectSession s(*this);
  s.Open();
  ASSERT_EQ(s.Column(kProjectColumn - 1), files) << T().Dump();
  T().Press("Alt+R");
  ASSERT_TRUE(T().WaitSettled());
  // The focused entry is told by its colour: the one A.TXT has now.
  const auto focused = Attr(kProjectColumn, kListTop);
  const auto normal = Attr(kProjectColumn, kListTop + 1);
  ASSERT_NE(focused, normal) << T().Dump();
  auto focusRow = [&] {
    for (int row = kListTop; row < kListTop + 3; ++row)
      if (Attr(kProjectColumn, row) == focused) return row;
    return -1;
  };
  struct Case {
    const char* typed;
    int row;  // of the focused entry afterwards
  };
  const Case cases[] = {
      {"s", kListTop},      // no name begins with a small s
      {"S", kListTop + 1},  // SUB01.TXT
      {"U", kListTop + 1},  // SU...
      {"b", kListTop + 1},  // SUb: nothing, SU stays
      {"B0", kListTop + 1}, {"2", kListTop + 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    T().Type(c.typed);
    ASSERT_TRUE(T().WaitSettled());
    EXPECT_EQ(focusRow(), c.row) << T().Dump();
  }
  EXPECT_TRUE(T().Contains("Projekt bearbeiten"));
  Esc();
  ASSERT_TRUE(T().WaitForTextGone("Projekt bearbeiten"));
  QuitCleanly();
}

}  // namespace
}  // namespace editor_e2e
