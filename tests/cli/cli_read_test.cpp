// The tool's reading commands as a user runs them: list, cat, extract and verify on the golden
// containers and on crafted ones, the usage errors and the help.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "support/cli/cli_test_support.h"

namespace cli {

using namespace test_support;
namespace {

namespace fs = std::filesystem;

// The offsets follow from a layout of 50-byte blocks: the main header and three directory entries
// take 4 * 50 = 200 bytes, so the first file header is at 200, the next at 200 + 50 + 47 = 297 and
// the third at 297 + 50 + 0 = 347. The sizes add up to 47 + 0 + 14 = 61. Both forms are held to
// this one text, so the offsets do not count the extra 50 bytes of the key header.
const std::string kGoldList =
    "  Nr.  Name               Größe      Offset\n"
    "    1  SUB01.TXT             47         200\n"
    "    2  SUB02.TXT              0         297\n"
    "    3  BILD.BIN              14         347\n"
    "3 Dateien, 61 Bytes\n";

// One container in its two forms, with the same three files inside. Tests loop over both so that a
// command cannot come to treat them differently.
const char* const kForms[] = {"key/GOLD.DAT", "plain/GOLD.DAT"};

using CliRead = CliTest;

// Each form is put under the same name in turn, so the two runs differ in nothing but the bytes of
// the container.
TEST_F(CliRead, ListShowsTheGoldenContainersInBothForms) {
  for (const char* form : kForms) {
    SCOPED_TRACE(form);
    PutGolden(form, "GOLD.DAT");
    const ToolResult r = Zelmo({"list", "GOLD.DAT"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, kGoldList);
    EXPECT_EQ(r.err, "");
  }
}

// Without a UTF-8 locale the tool speaks ASCII: what it cannot show is "?", never a raw byte.
TEST_F(CliRead, ListSpeaksAsciiWhereTheLocaleIsNotUtf8) {
  PutGolden("key/GOLD.DAT", "GOLD.DAT");
  std::string ascii = kGoldList;
  // In UTF-8 "Größe" is 7 bytes but 5 characters, and size() counts the bytes. The replacement has
  // 5, one "?" per character and not per byte; the padding around it stays as it is, so the
  // columns line up in both locales.
  ascii.replace(ascii.find("Größe"), std::string("Größe").size(), "Gr??e");
  for (const char* locale : {"C", "POSIX"}) {
    SCOPED_TRACE(locale);
    // LC_ALL outranks LANG and the single LC_ variables, so setting it settles the locale whatever
    // else is in the environment.
    const ToolResult r = Zelmo({"list", "GOLD.DAT"},
                               {std::string("LANG=") + locale, std::string("LC_ALL=") + locale});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, ascii);
  }
}

// The output is compared with the source files that belong to the golden containers. SUB02.TXT has
// 0 bytes, so its case demands empty output together with status 0 and a silent standard error: an
// empty entry is a success, not a missing one.
TEST_F(CliRead, CatWritesExactlyThePackedBytes) {
  struct Case {
    const char* asked;
    const char* source;
  };
  // Exact names and names in another case, as the API looks them up.
  const Case cases[] = {{"SUB01.TXT", "SUB01.TXT"},
                        {"sub01.txt", "SUB01.TXT"},
                        {"SUB02.TXT", "SUB02.TXT"},
                        {"Bild.Bin", "BILD.BIN"}};
  for (const char* form : kForms) {
    PutGolden(form, "GOLD.DAT");
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(form) + " " + c.asked);
      const ToolResult r = Zelmo({"cat", "GOLD.DAT", c.asked});
      EXPECT_EQ(r.status, 0);
      EXPECT_EQ(r.out, Golden(std::string("sources/") + c.source));
      EXPECT_EQ(r.err, "");
    }
  }
}

