/*
 * Runs DOS command lines through dos::RunCommandInterpreter and checks three things: the return
 * code, the text handed to the output callback, and the files left in a scratch folder. One
 * fixture unsets COMSPEC, so the built-in DEL and COPY answer with German DOS messages in code
 * page 437. The other points COMSPEC at a real program or a bad path. The return code speaks only
 * for the start: a refused DEL or COPY still gives 0, while an interpreter that cannot be started
 * gives a DOS error code.
 */
#include "dos/command_interpreter.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "dos/cp437.h"
#include "support/files/scratch_folder.h"

using namespace dos::literals;

namespace {

// The environment variable for one test, restored afterwards.
class ScopedEnv {
 public:
  // Keeps the name as a bare pointer, so the caller's string must outlive the object; the string
  // literals used here do. A null value unsets the variable instead of setting it.
  ScopedEnv(const char* name, const char* value) : name_(name) {
    // The old value is copied before the change below, because setenv and unsetenv may invalidate
    // the pointer getenv returned.
    if (const char* old = std::getenv(name)) old_ = old, had_ = true;
    if (value)
      ::setenv(name, value, 1);
    else
      ::unsetenv(name);
  }
  ~ScopedEnv() {
    if (had_)
      ::setenv(name_, old_.c_str(), 1);
    else
      ::unsetenv(name_);
  }
  // A copy would restore the variable a second time, possibly after someone else had changed it.
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  const char* name_;
  std::string old_;
  // Tells a variable that was unset from one that was set to an empty text; old_ is empty in both
  // cases.
  bool had_ = false;
};

class DosInterpreter : public ::testing::Test {
 protected:
  // Runs through the entry point a build uses, with the built-in interpreter.
  int Run(const std::string& arguments) {
    // The callback appends, since output may come in several pieces, so text from the previous
    // command has to go first.
    output_.clear();
    return dos::RunCommandInterpreter(arguments,
                                      [this](std::string_view bytes) { output_ += bytes; });
  }
  test_support::ScratchFolder dir_{test_support::kEnter};
  // Stays unset for the whole test; a COMSPEC from the surrounding environment would otherwise
  // start that program instead of the built-in commands.
  ScopedEnv noComspec_{"COMSPEC", nullptr};
  std::string output_;
};

TEST_F(DosInterpreter, DeleteRemovesOrSaysWhy) {
  dir_.WriteFile("target.dat", "x");
  dir_.WriteFile("ro.dat", "x");
  dir_.MakeReadOnly("ro.dat");
  struct Case {
    std::string arguments;
    std::string output;
  };
  // The order matters: the first DEL removes target.dat, so the same command right after it must
  // report the file as missing. Messages show names in capitals even when typed small, as with
  // ro.dat.
  const Case cases[] = {
      {"/C DEL TARGET.DAT", ""},
      {"/C DEL TARGET.DAT", "Datei nicht gefunden - TARGET.DAT\r\n"},
      {"/c del ro.dat", "Zugriff verweigert - RO.DAT\r\n"},
      {"/C DEL NODIR\\X.DAT", "Pfad nicht gefunden - NODIR\\X.DAT\r\n"},
      {"/C DEL D:\\X.DAT", std::string("Ungültige Laufwerksangabe\r\n"_cp437)},
      {"/C DEL", "Erforderlicher Parameter fehlt\r\n"},
      {"/C DEL A B", "Zu viele Parameter - B\r\n"},
      {"/C DEL /P RO.DAT", std::string("Ungültiger Schalter - /P\r\n"_cp437)},
      {"/C DIR", "Befehl oder Dateiname nicht gefunden\r\n"},
      {"", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Run(c.arguments), 0) << c.arguments;
    EXPECT_EQ(output_, c.output) << c.arguments;
  }
  EXPECT_FALSE(dir_.Exists("target.dat"));
  EXPECT_TRUE(dir_.Exists("ro.dat"));
}

TEST_F(DosInterpreter, DeleteWithWildcards) {
  for (const char* name : {"a.tmp", "b.tmp", "keep.txt", "c.tmp"}) dir_.WriteFile(name, "x");
  EXPECT_EQ(Run("/C DEL *.TMP"), 0);
  EXPECT_EQ(output_, "");
  EXPECT_FALSE(dir_.Exists("a.tmp"));
  EXPECT_FALSE(dir_.Exists("c.tmp"));
  EXPECT_TRUE(dir_.Exists("keep.txt"));
  // The first run took all three .tmp files, so the same pattern now matches nothing and the
  // message names the pattern itself.
  EXPECT_EQ(Run("/C DEL *.TMP"), 0);
  EXPECT_EQ(output_, "Datei nicht gefunden - *.TMP\r\n");
  // Everything would need a yes nobody can type here.
  EXPECT_EQ(Run("/C DEL *.*"), 0);
  EXPECT_EQ(output_,
            "Alle Dateien im Verzeichnis werden gelöscht!\r\nSind Sie sicher (J/N)?N\r\n"_cp437);
  EXPECT_TRUE(dir_.Exists("keep.txt"));
}

TEST_F(DosInterpreter, BuildSequenceJoinsFilesByteForByte) {
  // Binary content with end-of-text marks and line ends: /B must keep every byte.
  const std::string mainHead(50, '\x1A');
  // Each part has its own fill byte, so a lost, doubled or swapped part shows up in the final
  // comparison.
  const std::string foll1 = std::string(50, '\x01'), foll2 = std::string(50, '\x02');
  const std::string sub1 = std::string(50, '\x11'), sub2 = std::string(50, '\x12');
  // The second text starts with a zero byte, so its length of 4 is given; without it the string
  // would end at that zero and be empty.
  const std::string file1 = "line\r\n\x1A tail", file2 = std::string("\0\xFF\r\n", 4);
  dir_.WriteFile("MAINHead.001", mainHead);
  dir_.WriteFile("MAINFoll.001", foll1);
  dir_.WriteFile("MAINFoll.002", foll2);
  dir_.WriteFile("SUBHead.001", sub1);
  dir_.WriteFile("SUBHead.002", sub2);
  dir_.WriteFile("sub01.txt", file1);
  dir_.WriteFile("SUB02.TXT", file2);
  // Must exist beforehand, as the first DEL is expected to print nothing.
  dir_.WriteFile("EXAMP001.DAT", "stale container from an earlier build");
  const char* commands[] = {
      "/C DEL EXAMP001.DAT",
      "/C COPY /B MAINHEAD.001 EXAMP001.DAT",
      "/C COPY /B EXAMP001.DAT+ MAINFOLL.001 EXAMP001.DAT",
      "/C COPY /B EXAMP001.DAT+ MAINFOLL.002 EXAMP001.DAT",
      "/C COPY /B EXAMP001.DAT+ SUBHead.001 EXAMP001.DAT",
      "/C COPY /B EXAMP001.DAT+SUB01.TXT EXAMP001.DAT",
      "/C COPY /B EXAMP001.DAT+ SUBHead.002 EXAMP001.DAT",
      "/C COPY /B EXAMP001.DAT+SUB02.TXT EXAMP001.DAT",
  };
  struct stat first {};
  for (const char* command : commands) {
    EXPECT_EQ(Run(command), 0) << command;
    // Joining two sources still reports one file, because the count is of targets written.
    EXPECT_EQ(output_, std::string(command).find("COPY") != std::string::npos
                           ? "        1 Datei(en) kopiert\r\n"
                           : "")
        << command;
    // The search is case-sensitive and matches just the first COPY, the one that creates the
    // container. Its inode is noted there, before the appends; building a new file and renaming it
    // over the old one would change the inode.
    if (std::string(command).find("MAINHEAD") != std::string::npos)
      ::stat(dir_.Host("EXAMP001.DAT").c_str(), &first);
  }
  // The parts stand in command order, so file1 lies between the two sub heads: 5 * 50 + 12 + 4 =
  // 266 bytes.
  EXPECT_EQ(dir_.ReadFile("EXAMP001.DAT"), mainHead + foll1 + foll2 + sub1 + file1 + sub2 + file2);
  struct stat last {};
  ::stat(dir_.Host("EXAMP001.DAT").c_str(), &last);
  EXPECT_EQ(first.st_ino, last.st_ino);  // appended in place, never rewritten
  // A first build: the DEL finds nothing, says so, and still counts as started.
  EXPECT_EQ(Run("/C DEL EXAMP002.DAT"), 0);
  EXPECT_EQ(output_, "Datei nicht gefunden - EXAMP002.DAT\r\n");
}

TEST_F(DosInterpreter, CopyForms) {
  // The literal is split because a hex escape takes every hex digit that follows, and the "af" of
  // "after" would be swallowed. The length is 2 + 1 + 5 = 8.
  dir_.WriteFile("a.txt", std::string("Aa\x1A"
                                      "after",
                                      8));
  dir_.WriteFile("b.txt", "Bb");
  dir_.WriteFile("ro.txt", "ro");
  dir_.MakeReadOnly("ro.txt");
  dir_.MakeDir("sub");
  struct Case {
    const char* arguments;
    const char* target;  // host name of the result below the temp dir
    std::string content;
    std::string output;
  };
  const std::string ok = "        1 Datei(en) kopiert\r\n";
  const std::string none = "        0 Datei(en) kopiert\r\n";
  // Later rows depend on earlier ones. "?.TXT" matches one-letter names, so it joins a.txt and
  // b.txt but not TEXT.TXT or the other results already written. The last row appends to b.txt
  // itself and so must stay last. In text mode each source ends at its 0x1A and a single mark
  // closes the result: "Aa" + "Bb" + 0x1A. A plain copy of one file keeps all 8 bytes.
  const Case cases[] = {
      {"/C COPY /B a.txt + b.txt new.bin", "NEW.BIN",
       std::string("Aa\x1A"
                   "afterBb",
                   10),
       ok},
      {"/C COPY a.txt+b.txt text.txt", "TEXT.TXT", "AaBb\x1A", ok},  // joining is text by default
      {"/C COPY /A A.TXT ascii.txt", "ASCII.TXT", "Aa\x1A", ok},
      {"/C COPY A.TXT single.txt", "SINGLE.TXT",
       std::string("Aa\x1A"
                   "after",
                   8),
       ok},
      {"/C COPY /B A.TXT SUB", "sub/A.TXT",
       std::string("Aa\x1A"
                   "after",
                   8),
       ok},
      {"/C COPY /B A.TXT SUB\\", "sub/A.TXT",
       std::string("Aa\x1A"
                   "after",
                   8),
       ok},
      {"/C COPY /B ?.TXT all.bin", "ALL.BIN",
       std::string("Aa\x1A"
                   "afterBb",
                   10),
       ok},
      {"/C COPY /B a.txt+missing.txt+b.txt part.bin", "PART.BIN",
       std::string("Aa\x1A"
                   "afterBb",
                   10),
       "Datei nicht gefunden - MISSING.TXT\r\n" + ok},
      {"/C COPY /B B.TXT+ A.TXT", "b.txt",
       std::string("BbAa\x1A"
                   "after",
                   10),
       ok},  // no target: the first
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Run(c.arguments), 0) << c.arguments;
    EXPECT_EQ(output_, c.output) << c.arguments;
    // New files get capital host names, while the existing b.txt keeps its small one.
    EXPECT_EQ(dir_.ReadFile(c.target), c.content) << c.arguments;
  }
  struct Refusal {
    const char* arguments;
    std::string output;
  };
  // A copy that fails on a file still ends with the count line, at 0; a wrong command line gets
  // its message alone.
  const Refusal refusals[] = {
      {"/C COPY /B MISSING.TXT X.TXT", "Datei nicht gefunden - MISSING.TXT\r\n" + none},
      {"/C COPY /B A.TXT A.TXT", "Datei kann nicht auf sich selbst kopiert werden\r\n" + none},
      {"/C COPY /B A.TXT ro.txt", "Zugriff verweigert - RO.TXT\r\n" + none},
      {"/C COPY /B A.TXT NODIR\\X.TXT", "Pfad nicht gefunden - NODIR\\X.TXT\r\n" + none},
      {"/C COPY /B A.TXT E:\\X.TXT", std::string("Ungültige Laufwerksangabe\r\n"_cp437) + none},
      {"/C COPY /B", "Erforderlicher Parameter fehlt\r\n"},
      {"/C COPY A B C", "Zu viele Parameter - C\r\n"},
      {"/C COPY /Z A B", std::string("Ungültiger Schalter - /Z\r\n"_cp437)},
  };
  for (const Refusal& r : refusals) {
    EXPECT_EQ(Run(r.arguments), 0) << r.arguments;
    EXPECT_EQ(output_, r.output) << r.arguments;
  }
  EXPECT_EQ(dir_.ReadFile("ro.txt"), "ro");
  // A missing source must not leave an empty target behind.
  EXPECT_FALSE(dir_.Exists("X.TXT"));
}

