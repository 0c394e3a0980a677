// Projects received from elsewhere, planted links, a file-size limit and a fatal signal, in a
// real terminal: what is refused is refused before anything is written, no write follows a
// link, a failed write takes the error paths, and the terminal is given back every time.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "editor_fixture.h"
#include "project/script/script_writer.h"

namespace editor_e2e {
namespace {

namespace fs = std::filesystem;

std::string ReadText(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

std::vector<std::string> Entries(const fs::path& dir) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// A process that has ended: no longer there, or only waiting to be reaped.
bool Ended(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  if (!std::getline(stat, line)) return true;
  const std::size_t close = line.rfind(')');
  return close != std::string::npos && close + 2 < line.size() && line[close + 2] == 'Z';
}

class E2eSafety : public EditorTest {
 protected:
  void StartProgram(std::string program, std::vector<std::string> args,
                    std::vector<std::pair<std::string, std::string>> env = {}) {
    e2e::LaunchOptions options;
    options.program = std::move(program);
    options.args = std::move(args);
    options.workingDir = dir_.Host();
    options.extraEnv = std::move(env);
    term_ = std::make_unique<e2e::Terminal>(options);
    ASSERT_TRUE(term_->Started());
    ASSERT_TRUE(term_->WaitForText("F9 Projekt erstellen"));
  }
  // The editor under a limit on the size of every file it writes, SIGXFSZ at its default
  // (the harness resets every signal before the program starts).
  void StartLimited(long bytes) {
    StartProgram("/usr/bin/prlimit", {"--fsize=" + std::to_string(bytes), ZELMOEDIT});
  }

  void WriteProject(const std::vector<std::string>& files) {
    std::vector<std::string_view> names;
    for (const std::string& name : files) {
      std::ofstream(Dir() / name, std::ios::binary) << "Inhalt von " << name;
      names.push_back(name);
    }
    ASSERT_TRUE(project::WriteScript(DosDir() + "\\TEST.SCT", names, 1).ok());
  }
  void OpenEditDialog() {
    OpenProjectMenu();
    T().Press("B");
    ASSERT_TRUE(T().WaitForText("Projekt bearbeiten"));
  }
  // F9, and the result line once the build waits for its key.
  std::string Build() {
    T().Press("F9");
    EXPECT_TRUE(T().WaitForText("Taste drücken"));
    std::string line = RowFrom(11, 20, 58);
    line.erase(0, line.find_first_not_of(' '));
    line.erase(line.find_last_not_of(' ') + 1);
    return line;
  }
  bool AnyTemporaryLeft() {
    for (const std::string& n : Entries(Dir()))
      if (n.starts_with("MAINHEAD.") || n.starts_with("MAINFOLL.") || n.starts_with("SUBHEAD.") ||
          n.starts_with("ZSCT"))
        return true;
    return false;
  }
};

// A script whose DIR names another folder, or the root, with the container named like a
// file there: the build refuses it and writes nothing, neither there nor here.
TEST_F(E2eSafety, ScriptNamingAnotherFolderIsRefusedBeforeAnythingIsWritten) {
  struct Case {
    const char* what;
    std::string dirValue;
  };
  fs::create_directory(Dir() / "OTHER");
  const Case cases[] = {
      {"another folder", DosDir() + "\\OTHER\\"},
      {"the root", "\\"},
      {"the folder above", DosDir() + "\\..\\"},
  };
  if (fs::exists("/PASSWD") || fs::exists("/passwd") || fs::exists("/MAINHEAD.001"))
    GTEST_SKIP() << "/ has such files";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::ofstream(Dir() / "OTHER" / "passwd") << "root:x:0:0";
    std::ofstream(Dir() / "A.TXT") << "a";
    std::ofstream(Dir() / "TEST.SCT", std::ios::binary)
        << "# Script-Datei erzeugt mit ZELMO EDITOR\r\n# von anderswo\r\n\r\n\r\nDIR   = "
        << c.dirValue
        << "\r\n\r\nPROJ  = $(DIR)PASSWD\r\n\r\nKEY   = 1\r\n\r\nFILES = $(DIR)A.TXT\r\n\x7F";
    const std::vector<std::string> before = Entries(Dir());
    Start();
    NewProject("test");
    EXPECT_EQ(Build(), "Erstellung fehlgeschlagen: Taste drücken") << T().Dump();
    EXPECT_TRUE(T().Contains("Das Verzeichnis DIR ist nicht der Ordner des Skripts."))
        << T().Dump();
    EXPECT_TRUE(T().Contains("DIR: ")) << T().Dump();
    EXPECT_TRUE(T().Contains("Skript: " + DosDir() + "\\")) << T().Dump();
    EXPECT_TRUE(T().Contains("Abhilfe: \"Projekt bearbeiten\" und OK schreiben")) << T().Dump();
    EXPECT_EQ(Entries(Dir()), before);
    EXPECT_EQ(Entries(Dir() / "OTHER"), std::vector<std::string>{"passwd"});
    EXPECT_EQ(ReadText(Dir() / "OTHER" / "passwd"), "root:x:0:0");
    EXPECT_FALSE(fs::exists(Dir().parent_path() / "PASSWD"));
    EXPECT_FALSE(fs::exists(Dir().parent_path() / "MAINHEAD.001"));
    EXPECT_FALSE(fs::exists("/PASSWD"));
    EXPECT_FALSE(fs::exists("/MAINHEAD.001"));
    T().Press("Enter");
    ASSERT_TRUE(T().WaitForTextGone("Taste drücken"));
    QuitCleanly();
  }
}

// The mend the refusal names: "Projekt bearbeiten" and OK write the script's own folder.
TEST_F(E2eSafety, EditingTheRefusedScriptWritesTheRightFolder) {
  fs::create_directory(Dir() / "OTHER");
  std::ofstream(Dir() / "A.TXT") << "a";
  std::ofstream(Dir() / "TEST.SCT", std::ios::binary)
      << "# Script-Datei erzeugt mit ZELMO EDITOR\r\n# von anderswo\r\n\r\n\r\nDIR   = " << DosDir()
      << "\\OTHER\\\r\n\r\nPROJ  = $(DIR)TEST.DAT\r\n\r\nKEY   = 0\r\n\r\nFILES = "
         "$(DIR)A.TXT\r\n\x7F";
  Start();
  NewProject("test");
  EXPECT_EQ(Build(), "Erstellung fehlgeschlagen: Taste drücken") << T().Dump();
  T().Press("Enter");
  ASSERT_TRUE(T().WaitForTextGone("Taste drücken"));
  OpenEditDialog();
  T().Press("Enter");
  ASSERT_TRUE(T().WaitForTextGone("Projekt bearbeiten"));
  EXPECT_EQ(Build(), "Erfolgreich erstellt: Taste drücken") << T().Dump();
  EXPECT_TRUE(fs::exists(Dir() / "TEST.DAT"));
  EXPECT_TRUE(Entries(Dir() / "OTHER").empty());
  T().Press("Enter");
  ASSERT_TRUE(T().WaitForTextGone("Taste drücken"));
  QuitCleanly();
}

// A link planted under a header file's name, and a dangling one under the name of the
// script's temporary file: the build and the save write only in the project folder.
TEST_F(E2eSafety, PlantedLinksLeaveTheirTargetsUntouched) {
  WriteProject({"SUB01.TXT"});
  fs::create_directory(Dir() / "OUTSIDE");
  std::ofstream(Dir() / "OUTSIDE" / "target.txt") << "precious";
  fs::create_symlink(Dir() / "OUTSIDE" / "target.txt", Dir() / "MAINHEAD.001");
  fs::create_symlink(Dir() / "OUTSIDE" / "TEST.001", Dir() / "TEST.001");
  fs::create_symlink(Dir() / "OUTSIDE" / "made.sct", Dir() / "ZSCT0000.TMP");
  Start();
  NewProject("test");
  EXPECT_EQ(Build(), "Erfolgreich erstellt: Taste drücken") << T().Dump();
  T().Press("Enter");
  ASSERT_TRUE(T().WaitForTextGone("Taste drücken"));
  EXPECT_EQ(ReadText(Dir() / "OUTSIDE" / "target.txt"), "precious");
  EXPECT_FALSE(fs::exists(fs::symlink_status(Dir() / "MAINHEAD.001")));
  EXPECT_FALSE(fs::exists(Dir() / "OUTSIDE" / "TEST.001"));
  EXPECT_FALSE(fs::exists(fs::symlink_status(Dir() / "TEST.001")));
  EXPECT_EQ(ReadText(Dir() / "TEST.DAT").substr(3, 3), "KEY");

  OpenEditDialog();
  T().Press("Alt+V");  // KEY 0: the script changes
  ASSERT_TRUE(T().WaitForText("[ ] Verschlüsseln mit KeyFile"));
  T().Press("Enter");
  ASSERT_TRUE(T().WaitForTextGone("Projekt bearbeiten"));
  EXPECT_FALSE(fs::exists(Dir() / "OUTSIDE" / "made.sct"));
  EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(Dir() / "TEST.SCT")));
  EXPECT_NE(ReadText(Dir() / "TEST.SCT").find("KEY   = 0"), std::string::npos);
  EXPECT_TRUE(fs::is_symlink(Dir() / "ZSCT0000.TMP")) << "somebody else's link is left alone";
  QuitCleanly();
}

