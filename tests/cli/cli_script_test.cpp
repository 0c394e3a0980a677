// Scripts from the shell: `zelmo script` writes what the edit dialog saves, `zelmo build`
// reads a script written by hand with LF line ends and names each faulty line.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "project/script/script_buffer.h"
#include "project/script/script_writer.h"
#include "support/cli/cli_test_support.h"

namespace cli {

using namespace test_support;
namespace {

namespace fs = std::filesystem;

class CliScript : public CliTest {
 protected:
  void SetUp() override {
    project::StartScriptBuffer();
    for (const char* name : {"SUB01.TXT", "SUB02.TXT", "BILD.BIN"})
      PutGolden(std::string("sources/") + name, name);
  }
  // The script the editor's writer makes for names, read back from a folder of its own
  // beside this one: the same DIR line needs the same folder, so it is written here and
  // moved away.
  std::string EditorScript(const std::vector<std::string>& names, int boxes) {
    std::vector<std::string_view> list(names.begin(), names.end());
    EXPECT_TRUE(project::WriteScript(folder.Dos("REF.SCT"), list, boxes).ok());
    std::string text = folder.ReadFile("REF.SCT");
    fs::remove(folder / "REF.SCT");
    // Only the name in the PROJ line differs between REF.SCT and the script under test.
    const std::size_t at = text.find("$(DIR)REF.DAT");
    if (at != std::string::npos) text.replace(at, 13, "$(DIR)GOLD.DAT");
    return text;
  }
};

// What the dialog saves for the same files: its list sorted and each name once, in capitals;
// the KEY box set unless --plain; then build gives what pack gives for that order.
TEST_F(CliScript, ScriptWritesWhatTheEditDialogSaves) {
  struct Case {
    std::vector<std::string> args;
    int boxes;
    const char* packForm;
  };
  const std::vector<Case> cases = {
      {{"script", "GOLD.SCT", "SUB02.TXT", "BILD.BIN", "SUB01.TXT"}, 1, ""},
      {{"script", "gold.sct", "./SUB01.TXT", "SUB02.TXT", "BILD.BIN", "SUB01.TXT", "--plain"},
       0,
       "--plain"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args[1]);
    fs::remove(folder / "GOLD.SCT");
    fs::remove(folder / "GOLD.DAT");
    const ToolResult r = Zelmo(c.args);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(folder.ReadFile("GOLD.SCT"),
              EditorScript({"BILD.BIN", "SUB01.TXT", "SUB02.TXT"}, c.boxes));
    const ToolResult built = Zelmo({"build", "GOLD.SCT"});
    ASSERT_EQ(built.status, 0) << built.out << built.err;
    // pack stores its target's name in the main header: the same name, in another folder.
    fs::remove_all(folder / "P");
    folder.MakeDir("P");
    std::vector<std::string> pack = {"pack", "P/GOLD.DAT", "BILD.BIN", "SUB01.TXT", "SUB02.TXT"};
    if (*c.packForm != '\0') pack.push_back(c.packForm);
    ASSERT_EQ(Zelmo(pack).status, 0);
    EXPECT_TRUE(ReadBytes(folder / "GOLD.DAT") == ReadBytes(folder / "P" / "GOLD.DAT"));
  }
}

TEST_F(CliScript, ScriptRefusesWhatTheDialogCouldNotHold) {
  folder.MakeDir("ANDERS");
  folder.WriteFile("ANDERS/X.TXT", "x");
  folder.WriteFile("langername.txt", "x");
  folder.MakeDir("ORDNER");
  folder.WriteFile("ALT.SCT", "mein Skript");
  struct Case {
    std::vector<std::string> args;
    std::string err;
  };
  const std::vector<Case> cases = {
      {{"script", "NEU.SCT", "ANDERS/X.TXT"},
       "Datei ANDERS/X.TXT liegt nicht im Ordner des Skripts.\n"},
      {{"script", "NEU.SCT", "langername.txt"},
       "Fehler Nr. 205 : Name langername.txt ist kein g\xC3\xBCltiger DOS-Dateiname.\n"},
      {{"script", "NEU.SCT", "FEHLT.TXT"}, "Fehler Nr. 2 : Datei FEHLT.TXT nicht gefunden.\n"},
      {{"script", "NEU.SCT", "ORDNER"},
       "ORDNER ist ein Ordner; pack nimmt Dateien (alle Dateien darin etwa mit ORDNER/*).\n"},
      {{"script", "NEU.TXT", "BILD.BIN"},
       "Skriptname NEU.TXT ist kein 8.3-Name mit der Endung .SCT.\n"},
      {{"script", "ALT.SCT", "BILD.BIN"},
       "Datei ALT.SCT besteht bereits und wird nicht ersetzt (ersetzen mit -f).\n"},
      {{"script", "alt.sct", "BILD.BIN"},
       "Datei alt.sct besteht bereits und wird nicht ersetzt (ersetzen mit -f).\n"},
  };
  const std::vector<std::string> before = folder.Entries();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args[1] + " " + c.args[2]);
    const ToolResult r = Zelmo(c.args);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "zelmo: " + c.err);
    EXPECT_EQ(folder.Entries(), before);
  }
  EXPECT_EQ(folder.ReadFile("ALT.SCT"), "mein Skript");
  const ToolResult forced = Zelmo({"script", "ALT.SCT", "BILD.BIN", "--force"});
  EXPECT_EQ(forced.status, 0) << forced.err;
  EXPECT_EQ(folder.ReadFile("ALT.SCT").substr(0, 39), "# Script-Datei erzeugt mit ZELMO EDITOR");
}