TEST_F(DosInterpreter, TextAppendInPlaceGoesOnAtTheEndMark) {
  dir_.WriteFile("t.txt", std::string("one\x1A"
                                      "junk",
                                      8));
  dir_.WriteFile("x.txt", "two");
  // T.TXT is both first source and target. Its text ends at offset 3, so "two" overwrites the mark
  // and "junk", and a new mark ends the file at 7 bytes.
  EXPECT_EQ(Run("/C COPY /A T.TXT+X.TXT T.TXT"), 0);
  EXPECT_EQ(dir_.ReadFile("t.txt"), "onetwo\x1A");
}

TEST_F(DosInterpreter, TargetNamedAmongLaterSourcesLosesItsContent) {
  dir_.WriteFile("a.txt", "A");
  dir_.WriteFile("b.txt", "B");
  // B.TXT is the target and also the second source, so its old content is gone when its turn
  // comes; the result is "A", not "AB".
  EXPECT_EQ(Run("/C COPY /B A.TXT+B.TXT B.TXT"), 0);
  EXPECT_EQ(output_,
            "Inhalt der Zieldatei vor dem Kopieren verloren\r\n        1 Datei(en) kopiert\r\n");
  EXPECT_EQ(dir_.ReadFile("b.txt"), "A");
}

class DosComspec : public ::testing::Test {
 protected:
  int Run(const char* comspec, const std::string& arguments) {
    // Lives until Run returns, so COMSPEC holds during the call and the former value is back
    // before the next one.
    ScopedEnv env("COMSPEC", comspec);
    output_.clear();
    return dos::RunCommandInterpreter(arguments,
                                      [this](std::string_view bytes) { output_ += bytes; });
  }
  test_support::ScratchFolder dir_{test_support::kEnter};
  std::string output_;
};

