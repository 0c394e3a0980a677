// The tool's writing commands as a user runs them: pack against the golden containers and
// against failures that must leave an old container as it was, and build of a script as F9
// builds it, with its failures.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "project/script/script_writer.h"
#include "support/cli/cli_test_support.h"

namespace cli {

using namespace test_support;
namespace {

namespace fs = std::filesystem;

const std::vector<std::string> kSources = {"SUB01.TXT", "SUB02.TXT", "BILD.BIN"};

class CliWrite : public CliTest {
 protected:
  // The golden sources in the folder, under their own names or in lower case.
  void PutSources(bool lower = false) {
    for (const std::string& name : kSources) {
      std::string host = name;
      if (lower)
        std::transform(host.begin(), host.end(), host.begin(),
                       [](char c) { return static_cast<char>(std::tolower(c)); });
      PutGolden("sources/" + name, host);
    }
  }
  // The script GOLD.SCT listing names, as the edit dialog saves it.
  void WriteGoldScript(const std::vector<std::string>& names, bool encrypt) {
    std::vector<std::string_view> list(names.begin(), names.end());
    ASSERT_TRUE(project::WriteScript(folder.Dos("GOLD.SCT"), list, encrypt ? 1 : 0).ok());
  }
  // zelmo under a shell's file-size limit of blocks of 512 bytes: a write past it fails as on
  // a full disk.
  ToolResult ZelmoWithFileLimit(int blocks, const std::vector<std::string>& args) {
    test_support::ProgramRun run;
    run.program = "/bin/sh";
    run.arguments = {"-c", "ulimit -f " + std::to_string(blocks) + "; exec \"$0\" \"$@\"", ZELMO};
    run.arguments.insert(run.arguments.end(), args.begin(), args.end());
    run.folder = folder.Path();
    run.environment = {"LANG=C.UTF-8", "LC_ALL=C.UTF-8"};
    run.separateErrors = true;
    const test_support::ChildResult r = test_support::RunProgram(run);
    EXPECT_EQ(r.signal, 0) << "the limit must fail the write, not kill the program";
    return {r.exitStatus, r.output, r.errors};
  }
  std::vector<std::string> Sorted(std::vector<std::string> names) {
    std::sort(names.begin(), names.end());
    return names;
  }
};

TEST_F(CliWrite, PackGivesTheGoldenContainers) {
  struct Case {
    bool plain;
    bool lowerCaseFiles;
    const char* golden;
  };
  for (const Case& c : {Case{false, false, "key/GOLD.DAT"}, Case{true, false, "plain/GOLD.DAT"},
                        Case{false, true, "key/GOLD.DAT"}, Case{true, true, "plain/GOLD.DAT"}}) {
    SCOPED_TRACE(std::string(c.golden) + (c.lowerCaseFiles ? ", files in lower case" : ""));
    ScratchFolder here;
    std::vector<std::string> args = {"pack", "GOLD.DAT"};
    for (const std::string& name : kSources) {
      if (c.lowerCaseFiles) {
        std::string lower = name;
        std::transform(lower.begin(), lower.end(), lower.begin(),
                       [](char ch) { return static_cast<char>(std::tolower(ch)); });
        here.MakeDir("q");  // a host path with a folder in front
        WriteBytes(here / "q" / lower, Golden("sources/" + name));
        args.push_back("q/" + lower);
      } else {
        args.push_back(GoldenPath("sources/" + name).string());
      }
    }
    if (c.plain) args.push_back("--plain");
    const ToolResult r = Zelmo(args, {}, here.Path());
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(ReadBytes(here / "GOLD.DAT"), Golden(c.golden));
  }
}

TEST_F(CliWrite, AFailedPackLeavesTheOldContainer) {
  PutSources();
  folder.WriteFile("langername.txt", "x");
  folder.MakeDir("ORDNER");
  folder.WriteFile("OUT.DAT", "alter Container");
  struct Case {
    std::string file;
    std::string err;
  };
  const Case cases[] = {
      {"FEHLT.TXT", "Fehler Nr. 2 : Datei FEHLT.TXT nicht gefunden.\n"},
      {"langername.txt", "Fehler Nr. 205 : Name langername.txt ist kein gültiger DOS-Dateiname.\n"},
      {"./langername.txt",
       "Fehler Nr. 205 : Name langername.txt ist kein gültiger DOS-Dateiname. "
       "(./langername.txt)\n"},
      {"nichda/X.TXT", "Fehler Nr. 3 : Pfad nichda/ nicht gefunden.\n"},
  };
  const std::vector<std::string> before = folder.Entries();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    const ToolResult r = Zelmo({"pack", "OUT.DAT", "SUB01.TXT", c.file});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "zelmo: " + c.err);
    EXPECT_EQ(folder.ReadFile("OUT.DAT"), "alter Container");
    EXPECT_EQ(folder.Entries(), before);
  }
}