// Several containers are listed one after the other under their names, as ls lists folders;
// one that cannot be opened is named and the rest are still shown.
TEST_F(CliRead, ListAndVerifyTakeSeveralContainers) {
  PutGolden("key/GOLD.DAT", "GOLD.DAT");
  PutGolden("plain/GOLD.DAT", "PLAIN.DAT");
  const ToolResult both = Zelmo({"list", "GOLD.DAT", "PLAIN.DAT"});
  EXPECT_EQ(both.status, 0) << both.err;
  // With several containers each list gets a heading and a blank line stands between two lists. A
  // single container is listed without a heading, as the tests above expect of kGoldList alone.
  EXPECT_EQ(both.out, "GOLD.DAT:\n" + kGoldList + "\nPLAIN.DAT:\n" + kGoldList);
  const ToolResult oneMissing = Zelmo({"list", "FEHLT.DAT", "GOLD.DAT"});
  EXPECT_EQ(oneMissing.status, 1);
  // The heading depends on how many containers were asked for, not on how many could be opened:
  // one list is left here and it still has its name. No blank line precedes it, although it was
  // the second argument.
  EXPECT_EQ(oneMissing.out, "GOLD.DAT:\n" + kGoldList);
  EXPECT_EQ(oneMissing.err, "zelmo: Fehler Nr. 2 : Datei FEHLT.DAT nicht gefunden.\n");

  const ToolResult sound = Zelmo({"verify", "GOLD.DAT", "PLAIN.DAT"});
  EXPECT_EQ(sound.status, 0) << sound.err;
  EXPECT_EQ(sound.out,
            "intakt: GOLD.DAT (KEY-Form, 3 Dateien)\nintakt: PLAIN.DAT (unverschlüsselt, 3 "
            "Dateien)\n");
  // Every finding names its container when there are several.
  Bytes cut = Golden("plain/GOLD.DAT");
  // One byte less makes 410 where the main header says 411, which is enough for verify to find the
  // container incomplete.
  cut.pop_back();
  WriteBytes(folder / "KAPUTT.DAT", cut);
  const ToolResult mixed = Zelmo({"verify", "GOLD.DAT", "KAPUTT.DAT", "FEHLT.DAT"});
  EXPECT_EQ(mixed.status, 1);
  // An ASSERT, because the loop below starts behind the first newline and takes every later line
  // for a finding about KAPUTT.DAT.
  ASSERT_TRUE(mixed.out.starts_with("intakt: GOLD.DAT (KEY-Form, 3 Dateien)\nKAPUTT.DAT: "))
      << mixed.out;
  std::size_t findings = 0;
  // Walks line by line: at is the start of a line, and each step moves it behind the next newline
  // until it reaches the end of the output. The 12 in the comparison is the length of "KAPUTT.DAT:
  // ".
  for (std::size_t at = mixed.out.find('\n') + 1; at < mixed.out.size();
       at = mixed.out.find('\n', at) + 1, ++findings)
    EXPECT_EQ(mixed.out.compare(at, 12, "KAPUTT.DAT: "), 0) << mixed.out.substr(at);
  EXPECT_GE(findings, 1u);
  EXPECT_TRUE(
      mixed.err.ends_with("KAPUTT.DAT ist unvollständig.\n"
                          "zelmo: Fehler Nr. 2 : Datei FEHLT.DAT nicht gefunden.\n"))
      << mixed.err;
  // Exactly one line for each of the two bad containers; the intact one adds nothing to standard
  // error.
  EXPECT_EQ(std::count(mixed.err.begin(), mixed.err.end(), '\n'), 2) << mixed.err;
}