// Under a file-size limit a failed save keeps the old script byte for byte, the dialog stays
// open with its lists, a build fails with its result line, and the terminal is restored.
TEST_F(E2eSafety, UnderAFileSizeLimitWritesFailAndTheTerminalIsRestored) {
  WriteProject({"A.TXT", "B.TXT"});
  std::ofstream(Dir() / "C.TXT") << "c";
  const std::string script = ReadText(Dir() / "TEST.SCT");
  ASSERT_GT(script.size(), 200u);
  StartLimited(120);
  NewProject("test");
  OpenEditDialog();
  T().Type("C");
  T().Press("Alt+A");
  T().Press("Enter");
  ASSERT_TRUE(T().WaitForText("Projektdatei TEST.SCT konnte nicht")) << T().Dump();
  EXPECT_TRUE(T().Contains("voll oder")) << T().Dump();
  T().Press("Enter");
  ASSERT_TRUE(T().WaitForTextGone("Projektdatei TEST.SCT konnte nicht"));
  EXPECT_TRUE(T().Contains("Projekt bearbeiten")) << "the dialog stays open";
  EXPECT_EQ(RowFrom(42, 6, 5), "A.TXT") << T().Dump();
  EXPECT_EQ(RowFrom(42, 7, 5), "B.TXT") << T().Dump();
  EXPECT_EQ(RowFrom(42, 8, 5), "C.TXT") << T().Dump();
  EXPECT_EQ(ReadText(Dir() / "TEST.SCT"), script);
  EXPECT_FALSE(AnyTemporaryLeft());
  Esc();
  ASSERT_TRUE(T().WaitForTextGone("Projekt bearbeiten"));

  EXPECT_EQ(Build(), "Erstellung fehlgeschlagen: Taste drücken") << T().Dump();
  T().Press("Enter");
  ASSERT_TRUE(T().WaitForTextGone("Taste drücken"));
  EXPECT_FALSE(AnyTemporaryLeft());
  QuitCleanly();
}