// A script written by hand with LF line ends builds the container the editor's CR LF script
// builds.
TEST_F(CliScript, AnLfScriptBuilds) {
  std::string text = EditorScript({"SUB01.TXT", "SUB02.TXT", "BILD.BIN"}, 1);
  text.erase(std::remove(text.begin(), text.end(), '\r'), text.end());
  folder.WriteFile("GOLD.SCT", text);
  const ToolResult r = Zelmo({"build", "GOLD.SCT"});
  EXPECT_EQ(r.status, 0) << r.out << r.err;
  EXPECT_TRUE(ReadBytes(folder / "GOLD.DAT") == Golden("key/GOLD.DAT"));

  // Without the end mark and the comment lines, as a person writes it.
  const std::string dir = folder.DosDir();
  folder.WriteFile("GOLD.SCT",
                   "DIR   = " + dir +
                       "\nPROJ  = $(DIR)GOLD.DAT\nKEY   = 0\n"
                       "FILES = $(DIR)SUB01.TXT \\\n\t$(DIR)SUB02.TXT $(DIR)BILD.BIN\n");
  const ToolResult plain = Zelmo({"build", "GOLD.SCT"});
  EXPECT_EQ(plain.status, 0) << plain.out << plain.err;
  EXPECT_TRUE(ReadBytes(folder / "GOLD.DAT") == Golden("plain/GOLD.DAT"));
}

// Faults of a hand-written script: each line named with what belongs there, nothing built.
TEST_F(CliScript, AFaultyScriptIsNamedLineByLine) {
  folder.WriteFile("GOLD.DAT", "alter Container");
  folder.WriteFile("GOLD.SCT", "DIR   = " + folder.DosDir() +
                                   "\nPROJ = $(DIR)GOLD.DAT\nKEY   = 1\n"
                                   "FILES = $(DIR)SUB01.TXT SUB02.TXT\n");
  const std::vector<std::string> before = folder.Entries();
  const ToolResult r = Zelmo({"build", "GOLD.SCT"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(
      r.err,
      "zelmo: Skript GOLD.SCT, Zeile 2: erwartet \"PROJ  = $(DIR)NAME.DAT\" (das = in Spalte 7, "
      "dahinter ein Leerzeichen)\n"
      "zelmo: Skript GOLD.SCT, Zeile 4: erwartet $(DIR) und ein Dateiname (statt "
      "\"SUB02.TXT\")\n"
      "zelmo: Erstellung nicht begonnen; das Skript ist unver\xC3\xA4ndert, nichts wurde "
      "geschrieben.\n");
  EXPECT_EQ(folder.Entries(), before);
  EXPECT_EQ(folder.ReadFile("GOLD.DAT"), "alter Container");
}

// A folder no DOS path names is refused before anything is written, with the reason: the
// script's DIR line ends at a blank, and a character code page 437 lacks has no DOS form.
// The characters the commands of an encrypted build read otherwise are refused for that form
// only. The build refuses such a folder alike.
TEST_F(CliScript, AFolderNoDosPathNamesIsRefusedWithItsReason) {
  struct Case {
    const char* dir;
    bool plain;
    const char* why;  // empty: written
  };
  const Case cases[] = {
      {"MEIN PROJ", false, "hat ein Leerzeichen, an dem die DIR-Zeile des Skripts enden würde"},
      {"MEIN PROJ", true, "hat ein Leerzeichen, an dem die DIR-Zeile des Skripts enden würde"},
      {"PREIS€", true, "hat ein Zeichen, das es in der Codepage 437 der DOS-Pfade nicht gibt"},
      {"A+B", false,
       "hat das Zeichen +, das die Befehle der verschlüsselten Erstellung anders lesen (mit "
       "--plain geht es)"},
      {"A+B", true, ""},
      {"GRÜN", false, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.dir) + (c.plain ? " --plain" : ""));
    fs::remove_all(folder / c.dir);
    folder.MakeDir(c.dir);
    const std::string dir(c.dir);
    folder.WriteFile(dir + "/SUB01.TXT", "eins");
    std::vector<std::string> args = {"script", dir + "/GOLD.SCT", dir + "/SUB01.TXT"};
    if (c.plain) args.push_back("--plain");
    const ToolResult r = Zelmo(args);
    if (*c.why == '\0') {
      EXPECT_EQ(r.status, 0) << r.err;
      const ToolResult built = Zelmo({"build", dir + "/GOLD.SCT"});
      EXPECT_EQ(built.status, 0) << built.out << built.err;
      EXPECT_TRUE(folder.Exists(dir + "/GOLD.DAT"));
      continue;
    }
    const std::string line =
        "Ordner des Skripts " + folder.Host(dir) + " " + c.why + "; kein DOS-Pfad nennt ihn.\n";
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "zelmo: " + line);
    EXPECT_EQ(folder.ReadFile(dir + "/SUB01.TXT"), "eins");
    EXPECT_FALSE(folder.Exists(dir + "/GOLD.SCT"));
    if (c.plain || dir != "MEIN PROJ") continue;
    // A script written there by hand: the build says the same before it begins.
    folder.WriteFile(dir + "/GOLD.SCT", "DIR   = C:\\X\\\r\n");
    const ToolResult built = Zelmo({"build", dir + "/GOLD.SCT"});
    EXPECT_EQ(built.status, 1);
    EXPECT_EQ(built.err, "zelmo: " + line);
    EXPECT_EQ(built.out, "");
  }
}

