/*
 * Checks how ParseScript fills a ProjectDescription from a script, along with the helpers around
 * it: the key search, the file measuring and the chain of file entries. The fixture supplies a
 * folder with files of known sizes; a test writes a script beside them, parses it and compares
 * Dir, Proj, Encrypt and the entries flattened into a vector. Parsing changes only what the script
 * names and appends to the entries already there, so the tests start from known old values or a
 * new description. The last tests work on the entry chain alone, without files.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "project/script/project_description.h"
#include "project/script/script_reader.h"
#include "project/script/script_writer.h"
#include "support/project/script_test_support.h"

namespace project {

using namespace test_support;
namespace {

using test_support::ScratchFolder;
using test_support::WriteBytes;

// A plain copy of one list entry, so that whole lists can be compared with == and written down as
// literals. A size of -1 marks a file that could not be measured.
struct Entry {
  std::string name;
  std::int32_t size;
  bool operator==(const Entry&) const = default;
};

// GoogleTest prints a failed comparison through this operator. It finds it by argument-dependent
// lookup, so the operator has to stay in the namespace of Entry.
std::ostream& operator<<(std::ostream& out, const Entry& e) {
  return out << e.name << ':' << e.size;
}

// Follows the Next pointers from the head, so the vector has the order of the chain. The raw
// pointers only look; the description keeps ownership.
std::vector<Entry> Entries(const ProjectDescription& desc) {
  std::vector<Entry> entries;
  for (const FileEntry* e = desc.Files.get(); e != nullptr; e = e->Next.get())
    entries.push_back({e->FileName.str(), e->FileSize});
  return entries;
}

// Searches on behind the inserted text, so a replacement that contains the pattern is not replaced
// again. The pattern must not be empty, since an empty one matches everywhere and the loop would
// not end. With "$D" as the pattern, "$(DIR)" stays untouched because a "(" follows its "$".
std::string Replace(std::string text, std::string_view from, std::string_view to) {
  for (std::size_t at = text.find(from); at != std::string::npos;
       at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
  return text;
}

// A folder with two files of known sizes to list in scripts.
class ScriptParserTest : public ::testing::Test {
 protected:
  // Runs before each test of the fixture. The sizes 5, 300 and 7 differ, so a measured size also
  // tells which file was looked up. LONGALPH.TXT has a name part of exactly eight characters, for
  // the case in which a longer name is measured by its first eight.
  void SetUp() override {
    WriteBytes(dir_.Host("ALPHA.TXT"), "12345");
    WriteBytes(dir_.Host("BETA.BIN"), std::string(300, 'b'));
    WriteBytes(dir_.Host("LONGALPH.TXT"), "1234567");
  }
  ScratchFolder dir_;
};

// The writer derives PROJ from the script's own name, TEST.SCT giving TEST.DAT, and DIR from its
// folder. The parser then measures both files there.
TEST_F(ScriptParserTest, CompleteExampleAsWritten) {
  const std::vector<std::string_view> names = {"ALPHA.TXT", "BETA.BIN"};
  ASSERT_TRUE(WriteScript(dir_.DosAsOnHost("TEST.SCT"), names, 0).ok());
  ProjectDescription desc;
  ASSERT_TRUE(ParseScript(dir_.DosAsOnHost("TEST.SCT"), desc));
  EXPECT_EQ(desc.Dir.str(), dir_.DosDirAsOnHost());
  EXPECT_EQ(desc.Proj.str(), "TEST.DAT");
  EXPECT_FALSE(desc.Encrypt);
  EXPECT_EQ(Entries(desc), (std::vector<Entry>{{"ALPHA.TXT", 5}, {"BETA.BIN", 300}}));
}

TEST_F(ScriptParserTest, HandMadeScripts) {
  // The expected values are for the description after parsing, so a key the script lacks is
  // expected to show its old value.
  struct Case {
    const char* name;
    std::string script;  // $D stands for the folder with its closing backslash
    std::string dir;     // expected Dir; $D as above
    std::string proj;
    int encrypt;  // 1 true, 0 false, -1 left as it was
    std::vector<Entry> entries;
  };
  // Every case starts from this description (Encrypt once false, once true), so that a key
  // left unread shows.
  const std::string oldDir = "C:\\OLD\\", oldProj = "OLD.DAT";
  // The three keys in the usual order, for cases that are about the FILES list. KEY is 0, which
  // shows as a change in the round that starts with Encrypt true.
  const std::string keys = "DIR   = $D\r\nPROJ  = $(DIR)P.DAT\r\nKEY   = 0\r\n";
  const std::vector<Entry> both = {{"ALPHA.TXT", 5}, {"BETA.BIN", 300}};
  // Keys match by exact case anywhere in the file, even behind a "#" or after the DEL; FILES may
  // precede DIR and is still measured in the new folder. Only the value "1" turns Encrypt on:
  // "01", "1x" and an empty value turn it off. Dir is cut behind its last backslash, so C:\PROJEKT
  // becomes C:\. The "$(DIR)" belongs to the PROJ key: a file ending in "$(DI" leaves the old
  // value, one ending in "$(DIR)PAR" gives PAR. LONGALPHAX.TXT keeps its name in the entry but is
  // measured as LONGALPH.TXT, hence 7.
  const Case cases[] = {
      {"no header line", keys + "FILES = $(DIR)ALPHA.TXT $(DIR)BETA.BIN\r\n\x7F", "$D", "P.DAT", 0,
       both},
      {"values end at a blank",
       "DIR   = $D x\r\nPROJ  = $(DIR)P.DAT y\r\nKEY   = 1 z\r\nFILES = $(DIR)ALPHA.TXT\r\n\x7F",
       "$D",
       "P.DAT",
       1,
       {{"ALPHA.TXT", 5}}},
      {"KEY 1 at the end of the file",
       "DIR   = $D\r\nFILES = $(DIR)ALPHA.TXT\r\n\x7FKEY   = 1",
       "$D",
       oldProj,
       1,
       {{"ALPHA.TXT", 5}}},
      {"KEY 01", "KEY   = 01\r\n", oldDir, oldProj, 0, {}},
      {"KEY true", "KEY   = true\r\n", oldDir, oldProj, 0, {}},
      {"KEY 1x", "KEY   = 1x\r\n", oldDir, oldProj, 0, {}},
      {"KEY empty", "KEY   = \r\n", oldDir, oldProj, 0, {}},
      {"DIR without its closing backslash loses its last part",
       "DIR   = C:\\PROJEKT\r\n",
       "C:\\",
       oldProj,
       -1,
       {}},
      {"lower-case keys are not found",
       "dir   = C:\\X\\\r\nproj  = $(DIR)Q.DAT\r\nkey   = 0\r\nfiles = $(DIR)ALPHA.TXT\r\n\x7F",
       oldDir,
       oldProj,
       -1,
       {}},
      {"keys are found anywhere in a line",
       "xxDIR   = $D\r\n#PROJ  = $(DIR)P.DAT\r\n",
       "$D",
       "P.DAT",
       -1,
       {}},
      {"a false start before the key", "DDIR   = $D\r\nKEY   KEY   = 0\r\n", "$D", oldProj, 0, {}},
      {"keys in another order",
       "FILES = $(DIR)BETA.BIN $(DIR)ALPHA.TXT\r\n\x7F\r\nKEY   = 1\r\nPROJ  = $(DIR)Z.DAT\r\nDIR  "
       " = $D\r\n",
       "$D",
       "Z.DAT",
       1,
       {{"BETA.BIN", 300}, {"ALPHA.TXT", 5}}},
      {"a DEL not behind an LF does not end the list",
       keys + "FILES = $(DIR)ALPHA.TXT \x7F $(DIR)BETA.BIN\r\n\x7F", "$D", "P.DAT", 0, both},
      {"a DEL behind an LF ends the list",
       keys + "FILES = $(DIR)ALPHA.TXT\r\n\x7F $(DIR)BETA.BIN\r\n\x7F",
       "$D",
       "P.DAT",
       0,
       {{"ALPHA.TXT", 5}}},
      {"continuation lines",
       keys +
           "FILES = $(DIR)ALPHA.TXT $(DIR)BETA.BIN $(DIR)ALPHA.TXT\\\r\n\t $(DIR)BETA.BIN\r\n\x7F",
       "$D",
       "P.DAT",
       0,
       {{"ALPHA.TXT", 5}, {"BETA.BIN", 300}, {"ALPHA.TXT", 5}, {"BETA.BIN", 300}}},
      {"an entry ends at a blank or backslash; the rest up to the next ) is passed over",
       keys + "FILES = $(DIR)ALPHA.TXT junk $(DIR)BE\\TA.BIN more\\ $(DIR)BETA.BIN\r\n\x7F",
       "$D",
       "P.DAT",
       0,
       {{"ALPHA.TXT", 5}, {"BE", -1}, {"BETA.BIN", 300}}},
      {"only the ) of $(DIR) counts", keys + "FILES = x)ALPHA.TXT )BETA.BIN\r\n\x7F", "$D", "P.DAT",
       0, both},
      {"a missing file is kept, unmeasured",
       keys + "FILES = $(DIR)ALPHA.TXT $(DIR)GONE.TXT\r\n\x7F",
       "$D",
       "P.DAT",
       0,
       {{"ALPHA.TXT", 5}, {"GONE.TXT", -1}}},
      {"names are measured by name and extension part, any case",
       keys + "FILES = $(DIR)LONGALPHAX.TXT $(DIR)alpha.txt $(DIR)BETA.BINARY\r\n\x7F",
       "$D",
       "P.DAT",
       0,
       {{"LONGALPHAX.TXT", 7}, {"alpha.txt", 5}, {"BETA.BINARY", 300}}},
      {"an empty FILES list", keys + "FILES =\r\n\x7F", "$D", "P.DAT", 0, {}},
      // A script written by hand may end its lines in LF alone: the values and names end
      // there too, and an LF before DEL ends the list.
      {"lines ended by LF alone",
       "DIR   = $D\nPROJ  = $(DIR)P.DAT\nKEY   = 1\nFILES = $(DIR)ALPHA.TXT $(DIR)BETA.BIN\n\x7F",
       "$D", "P.DAT", 1, both},
      {"an LF continuation",
       "DIR   = $D\nPROJ  = $(DIR)P.DAT\nKEY   = 1\nFILES = $(DIR)ALPHA.TXT\\\n\t$(DIR)BETA.BIN\n",
       "$D", "P.DAT", 1, both},
      {"no FILES line", keys, "$D", "P.DAT", 0, {}},
      {"ends without the end mark", keys + "FILES = $(DIR)ALPHA.TXT $(DIR)BETA.BIN\r\n", "$D",
       "P.DAT", 0, both},
      {"ends without the line end", keys + "FILES = $(DIR)ALPHA.TXT $(DIR)BETA.BIN", "$D", "P.DAT",
       0, both},
      {"ends inside a name",
       keys + "FILES = $(DIR)ALPHA.TXT $(DIR)BET",
       "$D",
       "P.DAT",
       0,
       {{"ALPHA.TXT", 5}, {"BET", -1}}},
      {"ends before a )",
       keys + "FILES = $(DIR)ALPHA.TXT $(DI",
       "$D",
       "P.DAT",
       0,
       {{"ALPHA.TXT", 5}}},
      {"ends right after a )",
       keys + "FILES = $(DIR)ALPHA.TXT $(DIR)",
       "$D",
       "P.DAT",
       0,
       {{"ALPHA.TXT", 5}}},
      {"ends inside a value", "DIR   = $D\r\nPROJ  = $(DIR)PAR", "$D", "PAR", -1, {}},
      {"ends inside a key", "DIR   = $D\r\nPROJ  = $(DI", "$D", oldProj, -1, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The folder's path is known only at run time, so "$D" is filled in here and again in the
    // expected Dir.
    WriteBytes(dir_.Host("HAND.SCT"), Replace(c.script, "$D", dir_.DosDirAsOnHost()));
    // Two rounds with opposite starting values separate "set to false" from "left alone": with a
    // single start at false, both would look the same.
    for (bool encryptBefore : {false, true}) {
      // Made anew in each round; otherwise the entries of the previous round would stay in front
      // of the new ones.
      ProjectDescription desc;
      desc.Dir = oldDir;
      desc.Proj = oldProj;
      desc.Encrypt = encryptBefore;
      // Success means that the script could be opened, not that a key was found: the case with
      // lower-case keys changes nothing and still returns true.
      ASSERT_TRUE(ParseScript(dir_.DosAsOnHost("HAND.SCT"), desc));
      EXPECT_EQ(desc.Dir.str(), Replace(c.dir, "$D", dir_.DosDirAsOnHost()));
      EXPECT_EQ(desc.Proj.str(), c.proj);
      // A negative expectation asks for the starting value back; 0 and 1 ask for a fixed result in
      // both rounds.
      EXPECT_EQ(desc.Encrypt, c.encrypt < 0 ? encryptBefore : c.encrypt == 1);
      EXPECT_EQ(Entries(desc), c.entries);
    }
  }
}

// One description goes through all four calls, so the checks at the end cover each of them. An
// empty script counts as read and returns true, while one that cannot be opened returns false;
// neither touches a field.
TEST_F(ScriptParserTest, MissingOrEmptyScriptLeavesTheDescription) {
  ProjectDescription desc;
  desc.Proj = "KEEP.DAT";
  EXPECT_FALSE(ParseScript(dir_.DosAsOnHost("NONE.SCT"), desc));
  EXPECT_FALSE(ParseScript("", desc));
  WriteBytes(dir_.Host("EMPTY.SCT"), "");
  EXPECT_TRUE(ParseScript(dir_.DosAsOnHost("EMPTY.SCT"), desc));
  // The script holds a PROJ line, so reading it in spite of the failed open would replace
  // KEEP.DAT.
  WriteBytes(dir_.Host("LOCKED.SCT"), "PROJ  = $(DIR)NEW.DAT\r\n");
  test_support::MakeReadOnly(dir_.Host("LOCKED.SCT"));
  EXPECT_FALSE(
      ParseScript(dir_.DosAsOnHost("LOCKED.SCT"), desc));  // not openable for reading and writing
  EXPECT_EQ(desc.Proj.str(), "KEEP.DAT");
  EXPECT_TRUE(desc.Dir.empty());
  EXPECT_FALSE(desc.Encrypt);
  EXPECT_TRUE(desc.Files == nullptr);
}

TEST_F(ScriptParserTest, EntriesAreAppendedBehindExistingOnes) {
  WriteBytes(dir_.Host("HAND.SCT"),
             "DIR   = " + dir_.DosDirAsOnHost() + "\r\nFILES = $(DIR)BETA.BIN\r\n\x7F");
  ProjectDescription desc;
  // FIRST is no file in the folder and its size of 1 is made up. Finding it unchanged afterwards
  // shows that the parser neither drops nor measures again what was there before.
  AddFileEntry(desc, "FIRST", 1);
  ASSERT_TRUE(ParseScript(dir_.DosAsOnHost("HAND.SCT"), desc));
  EXPECT_EQ(Entries(desc), (std::vector<Entry>{{"FIRST", 1}, {"BETA.BIN", 300}}));
}

// The result is a zero-based offset just behind the key, which is where its value begins; -1 means
// not found.
TEST_F(ScriptParserTest, FindScriptKeyGivesThePositionBehindTheFirstOccurrence) {
  struct Case {
    std::string text, key;
    std::int32_t position;
  };
  // "DIR   = " has 8 characters, so a match starting at 3 gives 11. After a mismatch the search
  // must keep the part that can still begin a match: in "ababac" the key "abac" fails at offset 3,
  // yet the real match starts at 2 and ends at 6. Starting afresh behind the mismatch would miss
  // it. A key without its closing blank, as in "DIR   =", does not count. An empty key matches at
  // once and gives 0.
  const Case cases[] = {
      {"DIR   = X", "DIR   = ", 8},
      {"abcDIR   = X\r\nDIR   = Y", "DIR   = ", 11},
      {"DDIR   = X", "DIR   = ", 9},
      {"DIR   DIR   = X", "DIR   = ", 14},
      {"aaab", "aab", 4},
      {"ababac", "abac", 6},
      {"dir   = X", "DIR   = ", -1},
      {"DIR  = X", "DIR   = ", -1},
      {"DIR   =", "DIR   = ", -1},
      {"xxFILES = ", "FILES = ", 10},
      {"x", "", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text + " / " + c.key);
    WriteBytes(dir_.Host("KEYS.SCT"), c.text);
    EXPECT_EQ(FindScriptKey(dir_.DosAsOnHost("KEYS.SCT"), c.key), c.position);
  }
  WriteBytes(dir_.Host("EMPTY.SCT"), "");
  EXPECT_EQ(FindScriptKey(dir_.DosAsOnHost("EMPTY.SCT"), "DIR   = "), -1);
  // In a file without any bytes even the empty key is not found, unlike the one-byte file above
  // that gives 0.
  EXPECT_EQ(FindScriptKey(dir_.DosAsOnHost("EMPTY.SCT"), ""), -1);
  EXPECT_EQ(FindScriptKey(dir_.DosAsOnHost("NONE.SCT"), "DIR   = "), -1);
}

TEST_F(ScriptParserTest, SizeOfFile) {
  WriteBytes(dir_.Host("EMPTY.TXT"), "");
  WriteBytes(dir_.Host("LOCKED.TXT"), "abc");
  test_support::MakeReadOnly(dir_.Host("LOCKED.TXT"));
  std::filesystem::create_directory(dir_.Host("SUB"));
  struct Case {
    const char* name;
    std::int32_t size;
  };
  // Measuring works on a read-only file, although a read-only script cannot be parsed. An empty
  // file has the real size 0, which must stay distinct from unknown; a directory and a path
  // through a folder that does not exist both count as unknown.
  const Case cases[] = {{"BETA.BIN", 300},
                        {"beta.bin", 300},
                        {"EMPTY.TXT", 0},
                        {"LOCKED.TXT", 3},
                        {"GONE.TXT", kSizeUnknown},
                        {"SUB", kSizeUnknown},
                        {"NODIR\\A.TXT", kSizeUnknown}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(SizeOfFile(dir_.DosAsOnHost(c.name)), c.size);
  }
}

TEST(ScriptFileList, AddAndFree) {
  ProjectDescription desc;
  AddFileEntry(desc, "ONE.TXT", 1);
  ASSERT_TRUE(desc.Files != nullptr);
  EXPECT_TRUE(desc.Files->Next == nullptr);
  // Freeing has to leave the head null, since the same description is filled again below.
  FreeFileList(desc);
  EXPECT_TRUE(desc.Files == nullptr);

  AddFileEntry(desc, "A", 1);
  AddFileEntry(desc, "B", -1);
  // Names are cut to 255 bytes here as well, so of 300 C's 255 remain; the size is stored as
  // given.
  AddFileEntry(desc, std::string(300, 'C'), 3);
  EXPECT_EQ(Entries(desc), (std::vector<Entry>{{"A", 1}, {"B", -1}, {std::string(255, 'C'), 3}}));
  FreeFileList(desc);
  EXPECT_TRUE(desc.Files == nullptr);
  FreeFileList(desc);  // an empty list stays empty
  EXPECT_TRUE(desc.Files == nullptr);
}

TEST(ScriptFileList, LongChainsAreReleasedWithoutDeepRecursion) {
  // Entry by entry: releasing a chain this long recursively would overflow the stack.
  constexpr int kEntries = 400000;
  for (bool byDestructor : {false, true}) {
    // Held on the heap so that reset() can run the destructor at a chosen point inside the loop.
    auto desc = std::make_unique<ProjectDescription>();
    FileEntry* last = nullptr;
    // The returned entry is passed back in as the place to append the next one; null stands for
    // the still empty list.
    for (int i = 0; i < kEntries; ++i) last = detail::AppendFileEntry(*desc, last, "X.TXT", i);
    if (byDestructor) {
      // Nothing is left to inspect after this. The check is that the destructor returns without
      // exhausting the stack.
      desc.reset();
    } else {
      FreeFileList(*desc);
      EXPECT_TRUE(desc->Files == nullptr);
    }
  }
}

TEST(ScriptFileList, MovingADescriptionTakesItsEntries) {
  ProjectDescription a;
  a.Proj = "A.DAT";
  AddFileEntry(a, "A1", 1);
  ProjectDescription b;
  // B1 gives the target a list of its own, so the assignment has to release it: the result is A1
  // alone, not both entries joined.
  AddFileEntry(b, "B1", 2);
  b = std::move(a);
  EXPECT_EQ(b.Proj.str(), "A.DAT");
  EXPECT_EQ(Entries(b), (std::vector<Entry>{{"A1", 1}}));
  // Move construction is checked apart from move assignment, because here the target has no old
  // list to release.
  ProjectDescription c(std::move(b));
  EXPECT_EQ(Entries(c), (std::vector<Entry>{{"A1", 1}}));
}

}  // namespace
}  // namespace project
