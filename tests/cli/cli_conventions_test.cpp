// The tool among the other programs of a Linux system: GNU option forms, what it says of a
// folder, FIFO, device or socket given where a file belongs, and output that cannot be
// written.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "project/script/script_writer.h"
#include "support/cli/cli_test_support.h"

namespace cli {

using namespace test_support;
namespace {

namespace fs = std::filesystem;

// Runs the zelmo tool in a scratch folder and compares exit status, output and German error text
// with fixed strings. The tests rest on one scale: 0 for success, 1 for a call that fails on what
// it meets, 2 for a wrong call, whose message ends with a pointer to the help. Several tests walk
// a table of calls through Zelmo, with a trace that tells which row failed; the last uses
// ZelmoToFullDevice, which starts the tool through a shell. Apart from the folder option test,
// which makes a new folder per run, the runs of a test share one, so what one run leaves is met by
// the next.
class CliConventions : public CliTest {
 protected:
  // zelmo with standard output on a device that is always full.
  ToolResult ZelmoToFullDevice(const std::vector<std::string>& args) {
    test_support::ProgramRun run;
    run.program = "/bin/sh";
    // sh takes the first word after the script as $0 and the rest as $@, so the tool gets args
    // unsplit, blanks and all. With exec it takes the shell's place, and the exit status and
    // signal are its own.
    run.arguments = {"-c", "exec \"$0\" \"$@\" > /dev/full", ZELMO};
    run.arguments.insert(run.arguments.end(), args.begin(), args.end());
    run.folder = folder.Path();
    run.environment = {"LANG=C.UTF-8", "LC_ALL=C.UTF-8", "COMSPEC="};
    // The error text has to come back by itself, since the test compares it in full.
    run.separateErrors = true;
    const test_support::ChildResult r = test_support::RunProgram(run);
    // A tool ended by a signal has no exit status worth comparing, so that fails here.
    EXPECT_EQ(r.signal, 0);
    return {r.exitStatus, r.output, r.errors};
  }
};

TEST_F(CliConventions, TheFolderOptionInEveryForm) {
  const std::vector<std::vector<std::string>> forms = {
      {"extract", "-C", "aus", "GOLD.DAT"},
      {"extract", "-Caus", "GOLD.DAT"},
      {"extract", "--directory=aus", "GOLD.DAT"},
      {"extract", "--directory", "aus", "GOLD.DAT"},
      {"extract", "GOLD.DAT", "--dir=aus"},  // a long option may be shortened
      {"-C", "aus", "extract", "GOLD.DAT"},  // before the command word
      {"extract", "GOLD.DAT", "SUB01.TXT", "-C", "aus", "BILD.BIN", "SUB02.TXT"},
  };
  for (const auto& args : forms) {
    // Under POSIXLY_CORRECT, GNU getopt stops at the first word that is no option, which here
    // would be the command word itself. The forms with -C behind it must work all the same, so
    // each form runs both ways.
    for (bool posixlyCorrect : {false, true}) {
      std::string shown;
      for (const std::string& a : args) shown += a + " ";
      SCOPED_TRACE(shown + (posixlyCorrect ? "(POSIXLY_CORRECT)" : ""));
      // A new folder for each run: files extracted by an earlier form could otherwise pass for the
      // work of this one.
      ScratchFolder here;
      WriteBytes(here / "GOLD.DAT", Golden("key/GOLD.DAT"));
      fs::create_directory(here / "aus");
      std::vector<std::string> env;
      if (posixlyCorrect) env.push_back("POSIXLY_CORRECT=1");
      const ToolResult r = Zelmo(args, env, here.Path());
      EXPECT_EQ(r.status, 0) << r.err;
      EXPECT_EQ(r.out, "");
      // The last form names the three files on both sides of -C; the others name none and get the
      // whole container.
      for (const char* name : {"SUB01.TXT", "SUB02.TXT", "BILD.BIN"})
        EXPECT_EQ(ReadBytes(here / "aus" / name), Golden(std::string("sources/") + name)) << name;
    }
  }
}

TEST_F(CliConventions, ForceVerboseAndQuiet) {
  PutGolden("key/GOLD.DAT", "GOLD.DAT");
  for (const char* force : {"-f", "--force"}) {
    SCOPED_TRACE(force);
    // Other bytes stand under the name first, so the comparison below holds only if the file was
    // really replaced.
    folder.WriteFile("SUB01.TXT", "alt");
    const ToolResult r = Zelmo({"extract", force, "GOLD.DAT", "SUB01.TXT"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(folder.ReadFile("SUB01.TXT"), Golden("sources/SUB01.TXT"));
  }
  folder.MakeDir("aus");
  for (const char* verbose : {"-v", "--verbose"}) {
    SCOPED_TRACE(verbose);
    // -fC is two short options in one word, and C takes the next word, aus, as its value. The f is
    // needed on the second pass, when aus already holds the files of the first.
    const ToolResult r = Zelmo({"extract", "GOLD.DAT", verbose, "-fC", "aus"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out,
              "SUB01.TXT -> aus/SUB01.TXT\nSUB02.TXT -> aus/SUB02.TXT\nBILD.BIN -> aus/BILD.BIN\n");
    // The file on disk is SUB01.TXT, and a path to pack must match its case, unlike the name of an
    // entry inside a container.
    const ToolResult pack = Zelmo({"pack", verbose, "NEU.DAT", "aus/sub01.txt", "aus/BILD.BIN"});
    EXPECT_EQ(pack.status, 1) << "no such file: aus/sub01.txt";
    const ToolResult packed = Zelmo({"pack", verbose, "NEU.DAT", "aus/SUB01.TXT", "aus/BILD.BIN"});
    EXPECT_EQ(packed.status, 0) << packed.err;
    // Entries are stored under the bare file name, without aus/. On the second pass NEU.DAT
    // already exists, and pack succeeds without a force option.
    EXPECT_EQ(packed.out, "SUB01.TXT <- aus/SUB01.TXT\nBILD.BIN <- aus/BILD.BIN\n");
  }
  for (const char* quiet : {"-q", "--quiet"}) {
    SCOPED_TRACE(quiet);
    const ToolResult r = Zelmo({"verify", quiet, "GOLD.DAT"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "");
  }
  // A quiet build makes the same container and says nothing of it.
  for (const char* name : {"SUB01.TXT", "SUB02.TXT", "BILD.BIN"})
    PutGolden(std::string("sources/") + name, name);
  const std::vector<std::string_view> list = {"SUB01.TXT", "SUB02.TXT", "BILD.BIN"};
  ASSERT_TRUE(project::WriteScript(folder.Dos("BAU.SCT"), list, 1).ok());
  const ToolResult build = Zelmo({"build", "--quiet", "BAU.SCT"});
  EXPECT_EQ(build.status, 0) << build.err;
  EXPECT_EQ(build.out, "");
  EXPECT_EQ(build.err, "");
  // Only the bytes from 100 on are compared. If the build made a file shorter than that, substr
  // throws, which also fails the test.
  EXPECT_EQ(ReadBytes(folder / "BAU.DAT").substr(100), Golden("key/GOLD.DAT").substr(100))
      << "the same files as the golden container, under another container name";

  // The two options contradict each other, which is a wrong call and not a failed one: status 2
  // and the pointer to the help.
  const ToolResult both = Zelmo({"extract", "-v", "-q", "GOLD.DAT"});
  EXPECT_EQ(both.status, 2);
  EXPECT_EQ(both.err, "zelmo: extract: -v und -q schließen sich aus.\nHilfe: zelmo --help\n");
}

TEST_F(CliConventions, HelpVersionAndTheEndOfOptions) {
  const ToolResult help = Zelmo({"--help"});
  // The output of --help is the yardstick for the other two spellings.
  for (const std::vector<std::string>& same : {std::vector<std::string>{"-h"}, {"help"}}) {
    const ToolResult r = Zelmo(same);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, help.out);
  }
  const ToolResult helpHelp = Zelmo({"help", "help"});
  EXPECT_EQ(helpHelp.status, 0);
  // Only the first line is pinned down, so the rest of the help text can change without touching
  // this test.
  EXPECT_TRUE(helpHelp.out.starts_with("Aufruf: zelmo help [BEFEHL]\n")) << helpHelp.out;
  EXPECT_EQ(Zelmo({"extract", "-h"}).out, Zelmo({"help", "extract"}).out);
  for (const char* version : {"-V", "--version"}) {
    const ToolResult r = Zelmo({version});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, std::string("zelmo ") + ZELMO_VERSION + "\n");
  }
  // A file whose name starts with "-" after "--".
  folder.WriteFile("-X.TXT", "strich");
  // Without "--" the word is read as a row of short options, so the message names -X alone and not
  // the whole -X.TXT.
  const ToolResult refused = Zelmo({"pack", "A.DAT", "-X.TXT"});
  EXPECT_EQ(refused.status, 2);
  EXPECT_EQ(refused.err, "zelmo: unbekannte Option: -X\nHilfe: zelmo --help\n");
  const ToolResult packed = Zelmo({"pack", "A.DAT", "--", "-X.TXT"});
  EXPECT_EQ(packed.status, 0) << packed.err;
  // The entry is asked for in lower case and still found; "--" is needed here too, for the same
  // leading dash.
  EXPECT_EQ(Zelmo({"cat", "A.DAT", "--", "-x.txt"}).out, "strich");
}

TEST_F(CliConventions, WrongOptionsAreUsageErrors) {
  struct Case {
    std::vector<std::string> args;
    // The text between "zelmo: " and the help line; it also serves as the trace.
    std::string problem;
  };
  // A message starts with the command word where the option exists but does not fit that command,
  // as in "list: Option -f". An option that is unknown, ambiguous or wrong about its value is
  // reported without the command.
  const Case cases[] = {
      {{"list", "-f", "A.DAT"}, "list: Option -f gilt hier nicht."},
      {{"cat", "--plain", "A.DAT", "X"}, "cat: Option --plain gilt hier nicht."},
      {{"pack", "A.DAT", "B.TXT", "--force"}, "pack: Option --force gilt hier nicht."},
      {{"verify", "--directory=aus", "A.DAT"}, "verify: Option --directory gilt hier nicht."},
      {{"extract", "A.DAT", "-C"}, "-C ohne Ordner."},
      {{"extract", "A.DAT", "--directory"}, "--directory ohne Ordner."},
      {{"extract", "A.DAT", "--bunt"}, "unbekannte Option: --bunt"},
      {{"extract", "A.DAT", "-x"}, "unbekannte Option: -x"},
      // An abbreviation that fits several long options names them all, as GNU tools do.
      {{"extract", "A.DAT", "--for"},
       "Option --for ist mehrdeutig; Möglichkeiten: --force, --foreground"},
      {{"--ver", "list", "A.DAT"},
       "Option --ver ist mehrdeutig; Möglichkeiten: --verbose, --version"},
      {{"pack", "--plain=ja", "A.DAT", "B.TXT"}, "Option --plain nimmt keinen Wert: --plain=ja"},
      {{"verify", "--qu=1", "A.DAT"}, "Option --quiet nimmt keinen Wert: --qu=1"},
      {{"help", "list", "cat"}, "help nimmt einen Befehl."},
  };
  // A.DAT is never made. A missing file would give status 1, so status 2 shows that the call is
  // judged before any file is looked for.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.problem);
    const ToolResult r = Zelmo(c.args);
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "zelmo: " + c.problem + "\nHilfe: zelmo --help\n");
  }
}

// A container is a file the reader moves about in: standard input or output cannot be one.
// Nor is it a file to pack, which is stored under its name, or a script, which names its own
// folder: each is refused with its reason, not as a missing file called "-".
TEST_F(CliConventions, ADashIsNoContainerNoScriptAndNoFileToPack) {
  // Starts with the colon because each row puts its own command word in front: "list" + container.
  const std::string container =
      ": \"-\" geht nicht als CONTAINER: zelmo liest und schreibt ihn nur als Datei, in der es "
      "springen kann, nicht über die Standardein- oder -ausgabe.";
  const std::string script =
      ": \"-\" geht nicht als PROJEKT.SCT: das Skript nennt in DIR seinen eigenen Ordner; es ist "
      "eine Datei in diesem Ordner, nicht die Standardein- oder -ausgabe.";
  struct Case {
    std::vector<std::string> args;
    std::string problem;
  };
  // The dash is refused in second place as well, as in list A.DAT -, and before the missing A.DAT
  // is complained of.
  const Case cases[] = {
      {{"list", "-"}, "list" + container},
      {{"list", "A.DAT", "-"}, "list" + container},
      {{"cat", "-", "X.TXT"}, "cat" + container},
      {{"extract", "-"}, "extract" + container},
      {{"verify", "A.DAT", "-"}, "verify" + container},
      {{"pack", "-", "B"}, "pack" + container},
      {{"mount", "-", "ORDNER"}, "mount" + container},
      {{"pack", "A.DAT", "B.TXT", "-"},
       "pack: \"-\" geht nicht als DATEI: jede Datei wird unter ihrem Namen gespeichert, und "
       "die Standardeingabe hat keinen; sie erst in eine Datei mit einem 8.3-Namen schreiben "
       "(etwa cat > DATEN.TXT) und diese nennen. Eine Datei, die - heißt, als ./- nennen."},
      {{"add", "A.DAT", "-"},
       "add: \"-\" geht nicht als DATEI: jede Datei wird unter ihrem Namen gespeichert, und "
       "die Standardeingabe hat keinen; sie erst in eine Datei mit einem 8.3-Namen schreiben "
       "(etwa cat > DATEN.TXT) und diese nennen. Eine Datei, die - heißt, als ./- nennen."},
      {{"remove", "-", "X.TXT"}, "remove" + container},
      {{"script", "A.SCT", "-"},
       "script: \"-\" geht nicht als DATEI: das Skript nennt Dateien im Ordner des Skripts, die "
       "Standardeingabe ist keine. Eine Datei, die - heißt, als ./- nennen."},
      {{"build", "-"}, "build" + script},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.problem);
    const ToolResult r = Zelmo(c.args);
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err, "zelmo: " + c.problem + "\nHilfe: zelmo --help\n");
    // A refused call leaves no container, script or temporary file behind; the rows start from an
    // empty folder, so any entry is a fault of the run.
    EXPECT_TRUE(folder.Entries().empty());
  }
  // A file that is called "-" is packed by a path that names it.
  folder.WriteFile("-", "strich");
  // The entry is stored as "-", the last part of the path. The second operand of cat is the name
  // of an entry, where a dash is a name like any other.
  const ToolResult packed = Zelmo({"pack", "A.DAT", "./-"});
  EXPECT_EQ(packed.status, 0) << packed.err;
  EXPECT_EQ(Zelmo({"cat", "A.DAT", "-"}).out, "strich");
}