// cat writes the named entries one after the other, as cat writes files; a name the container
// lacks is reported, the others are still written, and the status says it.
TEST_F(CliRead, CatWritesSeveralNamesInTheirOrder) {
  PutGolden("key/GOLD.DAT", "GOLD.DAT");
  // The third entry is asked for twice, by name and by number, and has to be written twice: cat
  // follows the arguments one by one. Extract differs, as it writes an entry named twice just
  // once.
  const ToolResult r = Zelmo({"cat", "GOLD.DAT", "BILD.BIN", "sub01.txt", "#3"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out,
            Golden("sources/BILD.BIN") + Golden("sources/SUB01.TXT") + Golden("sources/BILD.BIN"));
  // The unknown name stands in the middle, so the entry after it shows that cat goes on after the
  // error.
  const ToolResult missing = Zelmo({"cat", "GOLD.DAT", "SUB01.TXT", "NOPE.TXT", "#3"});
  EXPECT_EQ(missing.status, 1);
  EXPECT_EQ(missing.out, Golden("sources/SUB01.TXT") + Golden("sources/BILD.BIN"));
  EXPECT_EQ(missing.err,
            "zelmo: Fehler Nr. 204 : Datei NOPE.TXT ist nicht im Container. (GOLD.DAT)\n");
}

// As tar does: what the container has is written, what it lacks is named, and the run fails.
TEST_F(CliRead, ExtractWritesWhatExistsAndNamesWhatNot) {
  PutGolden("key/GOLD.DAT", "GOLD.DAT");
  folder.MakeDir("aus");
  // The two bad requests stand around the good one, one an unknown name and the other a number
  // beyond the three entries. Both are reported in the order typed, and -v reports the one file
  // that was written on standard output.
  const ToolResult r =
      Zelmo({"extract", "-v", "GOLD.DAT", "NOPE.TXT", "SUB01.TXT", "#9", "-C", "aus"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "SUB01.TXT -> aus/SUB01.TXT\n");
  EXPECT_EQ(r.err,
            "zelmo: Fehler Nr. 204 : Datei NOPE.TXT ist nicht im Container. (GOLD.DAT)\n"
            "zelmo: Eintrag #9 gibt es nicht in GOLD.DAT (Nummern 1 bis 3).\n");
  EXPECT_EQ(fs::directory_iterator(folder / "aus")->path().filename(), "SUB01.TXT");
  // A count of one also makes the check above independent of the order in which directory_iterator
  // returns entries, which is unspecified, and shows that no temporary file stays behind.
  EXPECT_EQ(std::distance(fs::directory_iterator(folder / "aus"), fs::directory_iterator()), 1);
  EXPECT_EQ(ReadBytes(folder / "aus" / "SUB01.TXT"), Golden("sources/SUB01.TXT"));
  // Names that are all missing write nothing: they do not stand for "all".
  folder.MakeDir("leer");
  const ToolResult none = Zelmo({"extract", "GOLD.DAT", "NOPE.TXT", "-C", "leer"});
  EXPECT_EQ(none.status, 1);
  EXPECT_TRUE(fs::is_empty(folder / "leer"));
}

TEST_F(CliRead, FailuresNameTheFileOnStandardError) {
  PutGolden("key/GOLD.DAT", "GOLD.DAT");
  // The text is longer than the 50 bytes of a main header, so it is refused for its content (200)
  // and not for being too short to read.
  WriteBytes(folder / "NODAT.DAT",
             "kein Container, nur Text, aber lang genug für einen Kopf von fünfzig Bytes");
  folder.MakeDir("texte");
  // The same bytes in a subfolder and in lower case: the message has to repeat the path as it was
  // typed.
  WriteBytes(folder / "texte" / "nodat.dat", ReadBytes(folder / "NODAT.DAT"));
  struct Case {
    std::vector<std::string> args;
    std::string err;
  };
  // Every row fails with status 1, empty standard output and one message. Where a path has several
  // missing parts the first one is named: weg/unten reports weg/. A file used as a folder gets the
  // same number 3 with an explanation added. A number out of range and a name that no entry could
  // hold have messages of their own, without an error number.
  const Case cases[] = {
      {{"list", "FEHLT.DAT"}, "Fehler Nr. 2 : Datei FEHLT.DAT nicht gefunden.\n"},
      {{"cat", "fehlt.dat", "SUB01.TXT"}, "Fehler Nr. 2 : Datei fehlt.dat nicht gefunden.\n"},
      {{"extract", "FEHLT.DAT"}, "Fehler Nr. 2 : Datei FEHLT.DAT nicht gefunden.\n"},
      {{"verify", "FEHLT.DAT"}, "Fehler Nr. 2 : Datei FEHLT.DAT nicht gefunden.\n"},
      {{"list", "NODAT.DAT"}, "Fehler Nr. 200 : Datei NODAT.DAT hat nicht das DAT-Format.\n"},
      {{"list", "texte/nodat.dat"},
       "Fehler Nr. 200 : Datei texte/nodat.dat hat nicht das DAT-Format.\n"},
      {{"cat", "GOLD.DAT", "NOPE.TXT"},
       "Fehler Nr. 204 : Datei NOPE.TXT ist nicht im Container. (GOLD.DAT)\n"},
      {{"extract", "GOLD.DAT", "NOPE.TXT"},
       "Fehler Nr. 204 : Datei NOPE.TXT ist nicht im Container. (GOLD.DAT)\n"},
      {{"extract", "GOLD.DAT", "-C", "weg"}, "Fehler Nr. 3 : Pfad weg/ nicht gefunden.\n"},
      {{"extract", "GOLD.DAT", "-C", "weg/unten"}, "Fehler Nr. 3 : Pfad weg/ nicht gefunden.\n"},
      {{"cat", "nichda/GOLD.DAT", "#1"}, "Fehler Nr. 3 : Pfad nichda/ nicht gefunden.\n"},
      {{"cat", "GOLD.DAT/X.DAT", "#1"},
       "Fehler Nr. 3 : Pfad GOLD.DAT/ nicht gefunden. (GOLD.DAT ist eine Datei, kein Ordner)\n"},
      {{"cat", "GOLD.DAT", "#4"}, "Eintrag #4 gibt es nicht in GOLD.DAT (Nummern 1 bis 3).\n"},
      {{"cat", "GOLD.DAT", "EURO€.TXT"},
       "Name EURO€.TXT hat ein Zeichen, das kein gespeicherter Name enthalten kann; nicht in "
       "GOLD.DAT.\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args[0] + " " + c.args[1]);
    // Taken anew for each case, so that a file or folder left behind is blamed on the command that
    // made it. A -C folder that does not exist must not be created either.
    const std::vector<std::string> before = folder.Entries();
    const ToolResult r = Zelmo(c.args);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "zelmo: " + c.err);
    EXPECT_EQ(folder.Entries(), before) << "a failed command wrote nothing";
  }
}

TEST_F(CliRead, ExtractWritesEveryOrEachNamedFile) {
  struct Case {
    // Empty stands for no names on the command line, which extracts every entry.
    std::vector<std::string> names;
    std::vector<std::string> written;
  };
  // In the last row BILD.BIN and bild.bin mean the same entry. It is written once, and the repeat
  // must not run into the file just written: without --force that would be reported as an existing
  // file, but the test expects status 0 and no message.
  const Case cases[] = {
      {{}, {"BILD.BIN", "SUB01.TXT", "SUB02.TXT"}},
      {{"sub02.txt"}, {"SUB02.TXT"}},
      {{"BILD.BIN", "SUB01.TXT", "bild.bin"}, {"BILD.BIN", "SUB01.TXT"}},
  };
  for (const char* form : kForms) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(form) + ", " + std::to_string(c.names.size()) + " names");
      // A fresh folder for each case, since files extracted by the case before would be in the way
      // without --force.
      ScratchFolder here;
      WriteBytes(here / "GOLD.DAT", Golden(form));
      std::vector<std::string> args = {"extract", "GOLD.DAT"};
      args.insert(args.end(), c.names.begin(), c.names.end());
      const ToolResult r = Zelmo(args, {}, here.Path());
      EXPECT_EQ(r.status, 0) << r.err;
      EXPECT_EQ(r.err, "");
      std::vector<std::string> expected = c.written;
      expected.push_back("GOLD.DAT");
      // GOLD.DAT was added at the end but belongs between BILD.BIN and SUB01.TXT; the list has to
      // be in sorted order to match Entries().
      std::sort(expected.begin(), expected.end());
      EXPECT_EQ(here.Entries(), expected) << "no temporary file is left";
      for (const std::string& name : c.written)
        EXPECT_EQ(here.ReadFile(name), Golden("sources/" + name)) << name;
    }
  }
}