TEST_F(DosComspec, StartFailuresGiveDosCodes) {
  dir_.WriteFile("plain.txt", "not a program");
  dir_.MakeDir("folder");
  struct Case {
    std::string comspec;
    int code;
  };
  // 2 stands for a missing file, 3 for a missing folder on the way, 5 for something that exists
  // but cannot be run. Host paths and DOS paths are both accepted.
  const Case cases[] = {
      {dir_.Host("nothing-here"), 2},
      {dir_.Dos() + "\\NOTHING.EXE", 2},
      {dir_.Dos() + "\\NODIR\\COMMAND.COM", 3},
      {dir_.Host("plain.txt"), 5},
      {dir_.Host("folder"), 5},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Run(c.comspec.c_str(), "/C DEL X"), c.code) << c.comspec;
    EXPECT_EQ(output_, "") << c.comspec;
  }
}

TEST_F(DosComspec, ProgramOutputReachesTheSinkWithoutAShell) {
  EXPECT_EQ(Run("/bin/echo", "/C DEL a;touch  INJECTED $(id)"), 0);
  // The doubled space comes back single because echo joins separate arguments with one space each.
  // A shell would have ended the command at the semicolon and replaced $(id).
  EXPECT_EQ(output_, "/C DEL a;touch INJECTED $(id)\n");
  EXPECT_FALSE(dir_.Exists("INJECTED"));
  // A DOS path names the program too.
  EXPECT_EQ(Run("C:\\BIN\\ECHO", "/C COPY /B A+B C"), 0);
  EXPECT_EQ(output_, "/C COPY /B A+B C\n");
  // Standard error is captured, and a failing program still counts as started.
  EXPECT_EQ(Run("/bin/ls", "/nonexistent-zelmo-path"), 0);
  // Only the path is looked for, as the wording of the message from ls differs between systems.
  EXPECT_NE(output_.find("nonexistent-zelmo-path"), std::string::npos) << output_;
}

TEST_F(DosComspec, Utf8OutputBecomesCodePage437) {
  // LC_ALL overrides LANG and LC_CTYPE, so the result does not depend on the locale of the test
  // run.
  ScopedEnv locale("LC_ALL", "C.UTF-8");
  // The argument goes in as code page 437 bytes and echo returns what it was given, so the
  // expected text has to survive the whole way there and back.
  EXPECT_EQ(Run("/bin/echo", dos::Utf8ToCp437("Grüße ▒")), 0);
  EXPECT_EQ(output_, "Grüße ▒\n"_cp437);
}

}  // namespace
