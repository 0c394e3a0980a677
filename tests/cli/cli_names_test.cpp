// Names as the user sees them: a name list shows is found again by cat and extract, in a
// UTF-8 and in the C locale; every entry is reachable by its number; pack refuses two files
// under one stored name; verify names entries no name reaches and names extract refuses.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "support/cli/cli_test_support.h"

namespace cli {

using namespace test_support;
namespace {

namespace fs = std::filesystem;

using CliNames = CliTest;

const std::vector<std::string> kUtf8 = {"LANG=C.UTF-8", "LC_ALL=C.UTF-8"};
const std::vector<std::string> kC = {"LANG=C", "LC_ALL=C"};

// The name column of list's line for entry number (1 for the first).
std::string ListedName(const std::string& listing, std::size_t number) {
  std::istringstream lines(listing);
  std::string line;
  for (std::size_t i = 0; i <= number && std::getline(lines, line);) ++i;
  std::istringstream fields(line);
  std::string nr, name;
  fields >> nr >> name;
  return name;
}

// A plain container of subs whose stored names are put in byte for byte, so that it may hold
// what pack never writes.
Bytes Crafted(const std::vector<test_support::PackedFileContent>& subs) {
  std::vector<test_support::PackedFileContent> placeholders;
  for (std::size_t i = 0; i < subs.size(); ++i)
    placeholders.push_back({"PLATZ" + std::to_string(i + 1), subs[i].bytes});
  Bytes plain = test_support::PlainContainer("CRAFT.DAT", placeholders);
  std::size_t sub = 50 + 50 * subs.size();
  for (std::size_t i = 0; i < subs.size(); ++i) {
    const std::string field = subs[i].name + std::string(12 - subs[i].name.size(), '\0');
    plain.replace(50 * (i + 1) + 2, 12, field);
    plain.replace(sub + 10, 12, field);
    sub += 50 + subs[i].bytes.size();
  }
  return plain;
}

TEST_F(CliNames, AnUmlautNameRoundTripsInEachLocale) {
  struct Case {
    const char* what;
    std::vector<std::string> env;
    std::string listed;
  };
  const Case cases[] = {{"C.UTF-8", kUtf8, "GRÜßE.TXT"}, {"C", kC, "GR??E.TXT"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScratchFolder here;
    WriteBytes(here / "grüße.txt", "Grüße aus der Datei\n");
    const ToolResult pack = Zelmo({"pack", "--plain", "U.DAT", "grüße.txt"}, c.env, here.Path());
    ASSERT_EQ(pack.status, 0) << pack.err;
    // Stored in code page 437 and upper case, ü as Ü; ß has no capital.
    EXPECT_EQ(ReadBytes(here / "U.DAT").substr(52, 12),
              std::string("\x47\x52\x9A\xE1\x45\x2E\x54\x58\x54\0\0\0", 12));

    const ToolResult list = Zelmo({"list", "U.DAT"}, c.env, here.Path());
    ASSERT_EQ(list.status, 0) << list.err;
    EXPECT_EQ(list.out.find_first_of("\x81\xE1"), std::string::npos) << "no raw code page 437";
    const std::string shown = ListedName(list.out, 1);
    EXPECT_EQ(shown, c.listed);

    const ToolResult cat = Zelmo({"cat", "U.DAT", shown}, c.env, here.Path());
    EXPECT_EQ(cat.status, 0) << cat.err;
    EXPECT_EQ(cat.out, "Grüße aus der Datei\n");

    here.MakeDir("aus");
    const ToolResult extract = Zelmo({"extract", "U.DAT", shown, "-C", "aus"}, c.env, here.Path());
    EXPECT_EQ(extract.status, 0) << extract.err;
    EXPECT_EQ(ReadBytes(here / "aus" / "GRÜßE.TXT"), "Grüße aus der Datei\n")
        << "the host name is UTF-8 in either locale";
  }
}

TEST_F(CliNames, PackRefusesANameWithoutCodePage437Form) {
  folder.WriteFile("euro€.txt", "x");
  folder.WriteFile("OLD.DAT", "alter Container");
  const ToolResult r = Zelmo({"pack", "OLD.DAT", "euro€.txt"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err,
            "zelmo: Name euro€.txt hat ein Zeichen, das es in der Codepage 437 der Container nicht "
            "gibt; nicht gepackt.\n");
  EXPECT_EQ(folder.ReadFile("OLD.DAT"), "alter Container");
  EXPECT_EQ(folder.Entries(), (std::vector<std::string>{"OLD.DAT", "euro€.txt"}));
}

// The container's own name in its main header is code page 437 as well, not the bytes of the
// typed UTF-8; one code page 437 cannot spell is refused.
TEST_F(CliNames, TheContainerIsNamedInCodePage437) {
  folder.WriteFile("a.txt", "x");
  const ToolResult packed = Zelmo({"pack", "--plain", "grün.dat", "a.txt"});
  ASSERT_EQ(packed.status, 0) << packed.err;
  const std::string bytes = folder.ReadFile("grün.dat");
  EXPECT_NE(bytes.find("gr\x81n.dat"), std::string::npos);
  EXPECT_EQ(bytes.find("grün"), std::string::npos);
  const ToolResult refused = Zelmo({"pack", "gr€n.dat", "a.txt"});
  EXPECT_EQ(refused.status, 1);
  EXPECT_EQ(refused.err,
            "zelmo: Name gr€n.dat hat ein Zeichen, das es in der Codepage 437 der Container nicht "
            "gibt; nicht gepackt.\n");
  EXPECT_EQ(folder.Entries(), (std::vector<std::string>{"a.txt", "grün.dat"}));
}

// Two entries under one name, as an old or foreign writer may leave them: the second is
// reachable by its number, for cat and extract alike.
TEST_F(CliNames, EveryEntryIsReachableByItsNumber) {
  WriteBytes(folder / "DOPPEL.DAT",
             test_support::KeyFormat(
                 Crafted({{"X.TXT", "erste"}, {"X.TXT", "zweite"}, {"Y.TXT", "y"}}), 0x5A));
  struct Case {
    const char* typed;
    const char* bytes;
  };
  for (const Case& c : {Case{"#1", "erste"}, Case{"#2", "zweite"}, Case{"#3", "y"},
                        Case{"X.TXT", "erste"}, Case{"x.txt", "erste"}}) {
    SCOPED_TRACE(c.typed);
    const ToolResult r = Zelmo({"cat", "DOPPEL.DAT", c.typed});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, c.bytes);
  }
  folder.MakeDir("aus");
  const ToolResult second = Zelmo({"extract", "DOPPEL.DAT", "#2", "#3", "-C", "aus"});
  EXPECT_EQ(second.status, 0) << second.err;
  EXPECT_EQ(folder.ReadFile("aus/X.TXT"), "zweite");
  EXPECT_EQ(folder.ReadFile("aus/Y.TXT"), "y");
}

// Ambiguity where a locale shows two names alike: the tool asks for a number, never guesses.
TEST_F(CliNames, ANameShownAlikeForTwoEntriesAsksForTheNumber) {
  WriteBytes(folder / "ZWEI.DAT", Crafted({{"GR\x81\xE1"
                                            "E.TXT",
                                            "ue"},
                                           {"GR\x84\xE1"
                                            "E.TXT",
                                            "ae"}}));
  const ToolResult list = Zelmo({"list", "ZWEI.DAT"}, kC);
  EXPECT_EQ(ListedName(list.out, 1), "GR??E.TXT");
  EXPECT_EQ(ListedName(list.out, 2), "GR??E.TXT");
  const ToolResult r = Zelmo({"cat", "ZWEI.DAT", "GR??E.TXT"}, kC);
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(
      r.err,
      "zelmo: Name GR??E.TXT passt in ZWEI.DAT auf mehrere Eintr?ge (#1, #2); einen davon mit #N "
      "nennen.\n");
  EXPECT_EQ(Zelmo({"cat", "ZWEI.DAT", "GRäßE.TXT"}, kC).out, "ae");
  EXPECT_EQ(Zelmo({"cat", "ZWEI.DAT", "GRäßE.TXT"}).out, "ae");
}

TEST_F(CliNames, PackRefusesTwoFilesUnderOneStoredName) {
  folder.MakeDir("a");
  folder.MakeDir("b");
  folder.WriteFile("a/X.TXT", "a");
  folder.WriteFile("b/x.txt", "b");
  folder.WriteFile(
      "b/\xC3\x9C"
      "BER.TXT",
      "Ü");  // ÜBER.TXT
  folder.WriteFile(
      "a/\xC3\xBC"
      "ber.txt",
      "ü");  // über.txt: stored as ÜBER.TXT too
  folder.WriteFile("a/straße.txt", "ß");
  folder.WriteFile("b/STRASSE.TXT", "SS");  // ß has no capital: another name
  folder.WriteFile("OLD.DAT", "alter Container");
  struct Case {
    std::vector<std::string> files;
    std::string err;
  };
  const Case cases[] = {
      {{"a/X.TXT", "b/x.txt"},
       "a/X.TXT und b/x.txt würden beide als X.TXT gespeichert; nur der erste wäre "
       "erreichbar. Nicht gepackt.\n"},
      {{"b/ÜBER.TXT", "a/über.txt"},
       "b/ÜBER.TXT und a/über.txt würden beide als ÜBER.TXT gespeichert; nur der erste wäre "
       "erreichbar. Nicht gepackt.\n"},
      {{"a/X.TXT", "b/ÜBER.TXT", "a/X.TXT"},
       "a/X.TXT und a/X.TXT würden beide als X.TXT gespeichert; nur der erste wäre "
       "erreichbar. Nicht gepackt.\n"},
  };
  const std::vector<std::string> before = folder.Entries();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.files[1]);
    std::vector<std::string> args = {"pack", "OLD.DAT"};
    args.insert(args.end(), c.files.begin(), c.files.end());
    const ToolResult r = Zelmo(args);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "zelmo: " + c.err);
    EXPECT_EQ(folder.ReadFile("OLD.DAT"), "alter Container");
    EXPECT_EQ(folder.Entries(), before);
  }
  const ToolResult distinct = Zelmo({"pack", "NEU.DAT", "b/STRASSE.TXT", "a/straße.txt"});
  EXPECT_EQ(distinct.status, 0) << distinct.err;
  EXPECT_EQ(Zelmo({"cat", "NEU.DAT", "strasse.txt"}).out, "SS");
  EXPECT_EQ(Zelmo({"cat", "NEU.DAT", "STRAßE.TXT"}).out, "ß");
}