TEST_F(CliRead, ExtractReplacesNothingWithoutForce) {
  PutGolden("key/GOLD.DAT", "GOLD.DAT");
  folder.WriteFile("SUB01.TXT", "alt");
  const ToolResult kept = Zelmo({"extract", "GOLD.DAT"});
  // A single file in the way makes the whole run end with status 1, although the other two are
  // extracted.
  EXPECT_EQ(kept.status, 1);
  EXPECT_EQ(
      kept.err,
      "zelmo: Datei SUB01.TXT besteht bereits und wird nicht ersetzt (ersetzen mit --force).\n");
  EXPECT_EQ(folder.ReadFile("SUB01.TXT"), "alt");
  EXPECT_EQ(folder.ReadFile("BILD.BIN"), Golden("sources/BILD.BIN")) << "the others are written";
  EXPECT_EQ(folder.Entries(),
            (std::vector<std::string>{"BILD.BIN", "GOLD.DAT", "SUB01.TXT", "SUB02.TXT"}));

  // A link in the way is replaced as a name, never written through.
  folder.MakeDir("AUSSEN");
  folder.WriteFile("AUSSEN/ZIEL.TXT", "kostbar");
  fs::remove(folder / "SUB02.TXT");
  // The packed SUB02.TXT is empty, so writing through this link would cut ZIEL.TXT down to 0
  // bytes. That "kostbar" is still there afterwards shows that the link itself was replaced.
  fs::create_symlink(folder / "AUSSEN" / "ZIEL.TXT", folder / "SUB02.TXT");
  const ToolResult forced = Zelmo({"extract", "GOLD.DAT", "--force"});
  EXPECT_EQ(forced.status, 0) << forced.err;
  EXPECT_EQ(forced.err, "");
  EXPECT_EQ(folder.ReadFile("SUB01.TXT"), Golden("sources/SUB01.TXT"));
  // symlink_status looks at the name itself. status would follow a link and report a regular file
  // even if the link were still there.
  EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(folder / "SUB02.TXT")));
  EXPECT_EQ(folder.ReadFile("SUB02.TXT"), "");
  EXPECT_EQ(folder.ReadFile("AUSSEN/ZIEL.TXT"), "kostbar");
}