// Folders, FIFOs, devices and sockets where a file belongs: each named for what it is, and a
// FIFO is never opened, so nothing waits for a writer that never comes.
TEST_F(CliConventions, WhatStandsWhereAFileBelongs) {
  PutGolden("key/GOLD.DAT", "GOLD.DAT");
  PutGolden("sources/SUB01.TXT", "SUB01.TXT");
  folder.MakeDir("ORDNER");
  // The target of several refused pack calls below; its text shows whether one of them touched it.
  folder.WriteFile("OLD.DAT", "alter Container");
  ASSERT_EQ(::mkfifo((folder / "PIPE").c_str(), 0600), 0);
  const int sock = ::socket(AF_UNIX, SOCK_STREAM, 0);
  ASSERT_GE(sock, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  const std::string socketPath = (folder / "SOCK").string();
  // sun_path is an array of fixed size. The strict comparison keeps one byte for the NUL that
  // strcpy writes, so a scratch folder with too long a path fails here and does not overrun it.
  ASSERT_LT(socketPath.size(), sizeof address.sun_path);
  std::strcpy(address.sun_path, socketPath.c_str());
  // bind creates the socket file, and closing the descriptor does not remove it, so SOCK stays for
  // the table.
  ASSERT_EQ(::bind(sock, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  ::close(sock);

  struct Case {
    std::vector<std::string> args;
    // Everything after "zelmo: ", the newline included. No pointer to the help follows, since
    // these calls are well formed.
    std::string err;
  };
  const std::string noFile = ", keine gewöhnliche Datei; gelesen werden nur gewöhnliche Dateien.\n";
  // Both sides are covered: things that cannot be read as a container, script or file to pack, and
  // places where a container cannot be written. /dev/zero would never come to an end if it were
  // read.
  const Case cases[] = {
      {{"list", "ORDNER"}, "ORDNER ist ein Ordner, kein Container.\n"},
      {{"cat", "PIPE", "#1"}, "PIPE ist eine Pipe" + noFile},
      {{"verify", "PIPE"}, "PIPE ist eine Pipe" + noFile},
      {{"extract", "/dev/null"}, "/dev/null ist ein Gerät" + noFile},
      {{"list", "SOCK"}, "SOCK ist ein Socket" + noFile},
      {{"pack", "OLD.DAT", "SUB01.TXT", "ORDNER"},
       "ORDNER ist ein Ordner; pack nimmt Dateien (alle Dateien darin etwa mit ORDNER/*).\n"},
      {{"pack", "OLD.DAT", "PIPE"}, "PIPE ist eine Pipe" + noFile},
      {{"pack", "OLD.DAT", "/dev/zero"}, "/dev/zero ist ein Gerät" + noFile},
      {{"pack", "ORDNER", "SUB01.TXT"},
       "ORDNER ist ein Ordner; der Container braucht einen Dateinamen (etwa ORDNER/NAME.DAT).\n"},
      {{"pack", "PIPE", "SUB01.TXT"},
       "PIPE ist eine Pipe, keine gewöhnliche Datei; ein Container wird nur als "
       "gewöhnliche Datei geschrieben.\n"},
      {{"pack", "nichda/tiefer/NEU.DAT", "SUB01.TXT"},
       "Fehler Nr. 3 : Pfad nichda/ nicht gefunden.\n"},
      {{"pack", "SUB01.TXT/NEU.DAT", "SUB01.TXT"},
       "Fehler Nr. 3 : Pfad SUB01.TXT/ nicht gefunden. (SUB01.TXT ist eine Datei, kein Ordner)\n"},
      {{"extract", "GOLD.DAT", "-C", "SUB01.TXT"}, "SUB01.TXT ist eine Datei, kein Ordner.\n"},
      {{"build", "ORDNER"}, "ORDNER ist ein Ordner, kein Skript.\n"},
      {{"build", "PIPE"}, "PIPE ist eine Pipe" + noFile},
  };
  // Taken once everything is set up. As each row must leave this list as it was, the rows do not
  // depend on their order.
  const std::vector<std::string> before = folder.Entries();
  for (const Case& c : cases) {
    std::string shown;
    for (const std::string& a : c.args) shown += a + " ";
    SCOPED_TRACE(shown);
    const ToolResult r = Zelmo(c.args);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "zelmo: " + c.err);
    EXPECT_EQ(folder.ReadFile("OLD.DAT"), "alter Container");
    EXPECT_EQ(folder.Entries(), before);
  }
}

// Output that cannot be written is a failure with a message, never a success.
TEST_F(CliConventions, AFullStandardOutputFailsTheCommand) {
  PutGolden("key/GOLD.DAT", "GOLD.DAT");
  // Long and short outputs. Buffered text may meet the full device only when it is flushed at the
  // end, so a single line like that of --version also tests that the last flush is checked.
  // extract is the one row that writes files, and the comparison after the loop rests on it.
  const std::vector<std::vector<std::string>> cases = {
      {"list", "GOLD.DAT"},
      {"verify", "GOLD.DAT"},
      {"--help"},
      {"help", "pack"},
      {"cat", "GOLD.DAT", "#1"},
      {"--version"},
      {"extract", "-v", "GOLD.DAT", "-fC", "."},
  };
  for (const auto& args : cases) {
    SCOPED_TRACE(args[0]);
    const ToolResult r = ZelmoToFullDevice(args);
    // The same status and line for every command, --help and --version included.
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "zelmo: Standardausgabe nicht geschrieben: kein Platz mehr auf dem Gerät\n");
  }
  // What fails only in its output is still done.
  EXPECT_EQ(folder.ReadFile("SUB01.TXT"), Golden("sources/SUB01.TXT"));
}

}  // namespace
}  // namespace cli