// Every reader cuts a DOS path to 79 characters: a longer one would name another folder.
TEST_F(CliScript, AScriptPathPastTheDosLengthIsRefused) {
  const std::string dir(60, 'L');
  folder.MakeDir(dir);
  folder.WriteFile(dir + "/SUB01.TXT", "eins");
  ASSERT_GT(folder.Dos(dir + "\\GOLD.SCT").size(), 79u);
  const std::string given = dir + "/GOLD.SCT";
  const std::string line =
      "Pfad des Skripts zu lang (DOS-Pfade haben höchstens 79 Zeichen): " + given + "\n";
  const ToolResult r = Zelmo({"script", given, dir + "/SUB01.TXT"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "zelmo: " + line);
  EXPECT_FALSE(folder.Exists(given));
  folder.WriteFile(given, "DIR   = C:\\X\\\r\n");
  const ToolResult built = Zelmo({"build", given});
  EXPECT_EQ(built.status, 1);
  EXPECT_EQ(built.err, "zelmo: " + line);
}

// `script` writes the upper-case name the editor gives a script; whatever case the name is
// typed in, `build` finds that script and `script` calls it existing.
TEST_F(CliScript, ScriptAndBuildFindAScriptByOneRule) {
  const ToolResult written = Zelmo({"script", "gold.sct", "SUB01.TXT", "--plain"});
  ASSERT_EQ(written.status, 0) << written.err;
  EXPECT_TRUE(folder.Exists("GOLD.SCT"));
  EXPECT_FALSE(folder.Exists("gold.sct"));
  for (const char* typed : {"gold.sct", "GOLD.SCT", "Gold.Sct"}) {
    SCOPED_TRACE(typed);
    fs::remove(folder / "GOLD.DAT");
    const ToolResult built = Zelmo({"build", typed});
    EXPECT_EQ(built.status, 0) << built.out << built.err;
    EXPECT_TRUE(folder.Exists("GOLD.DAT"));
    const ToolResult again = Zelmo({"script", typed, "SUB01.TXT"});
    EXPECT_EQ(again.status, 1);
    EXPECT_EQ(again.err, std::string("zelmo: Datei ") + typed +
                             " besteht bereits und wird nicht ersetzt (ersetzen mit -f).\n");
  }
  // A script by hand under a lower-case name is the one both find.
  fs::remove(folder / "GOLD.SCT");
  fs::remove(folder / "GOLD.DAT");
  folder.WriteFile("hand.sct",
                   "DIR   = " + folder.DosDir() +
                       "\nPROJ  = $(DIR)HAND.DAT\nKEY   = 0\nFILES = $(DIR)SUB01.TXT\n");
  EXPECT_EQ(Zelmo({"script", "HAND.SCT", "SUB01.TXT"}).status, 1);
  const ToolResult built = Zelmo({"build", "HAND.SCT"});
  EXPECT_EQ(built.status, 0) << built.out << built.err;
  EXPECT_TRUE(folder.Exists("HAND.DAT"));
  const ToolResult missing = Zelmo({"build", "fehlt.sct"});
  EXPECT_EQ(missing.status, 1);
  EXPECT_EQ(missing.err, "zelmo: Fehler Nr. 2 : Datei fehlt.sct nicht gefunden.\n");
}

}  // namespace
}  // namespace cli