TEST_F(CliRead, ExtractIntoAnotherFolder) {
  PutGolden("plain/GOLD.DAT", "GOLD.DAT");
  folder.MakeDir("ZIEL");
  // Here -C stands before the container, in the next run after it; both places have to work.
  const ToolResult r = Zelmo({"extract", "-C", "ZIEL", "GOLD.DAT", "SUB01.TXT"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(folder.Entries(), (std::vector<std::string>{"GOLD.DAT", "ZIEL"}));
  EXPECT_EQ(folder.ReadFile("ZIEL/SUB01.TXT"), Golden("sources/SUB01.TXT"));
  folder.WriteFile("ZIEL/BILD.BIN", "alt");
  const ToolResult again = Zelmo({"extract", "GOLD.DAT", "-C", folder.Host("ZIEL")});
  EXPECT_EQ(again.status, 1);
  // Both conflicts are reported in the order of the container, SUB01.TXT before BILD.BIN, and with
  // the folder spelled as it was given to -C. The first conflict does not end the run.
  EXPECT_EQ(again.err,
            "zelmo: Datei " + folder.Host("ZIEL") +
                "/SUB01.TXT besteht bereits und wird nicht ersetzt (ersetzen mit --force).\n" +
                "zelmo: Datei " + folder.Host("ZIEL") +
                "/BILD.BIN besteht bereits und wird nicht ersetzt (ersetzen mit --force).\n");
  EXPECT_EQ(folder.ReadFile("ZIEL/SUB02.TXT"), "");
  EXPECT_EQ(folder.ReadFile("ZIEL/BILD.BIN"), "alt");
}

// A stored name is one plain 8.3 name or it is not written: nothing lands outside the folder.
TEST_F(CliRead, CraftedNamesWriteNothingOutsideTheFolder) {
  // Ways out of the folder with either separator, an absolute path, a drive letter, a terminal
  // escape sequence, and a name with two dots. None is longer than 12 bytes, the width of the
  // stored name field.
  const std::vector<std::string> crafted = {"..\\X",        "/ETC",       "..",
                                            "../ESC.TXT",   "C:EVIL.TXT", "A\x1b[2J.TXT",
                                            "SUB\\DIR.TXT", "ZU.LANG.TXT"};
  // The good file comes first, so crafted[i] ends up as subs[i + 1] and, with numbers starting at
  // 1, as entry i + 2. It also has to be extracted although bad names follow.
  std::vector<test_support::PackedFileContent> subs = {{"GUT.TXT", "gut"}};
  for (std::size_t i = 0; i < crafted.size(); ++i)
    subs.push_back({"PLATZ" + std::to_string(i + 1), "böse"});
  Bytes plain = test_support::PlainContainer("BOESE.DAT", subs);
  // The names are put into the directory entries and file headers byte for byte.
  std::size_t sub = 50 + 50 * subs.size();
  // With nine files the first file header is at 50 + 9 * 50 = 500. GUT.TXT has 3 bytes, so the
  // next header is at 500 + 50 + 3 = 553 and its name at 563; the matching directory entry is at
  // 100 with its name at 102.
  for (std::size_t i = 0; i < subs.size(); ++i) {
    if (i > 0) {
      const std::string& name = crafted[i - 1];
      // A longer name would make 12 - name.size() wrap around to a huge unsigned count in the next
      // line. The field is always filled to 12 bytes, so replacing it moves nothing and the
      // offsets stay right.
      ASSERT_LE(name.size(), 12u);
      std::string field = name + std::string(12 - name.size(), '\0');
      plain.replace(50 * (i + 1) + 2, 12, field);
      // Both copies of the name must agree, since a file header that does not match its directory
      // entry counts as damage and the names would not be what is tested.
      plain.replace(sub + 10, 12, field);
    }
    sub += 50 + subs[i].bytes.size();
  }
  folder.MakeDir("INNEN");
  // Gives SUB\DIR.TXT a real folder to land in, should the backslash be taken for a separator. The
  // container itself sits one level down in INNEN, so that a name starting with ".." would leave
  // its file in the folder checked below.
  folder.MakeDir("INNEN/SUB");
  // The names are patched into the plain bytes first and the KEY form is made from the result; the
  // positions above would not fit the encoded bytes, which have a key header in front.
  WriteBytes(folder / "INNEN" / "BOESE.DAT", test_support::KeyFormat(plain, 0x5A));
  const ToolResult listed = Zelmo({"list", "BOESE.DAT"}, {}, folder / "INNEN");
  EXPECT_EQ(listed.status, 0) << listed.err;
  EXPECT_NE(listed.out.find("A?[2J.TXT"), std::string::npos)
      << "control characters are not sent to the terminal";

  const ToolResult r = Zelmo({"extract", "BOESE.DAT"}, {}, folder / "INNEN");
  EXPECT_EQ(r.status, 1);
  for (std::size_t i = 0; i < crafted.size(); ++i)
    EXPECT_NE(r.err.find("Eintrag " + std::to_string(i + 2) + ": gespeicherter Name"),
              std::string::npos)
        << crafted[i];
  EXPECT_EQ(r.err.find('\x1b'), std::string::npos);
  EXPECT_EQ(folder.Entries(), (std::vector<std::string>{"INNEN"}));
  std::vector<std::string> inside;
  // Recursive, so that a file inside SUB would show up too. The paths are sorted before the
  // comparison because the iteration order is unspecified.
  for (const auto& e : fs::recursive_directory_iterator(folder / "INNEN"))
    inside.push_back(fs::relative(e.path(), folder / "INNEN").string());
  std::sort(inside.begin(), inside.end());
  EXPECT_EQ(inside, (std::vector<std::string>{"BOESE.DAT", "GUT.TXT", "SUB"}));
  EXPECT_EQ(ReadBytes(folder / "INNEN" / "GUT.TXT"), "gut");
  EXPECT_FALSE(fs::exists("/ETC"));
}

TEST_F(CliRead, VerifyCallsTheGoldenContainersIntact) {
  PutGolden("key/GOLD.DAT", "GOLD.DAT");
  PutGolden("plain/GOLD.DAT", "PLAIN.DAT");
  const ToolResult key = Zelmo({"verify", "GOLD.DAT"});
  EXPECT_EQ(key.status, 0);
  EXPECT_EQ(key.out, "intakt: GOLD.DAT (KEY-Form, 3 Dateien)\n");
  EXPECT_EQ(key.err, "");
  const ToolResult plain = Zelmo({"verify", "PLAIN.DAT"});
  EXPECT_EQ(plain.status, 0);
  EXPECT_EQ(plain.out, "intakt: PLAIN.DAT (unverschlüsselt, 3 Dateien)\n");
}

// Each kind of damage the API refuses, in both forms: every problem named with its entry,
// the API's numbered line on standard error.
TEST_F(CliRead, VerifyNamesEachProblem) {
  // The golden layout: entries at 50, 100, 150; file headers at 200 (47 bytes follow),
  // 297 (none) and 347 (14); 411 bytes in all.
  struct Case {
    const char* what;
    // Works on the plain bytes. The KEY form is made from them afterwards, so one function serves
    // both forms.
    std::function<void(Bytes&)> damage;
    std::string out;
    std::string err;
    // Empty means that both forms read the same, and the default lets most rows leave it out.
    // Sizes differ because the key header adds 50 bytes: 411 becomes 461 and 410 becomes 460. With
    // "ZIP" in the main header the KEY form is still recognised by its key header, so there the
    // main header is called damaged.
    std::string keyOut = {};  // where the KEY form reads otherwise
  };
  // Overwrites as many bytes as it is given, so the length stays 411 and no size check interferes
  // with the damage meant.
  auto put = [](Bytes& b, std::size_t at, std::string_view bytes) {
    b.replace(at, bytes.size(), bytes);
  };
  // Damage to the directory or to the total length is reported as 202, damage in front of a packed
  // file as 203; a container cut short has its own number, 201.
  const std::string dir = "Fehler Nr. 202 : Datei GOLD.DAT hat ein beschädigtes Verzeichnis.\n";
  const std::string head =
      "Fehler Nr. 203 : Datei GOLD.DAT hat einen beschädigten Kopf einer gepackten Datei.\n";
  // A directory entry holds its number at +0, the name at +2, the offset at +14 and the end mark
  // at +18; a file header holds the size at +6 and the name at +10. So 164 is the low byte of
  // entry 3's offset, and 0x5C turns 347 (0x15B) into 348. Size 15 at 347 would end at 347 + 50 +
  // 15 = 412, one byte past 411. The "Z" goes into the last of the 12 name bytes, behind the
  // zeros, so both names print alike and still do not match.
  const Case cases[] = {
      {"cut short", [](Bytes& b) { b.pop_back(); },
       "Container: der Kopf nennt 411 Bytes, die Datei hat nur 410 (unvollständig).\n",
       "Fehler Nr. 201 : Datei GOLD.DAT ist unvollständig.\n",
       // The file's size as ls -l shows it: the key header counts.
       "Container: der Kopf nennt 411 Bytes, mit dem KEY-Kopf 461, die Datei hat nur 460 "
       "(unvollständig).\n"},
      {"bytes behind the end", [](Bytes& b) { b += "xy"; },
       "Container: der Kopf nennt 411 Bytes, die Datei hat 413 (Bytes hinter dem Ende).\n", dir,
       "Container: der Kopf nennt 411 Bytes, mit dem KEY-Kopf 461, die Datei hat 463 (Bytes "
       "hinter dem Ende).\n"},
      {"no container", [&](Bytes& b) { put(b, 3, "ZIP"); },
       "Container: weder KEY-Form noch unverschlüsselter Container (der Kopf beginnt nicht mit QX "
       "und KEY oder DAT).\n",
       "Fehler Nr. 200 : Datei GOLD.DAT hat nicht das DAT-Format.\n",
       "Container: Hauptkopf beschädigt (Kennung oder Version).\n"},
      {"wrong number", [&](Bytes& b) { put(b, 100, std::string("\x07\x00", 2)); },
       "Eintrag 2: Nummer 7 statt 2.\n", dir},
      {"three problems",
       [&](Bytes& b) {
         // The length is given because a plain literal would end at its first zero byte and lose
         // the high byte of the number.
         put(b, 100, std::string("\x07\x00", 2));
         put(b, 118, "\x01");
         // Clears the end mark of the last entry. The literal "\0" would become an empty
         // string_view here and change nothing.
         put(b, 168, std::string(1, '\0'));
       },
       "Eintrag 2: Nummer 7 statt 2.\nEintrag 2: Ende-Kennzeichen vor dem letzten Eintrag.\n"
       "Eintrag 3: letzter Eintrag ohne Ende-Kennzeichen.\n",
       dir},
      {"wrong offset", [&](Bytes& b) { put(b, 164, "\x5C"); }, "Eintrag 3: Offset 348 statt 347.\n",
       dir},
      {"bytes after a name", [&](Bytes& b) { put(b, 100 + 2 + 11, "Z"); },
       "Eintrag 2: Name leer oder mit Bytes hinter seinem Ende.\n"
       "Eintrag 2: Name im Kopf der gepackten Datei (SUB02.TXT) passt nicht zum Verzeichnis "
       "(SUB02.TXT).\n",
       dir},
      {"header of another file", [&](Bytes& b) { put(b, 297 + 10, "SUB03.TXT"); },
       "Eintrag 2: Name im Kopf der gepackten Datei (SUB03.TXT) passt nicht zum Verzeichnis "
       "(SUB02.TXT).\n",
       head},
      {"broken file header", [&](Bytes& b) { put(b, 200 + 3, "XYZ"); },
       "Eintrag 1: Kopf der gepackten Datei beschädigt (Kennung oder Version).\n", head},
      {"size past the end", [&](Bytes& b) { put(b, 347 + 6, "\x0F"); },
       "Eintrag 3: Größe 15 reicht über das Ende des Containers.\n", head},
  };
  for (const Case& c : cases) {
    for (bool key : {false, true}) {
      SCOPED_TRACE(std::string(c.what) + (key ? " (KEY-Form)" : " (unverschlüsselt)"));
      // Loaded anew for every case and form, so that damage does not add up.
      Bytes plain = Golden("plain/GOLD.DAT");
      c.damage(plain);
      WriteBytes(folder / "GOLD.DAT", key ? test_support::KeyFormat(plain, 165) : plain);
      const ToolResult r = Zelmo({"verify", "GOLD.DAT"});
      EXPECT_EQ(r.status, 1);
      EXPECT_EQ(r.out, key && !c.keyOut.empty() ? c.keyOut : c.out);
      // Standard error is the same for both forms; the details that differ are on standard output
      // alone.
      EXPECT_EQ(r.err, "zelmo: " + c.err);
    }
  }
}

// Status 2 sets a wrong call apart from a command that failed, which is 1. The test creates none
// of the named files and still expects 2, so arguments are judged before a container is opened. An
// option that belongs to another command, such as --plain for extract or --force for pack, is a
// usage error as well.
TEST_F(CliRead, UsageErrorsEndWithStatusTwoAndAHint) {
  const std::vector<std::vector<std::string>> cases = {
      {},
      {"packen"},
      {"list"},
      {"cat", "A.DAT"},
      {"extract"},
      {"extract", "A.DAT", "-C"},
      {"extract", "A.DAT", "--plain"},
      {"verify"},
      {"pack", "A.DAT"},
      {"pack", "A.DAT", "B.TXT", "--force"},
      {"build"},
      {"help", "packen"},
      {"--bunt"},
  };
  for (const auto& args : cases) {
    std::string shown;
    for (const std::string& a : args) shown += a + " ";
    SCOPED_TRACE(shown);
    const ToolResult r = Zelmo(args);
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.out, "");
    ASSERT_TRUE(r.err.starts_with("zelmo: ")) << r.err;
    EXPECT_TRUE(r.err.ends_with("\nHilfe: zelmo --help\n")) << r.err;
    // One message line and the hint, nothing else: a wrong call does not print the whole help.
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 2) << r.err;
  }
  EXPECT_EQ(Zelmo({}).err, "zelmo: Befehl fehlt.\nHilfe: zelmo --help\n");
  EXPECT_EQ(Zelmo({"packen"}).err, "zelmo: unbekannter Befehl: packen\nHilfe: zelmo --help\n");
  EXPECT_EQ(Zelmo({"cat", "A.DAT"}).err, "zelmo: cat: NAME fehlt.\nHilfe: zelmo --help\n");
}

