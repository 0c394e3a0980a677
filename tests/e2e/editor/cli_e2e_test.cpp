// zelmo against the editor: the container F9 builds in a real terminal is the one `zelmo build`
// builds from the same script and the one `zelmo pack` writes from the same files in the same
// order, byte for byte; `zelmo list` and `zelmo cat` read it.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "editor_fixture.h"
#include "project/script/script_writer.h"
#include "support/process/child_process.h"

namespace editor_e2e {

using namespace test_support;
namespace {

namespace fs = std::filesystem;
using test_support::ReadBytes;
using test_support::WriteBytes;

class E2eCli : public EditorTest {
 protected:
  test_support::ChildResult Zelmo(const std::vector<std::string>& args, const fs::path& where) {
    test_support::ProgramRun run;
    run.program = ZELMO;
    run.arguments = args;
    run.folder = where;
    run.environment = {"LANG=C.UTF-8", "LC_ALL=C.UTF-8", "COMSPEC="};
    run.separateErrors = true;
    return test_support::RunProgram(run);
  }
};

TEST_F(E2eCli, TheToolBuildsAndPacksWhatF9Builds) {
  const std::vector<std::pair<std::string, std::string>> files = {
      {"SUB01.TXT", "Hallo aus dem Editor\r\n"},
      {"LEER.TXT", ""},
      {"DATEN.BIN", std::string("\0\xFF\xA5QX\x01"
                                "DAT",
                                9)}};
  std::vector<std::string_view> names;
  for (const auto& [name, content] : files) {
    WriteBytes(Dir() / name, content);
    names.push_back(name);
  }
  for (bool encrypt : {false, true}) {
    SCOPED_TRACE(encrypt ? "KEY 1" : "KEY 0");
    ASSERT_TRUE(project::WriteScript(DosDir() + "\\TEST.SCT", names, encrypt ? 1 : 0).ok());
    Start();
    NewProject("test");
    T().Press("F9");
    ASSERT_TRUE(T().WaitForText("Erfolgreich erstellt"));
    T().Press("Enter");
    ASSERT_TRUE(T().WaitForTextGone("Taste drücken"));
    QuitCleanly();
    term_.reset();
    const std::string f9 = ReadBytes(Dir() / "TEST.DAT");
    ASSERT_GT(f9.size(), 200u);

    // list and cat on the container the editor built.
    const auto listed = Zelmo({"list", "TEST.DAT"}, Dir());
    EXPECT_EQ(listed.exitStatus, 0) << listed.errors;
    EXPECT_EQ(listed.output,
              "  Nr.  Name               Größe      Offset\n"
              "    1  SUB01.TXT             22         200\n"
              "    2  LEER.TXT               0         272\n"
              "    3  DATEN.BIN              9         322\n"
              "3 Dateien, 31 Bytes\n");
    for (const auto& [name, content] : files) {
      const auto cat = Zelmo({"cat", "TEST.DAT", name}, Dir());
      EXPECT_EQ(cat.exitStatus, 0) << cat.errors;
      EXPECT_EQ(cat.output, content) << name;
    }

    // zelmo build of the same script, in a copy of the folder.
    test_support::ScratchFolder copy;
    for (const auto& [name, content] : files) WriteBytes(copy / name, content);
    ASSERT_TRUE(project::WriteScript(copy.Dos("TEST.SCT"), names, encrypt ? 1 : 0).ok());
    const auto built = Zelmo({"build", "TEST.SCT"}, copy.Path());
    EXPECT_EQ(built.exitStatus, 0) << built.output << built.errors;
    EXPECT_EQ(ReadBytes(copy / "TEST.DAT"), f9);
    EXPECT_EQ(copy.Entries(), (std::vector<std::string>{"DATEN.BIN", "LEER.TXT", "SUB01.TXT",
                                                        "TEST.DAT", "TEST.SCT"}));

    // zelmo pack of the same files in the same order, from the editor's folder.
    test_support::ScratchFolder packed;
    std::vector<std::string> args = {"pack", packed.Host("TEST.DAT")};
    for (const auto& [name, content] : files) args.push_back(name);
    if (!encrypt) args.push_back("--plain");
    const auto pack = Zelmo(args, Dir());
    EXPECT_EQ(pack.exitStatus, 0) << pack.errors;
    EXPECT_EQ(ReadBytes(packed / "TEST.DAT"), f9);
  }
}

// A project started from the shell: `zelmo script` writes the bytes the edit dialog saves
// for the same files, and `zelmo build` of it gives the container F9 builds from the
// dialog's script.
TEST_F(E2eCli, ScriptFromTheShellIsTheEditDialogsScript) {
  // The dialog's directory list starts at column 9, row 6, one file a row, sorted.
  constexpr int kDirColumn = 9;
  constexpr int kListTop = 6;
  const std::vector<std::pair<std::string, std::string>> files = {
      {"A.TXT", "erste\r\n"},
      {"B.TXT", ""},
      {"C.BIN", std::string("\0\xFF\xA5", 3)},
      {"D.TXT", "vierte Datei: eine Fortsetzungszeile im Skript\r\n"}};
  for (const auto& [name, content] : files) WriteBytes(Dir() / name, content);
  for (bool encrypt : {true, false}) {
    SCOPED_TRACE(encrypt ? "KEY 1" : "KEY 0");
    fs::remove(Dir() / "TEST.SCT");
    fs::remove(Dir() / "TEST.DAT");
    Start();
    NewProject("test");
    OpenProjectMenu();
    T().Press("B");
    ASSERT_TRUE(T().WaitForText("Projekt bearbeiten"));
    for (int row = 0; row < static_cast<int>(files.size()); ++row) {
      T().DoubleClick(kDirColumn, kListTop + row);
      ASSERT_TRUE(T().WaitSettled());
    }
    if (!encrypt) {
      T().Press("Alt+V");
      ASSERT_TRUE(T().WaitForText("[ ] Verschl\xC3\xBCsseln mit KeyFile"));
    }
    T().Press("Enter");
    ASSERT_TRUE(T().WaitForTextGone("Projekt bearbeiten"));
    T().Press("F9");
    ASSERT_TRUE(T().WaitForText("Erfolgreich erstellt"));
    T().Press("Enter");
    ASSERT_TRUE(
        T().WaitForTextGone("Taste dr\xC3\xBC"
                            "cken"));
    QuitCleanly();
    term_.reset();
    const std::string dialogScript = ReadBytes(Dir() / "TEST.SCT");
    const std::string f9 = ReadBytes(Dir() / "TEST.DAT");
    ASSERT_NE(dialogScript.find("\\\r\n\t"), std::string::npos) << "four files: a continuation";

    // The same from the shell, in the same folder (the script names it), files in any order.
    fs::remove(Dir() / "TEST.SCT");
    fs::remove(Dir() / "TEST.DAT");
    std::vector<std::string> args = {"script", "test.sct", "D.TXT", "B.TXT", "C.BIN", "A.TXT"};
    if (!encrypt) args.push_back("--plain");
    const auto script = Zelmo(args, Dir());
    ASSERT_EQ(script.exitStatus, 0) << script.errors;
    EXPECT_EQ(ReadBytes(Dir() / "TEST.SCT"), dialogScript);
    const auto built = Zelmo({"build", "TEST.SCT"}, Dir());
    ASSERT_EQ(built.exitStatus, 0) << built.output << built.errors;
    EXPECT_TRUE(ReadBytes(Dir() / "TEST.DAT") == f9) << "the container differs from F9's";
  }
}

}  // namespace
}  // namespace editor_e2e