// A limit below the size of one header record: the build ends the program with the write
// error, and the terminal is restored all the same.
TEST_F(E2eSafety, AHeaderFileThatCannotBeWrittenEndsWithTheTerminalRestored) {
  WriteProject({"A.TXT"});
  StartLimited(20);
  NewProject("test");
  T().Press("F9");
  const e2e::ExitResult result = T().WaitExit();
  EXPECT_TRUE(result.ExitedWith(101)) << result.Describe();
  EXPECT_TRUE(T().Restored());
  EXPECT_TRUE(T().Contains("Fehler Nr. 101 : ")) << T().Dump();
}

// SIGTERM while the build's interpreter runs: the editor ends, and so do the interpreter and
// what it started.
TEST_F(E2eSafety, SigtermDuringABuildLeavesNoProcessOfIt) {
  WriteProject({"A.TXT"});
  const fs::path pids = Dir() / "pids.txt";
  std::ofstream(Dir() / "slow.sh") << "#!/bin/sh\n"
                                      "sleep 300 &\n"
                                      "echo \"$$ $!\" > "
                                   << pids.string()
                                   << "\n"
                                      "echo Interpreter wartet\n"
                                      "wait\n";
  fs::permissions(Dir() / "slow.sh", fs::perms::owner_all);
  StartProgram(ZELMOEDIT, {}, {{"COMSPEC", (Dir() / "slow.sh").string()}});
  NewProject("test");
  T().Press("F9");
  // The editor waits on the interpreter, not on input: the screen never settles meanwhile.
  ASSERT_TRUE(T().WaitForOutputText("Interpreter wartet"));
  pid_t shell = 0, sleeper = 0;
  std::ifstream(pids) >> shell >> sleeper;
  ASSERT_NE(sleeper, 0);
  ASSERT_FALSE(Ended(shell));
  ASSERT_TRUE(T().Signal(SIGTERM));
  const e2e::ExitResult result = T().WaitExit();
  EXPECT_EQ(result.signal, SIGTERM) << result.Describe();
  EXPECT_TRUE(T().Restored());
  // SIGKILL is on its way to both before the editor ends; the kernel needs a moment to carry
  // it out.
  for (int i = 0; i < 500 && !(Ended(shell) && Ended(sleeper)); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_TRUE(Ended(shell));
  EXPECT_TRUE(Ended(sleeper));
}

// Typed letters in the directory list: capitals find files (every name is shown in capitals),
// and a letter that only a directory starts with finds the directory.
TEST_F(E2eSafety, TypedLettersSearchTheFilesFirstWhateverTheirCase) {
  for (const char* name : {"A.TXT", "F00001.TXT", "F00002.TXT", "G.TXT"})
    std::ofstream(Dir() / name) << name;
  fs::create_directory(Dir() / "FACH");
  fs::create_directory(Dir() / "SUB");
  Start();
  NewProject("test");
  OpenEditDialog();
  struct Case {
    const char* typed;
    const char* shown;  // the info pane's second row from its name on
  };
  const Case cases[] = {{"F", "F00001.TXT"},
                        {"f", "F00001.TXT"},
                        {"F0", "F00001.TXT"},
                        {"S", "SUB          Directory"},
                        {"s", "SUB          Directory"},
                        {"FA", "FACH         Directory"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    T().Press("Home");  // a move ends the search before
    ASSERT_TRUE(T().WaitSettled());
    T().Type(c.typed);
    ASSERT_TRUE(T().WaitSettled());
    EXPECT_EQ(RowFrom(7, 22, static_cast<int>(std::string(c.shown).size())), c.shown) << T().Dump();
  }
  Esc();
  ASSERT_TRUE(T().WaitForTextGone("Projekt bearbeiten"));
  QuitCleanly();
}

}  // namespace
}  // namespace editor_e2e