// A write that fails part way, as on a full disk: the old container stays, and extract puts
// no partial file in place; neither leaves a temporary file.
TEST_F(CliWrite, FullDiskLeavesOldFilesAndNoTemporaryOnes) {
  folder.WriteFile("GROSS.BIN", std::string(100000, 'g'));
  folder.WriteFile("OUT.DAT", "alter Container");
  const ToolResult pack = ZelmoWithFileLimit(8, {"pack", "OUT.DAT", "GROSS.BIN"});
  EXPECT_EQ(pack.status, 1);
  EXPECT_EQ(pack.err,
            "zelmo: Fehler Nr. 101 : Fehler beim Schreiben auf Diskette/Festplatte. (OUT.DAT)\n");
  EXPECT_EQ(folder.ReadFile("OUT.DAT"), "alter Container");
  EXPECT_EQ(folder.Entries(), (std::vector<std::string>{"GROSS.BIN", "OUT.DAT"}));

  ASSERT_EQ(Zelmo({"pack", "BIG.DAT", "GROSS.BIN"}).status, 0);
  folder.MakeDir("AUS");
  const ToolResult extract = ZelmoWithFileLimit(8, {"extract", "BIG.DAT", "-C", "AUS"});
  EXPECT_EQ(extract.status, 1);
  EXPECT_EQ(
      extract.err,
      "zelmo: Fehler Nr. 101 : Fehler beim Schreiben auf Diskette/Festplatte. (AUS/GROSS.BIN)\n");
  EXPECT_TRUE(fs::is_empty(folder / "AUS"));
}