TEST_F(CliNames, VerifyNamesEntriesNoNameReachesAndNamesExtractRefuses) {
  WriteBytes(folder / "NAMEN.DAT", Crafted({{"SUB01.TXT", "1"},
                                            {"sub01.txt", "2"},  // its exact name finds it
                                            {"SUB01.TXT", "3"},
                                            {"..\\X", "4"},
                                            {"A\x1B.TXT", "5"}}));
  const ToolResult r = Zelmo({"verify", "NAMEN.DAT"});
  // The structure is sound: its own status and words, not those of a damaged container.
  EXPECT_EQ(r.status, 3);
  EXPECT_EQ(r.out,
            "Eintrag 3: Name SUB01.TXT gehört schon Eintrag 1; dieser ist über seinen Namen "
            "nicht erreichbar (nur als #3).\n"
            "Eintrag 4: gespeicherter Name \"..\\X\" ist kein einfacher 8.3-Name; extract "
            "schreibt ihn nicht.\n"
            "Eintrag 5: gespeicherter Name \"A?.TXT\" ist kein einfacher 8.3-Name; extract "
            "schreibt ihn nicht.\n");
  EXPECT_EQ(
      r.err,
      "zelmo: Container NAMEN.DAT: Aufbau intakt, aber nicht jeder Eintrag ist über seinen Namen "
      "erreichbar oder von extract schreibbar; über seine Nummer ist jeder erreichbar.\n");
  // Of several containers the worst verdict sets the status: a damaged structure before
  // names that fail, before intact.
  PutGolden("key/GOLD.DAT", "GOLD.DAT");
  WriteBytes(folder / "KAPUTT.DAT", ReadBytes(folder / "GOLD.DAT").substr(0, 300));
  EXPECT_EQ(Zelmo({"verify", "-q", "GOLD.DAT", "NAMEN.DAT"}).status, 3);
  EXPECT_EQ(Zelmo({"verify", "-q", "NAMEN.DAT", "GOLD.DAT"}).status, 3);
  EXPECT_EQ(Zelmo({"verify", "-q", "NAMEN.DAT", "KAPUTT.DAT", "GOLD.DAT"}).status, 1);
  EXPECT_EQ(Zelmo({"verify", "-q", "KAPUTT.DAT", "NAMEN.DAT"}).status, 1);
}

}  // namespace
}  // namespace cli