TEST_F(CliRead, HelpAndVersion) {
  const ToolResult help = Zelmo({"--help"});
  EXPECT_EQ(help.status, 0);
  EXPECT_TRUE(help.out.starts_with("Aufruf: zelmo BEFEHL [OPTIONEN] [ARGUMENTE]\n")) << help.out;
  for (const char* command : {"list", "cat", "extract", "verify", "pack", "build"}) {
    SCOPED_TRACE(command);
    // The two spaces before and the one behind match the command column of the overview, not a
    // mention of the word elsewhere in the text.
    EXPECT_NE(help.out.find(std::string("  ") + command + " "), std::string::npos);
    const ToolResult one = Zelmo({"help", command});
    EXPECT_EQ(one.status, 0);
    EXPECT_TRUE(one.out.starts_with(std::string("Aufruf: zelmo ") + command + " ")) << one.out;
    // The two ways to ask for a command's help must give the same text. It also shows that --help
    // is honoured although the required arguments are missing.
    EXPECT_EQ(Zelmo({command, "--help"}).out, one.out);
  }
  EXPECT_NE(Zelmo({"help", "extract"}).out.find("--force"), std::string::npos);
  EXPECT_NE(help.out.find("  verify CONTAINER...             Container prüfen\n"),
            std::string::npos)
      << help.out;
  const ToolResult version = Zelmo({"--version"});
  EXPECT_EQ(version.status, 0);
  // Compared with the macro and not with a written number, so a new version needs no change here.
  EXPECT_EQ(version.out, std::string("zelmo ") + ZELMO_VERSION + "\n");
  EXPECT_EQ(version.err, "");
}

}  // namespace
}  // namespace cli