TEST_F(CliWrite, BuildGivesWhatF9Gives) {
  for (bool encrypt : {false, true}) {
    SCOPED_TRACE(encrypt ? "KEY 1" : "KEY 0");
    fs::remove(folder / "GOLD.DAT");
    PutSources();
    WriteGoldScript(kSources, encrypt);
    const ToolResult r = Zelmo({"build", "GOLD.SCT"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(ReadBytes(folder / "GOLD.DAT"), Golden(encrypt ? "key/GOLD.DAT" : "plain/GOLD.DAT"));
    EXPECT_EQ(folder.Entries(),
              Sorted({"BILD.BIN", "GOLD.DAT", "GOLD.SCT", "SUB01.TXT", "SUB02.TXT"}))
        << "the header files and the intermediate file are gone";
    // The interpreter's output as it printed it, then the result.
    EXPECT_TRUE(r.out.starts_with("Datei nicht gefunden - GOLD.DAT\r\n")) << r.out;
    EXPECT_TRUE(r.out.ends_with("\nErfolgreich erstellt: " + folder.Dos("GOLD.DAT") + "\n"))
        << r.out;
  }
  // From another folder by its host path: the same container, and the working folder untouched.
  ScratchFolder elsewhere;
  fs::remove(folder / "GOLD.DAT");
  const ToolResult again = Zelmo({"build", folder.Host("GOLD.SCT")}, {}, elsewhere.Path());
  EXPECT_EQ(again.status, 0) << again.err;
  EXPECT_EQ(ReadBytes(folder / "GOLD.DAT"), Golden("key/GOLD.DAT"));
  EXPECT_TRUE(elsewhere.Entries().empty());
}

TEST_F(CliWrite, FailingBuildsSayWhyAndEndWithStatusOne) {
  PutSources();
  WriteGoldScript({"SUB01.TXT", "WEG.TXT"}, true);
  const std::string container = folder.Dos("GOLD.DAT");
  const std::vector<std::string> before = folder.Entries();

  const ToolResult missing = Zelmo({"build", "GOLD.SCT"});
  EXPECT_EQ(missing.status, 1);
  EXPECT_EQ(missing.out,
            "Datei nicht gefunden - WEG.TXT\r\nErstellung fehlgeschlagen: " + container + "\n");
  EXPECT_EQ(missing.err, "zelmo: Erstellung fehlgeschlagen: " + container + " (Fehler Nr. 2)\n");
  EXPECT_EQ(folder.Entries(), before) << "nothing written, nothing left";

  // An interpreter that cannot be started: the header files are removed all the same.
  WriteGoldScript(kSources, false);
  const ToolResult noInterpreter =
      Zelmo({"build", "GOLD.SCT"}, {"COMSPEC=" + folder.Dos("NICHTS.EXE")});
  EXPECT_EQ(noInterpreter.status, 1);
  EXPECT_TRUE(noInterpreter.out.ends_with("Erstellung fehlgeschlagen: " + container + "\n"))
      << noInterpreter.out;
  EXPECT_EQ(noInterpreter.err,
            "zelmo: Erstellung fehlgeschlagen: " + container + " (Fehler Nr. 2)\n");
  EXPECT_EQ(folder.Entries(), before);

  // The chain through the program COMSPEC names, its output on standard output as it printed
  // it; one that only echoes its commands joins nothing, which the size check notices.
  const ToolResult echoed = Zelmo({"build", "GOLD.SCT"}, {"COMSPEC=/bin/echo"});
  EXPECT_EQ(echoed.status, 1);
  EXPECT_EQ(
      echoed.out,
      "/C DEL GOLD.DAT\n/C COPY /B MAINHEAD.001 GOLD.DAT\n/C COPY /B GOLD.DAT+ MAINFOLL.001 "
      "GOLD.DAT\n"
      "/C COPY /B GOLD.DAT+ MAINFOLL.002 GOLD.DAT\n/C COPY /B GOLD.DAT+ MAINFOLL.003 GOLD.DAT\n"
      "/C COPY /B GOLD.DAT+ SUBHead.001 GOLD.DAT\n/C COPY /B GOLD.DAT+SUB01.TXT GOLD.DAT\n"
      "/C COPY /B GOLD.DAT+ SUBHead.002 GOLD.DAT\n/C COPY /B GOLD.DAT+SUB02.TXT GOLD.DAT\n"
      "/C COPY /B GOLD.DAT+ SUBHead.003 GOLD.DAT\n/C COPY /B GOLD.DAT+BILD.BIN GOLD.DAT\n"
      "Container unvollständig - GOLD.DAT\r\nErstellung fehlgeschlagen: " +
          container + "\n");
  EXPECT_EQ(echoed.err, "zelmo: Erstellung fehlgeschlagen: " + container + " (Fehler Nr. 101)\n");
  EXPECT_EQ(folder.Entries(), before);

  // A header file that cannot be written ends the build at once, with the file named.
  folder.MakeDir("MAINHEAD.001");
  const ToolResult header = Zelmo({"build", "GOLD.SCT"});
  EXPECT_EQ(header.status, 1);
  EXPECT_EQ(header.out, "");
  EXPECT_EQ(header.err, "zelmo: Fehler Nr. 5 : Dateizugriff verweigert. (MAINHEAD.001)\n");

  const ToolResult noScript = Zelmo({"build", "NICHDA.SCT"});
  EXPECT_EQ(noScript.status, 1);
  EXPECT_EQ(noScript.out, "");
  EXPECT_EQ(noScript.err, "zelmo: Fehler Nr. 2 : Datei NICHDA.SCT nicht gefunden.\n");
}

// Into a pipe the interpreter's lines are gathered, not written one by one: a build that ends
// at once late (here the intermediate file of the encryption cannot be made) must still show
// every line said before its error.
TEST_F(CliWrite, ABuildEndedLateKeepsWhatItSaidBefore) {
  PutSources();
  WriteGoldScript(kSources, true);
  folder.MakeDir("GOLD.001");
  const ToolResult r = Zelmo({"build", "GOLD.SCT"});
  EXPECT_EQ(r.status, 1);
  std::string said = "Datei nicht gefunden - GOLD.DAT\r\n";
  for (int copy = 0; copy < 1 + 3 + 2 * 3; ++copy) said += "        1 Datei(en) kopiert\r\n";
  EXPECT_EQ(r.out, said);
  EXPECT_EQ(r.err,
            "zelmo: Fehler Nr. 5 : Dateizugriff verweigert. (" + folder.Dos("GOLD.001") + ")\n");
}

}  // namespace
}  // namespace cli
