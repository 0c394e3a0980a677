/*
 * Checks the DOS directory search: which host entries a listing shows, under which names,
 * attributes, sizes and times, and with which code it ends. FindFirst starts a search and fills
 * the SearchRec, and FindNext carries on from that same record until it returns 18. List runs this
 * loop to its end, while the fixture fills a folder with entries that belong in a listing and
 * others that do not, so whole listings can be compared. The last two tests need no folder and
 * check the packed time layout and the 8.3 name rule directly.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/time.h>

#include <ctime>
#include <map>
#include <string>
#include <vector>

#include "dos/cp437.h"
#include "dos/dos_search.h"
#include "support/files/scratch_folder.h"

using namespace dos::literals;

namespace {

// Collects a whole search by name, which makes the host's directory order irrelevant. An empty map
// can mean "nothing matches" (18) or "no such path" (3); a caller that must tell them apart passes
// firstCode.
std::map<std::string, std::uint8_t> List(const std::string& pattern, std::uint8_t mask,
                                         int* firstCode = nullptr) {
  std::map<std::string, std::uint8_t> found;
  dos::SearchRec rec;
  int rc = dos::FindFirst(pattern, mask, rec);
  if (firstCode) *firstCode = rc;
  // Kept apart from rc because the closing check on 18 holds only for a search that began; a bad
  // path leaves rc at 3.
  const bool started = rc == 0;
  while (rc == 0) {
    // The map would silently swallow a second entry of the same name, so duplicates are caught
    // before the insert.
    EXPECT_EQ(found.count(rec.Name), 0u) << "listed twice: " << rec.Name;
    found[rec.Name] = rec.Attr;
    rc = dos::FindNext(rec);
  }
  if (started) {
    EXPECT_EQ(rc, 18);  // a listing ends with "no more files"
  }
  return found;
}

class DosSearch : public ::testing::Test {
 protected:
  void SetUp() override {
    // The two spellings hold 5 and 4 bytes, so the listed size tells which of them the search
    // picked.
    dir_.WriteFile("sub01.txt", "12345");
    dir_.WriteFile("SUB01.TXT", "twin");  // the same DOS name: listed once
    dir_.WriteFile("sub02.txt", "");
    dir_.WriteFile("readme", "r");
    dir_.WriteFile("ok.c", "c");
    dir_.WriteFile("ro.txt", "r");
    dir_.MakeReadOnly("ro.txt");
    dir_.WriteFile("long name.txt", "");     // blank
    dir_.WriteFile("toolongname.txt", "");   // name of 11
    dir_.WriteFile("a.b.c", "");             // two dots
    dir_.WriteFile("x.html", "");            // extension of 4
    dir_.WriteFile(".hidden", "");           // no name part
    dir_.WriteFile("plus+.txt", "");         // a character DOS names lack
    dir_.WriteFile("\xE6\x97\xA5.txt", "");  // no code page 437 form
    dir_.MakeDir("Sub");
    dir_.MakeDir(dos::Cp437ToUtf8("übung"_cp437));
    ::mkfifo(dir_.Host("pipe").c_str(), 0644);
  }
  test_support::ScratchFolder dir_{test_support::kEnter};
  const std::string kUebung{"ÜBUNG"_cp437};
};

// Attributes come from the host entry: a plain file is archive, a write-protected one is read-only
// as well, and a named pipe shows up as a system file. Comparing the full map also fails on an
// entry that should have stayed out.
TEST_F(DosSearch, ListsOnlyValidDosNamesWithDerivedAttributes) {
  auto all = List("*.*", dos::kAnyFile);
  const std::map<std::string, std::uint8_t> expected = {
      {".", dos::kDirectory},
      {"..", dos::kDirectory},
      {"SUB01.TXT", dos::kArchive},
      {"SUB02.TXT", dos::kArchive},
      {"README", dos::kArchive},
      {"OK.C", dos::kArchive},
      {"RO.TXT", dos::kArchive | dos::kReadOnly},
      {"SUB", dos::kDirectory},
      {kUebung, dos::kDirectory},
      {"PIPE", dos::kSysFile},
  };
  EXPECT_EQ(all, expected);
}

// A mask adds kinds of entries to the plain files rather than selecting among them. Files appear
// even with mask 0, read-only ones included; directories and system files need their own bit.
TEST_F(DosSearch, AttributeMasks) {
  struct Case {
    std::uint8_t mask;
    std::vector<std::string> names;
  };
  const std::vector<std::string> files = {"OK.C", "README", "RO.TXT", "SUB01.TXT", "SUB02.TXT"};
  auto with = [&files](std::vector<std::string> more) {
    more.insert(more.end(), files.begin(), files.end());
    std::sort(more.begin(), more.end());
    return more;
  };
  const Case cases[] = {
      {0, files},
      {dos::kReadOnly | dos::kArchive, files},
      {dos::kDirectory, with({".", "..", "SUB", kUebung})},
      {dos::kSysFile, with({"PIPE"})},
      {dos::kHidden, files},
      {dos::kDirectory | dos::kSysFile, with({".", "..", "SUB", kUebung, "PIPE"})},
  };
  for (const Case& c : cases) {
    std::vector<std::string> names;
    for (auto& [name, attr] : List("*.*", c.mask)) names.push_back(name);
    auto expected = c.names;
    // List returns names in byte order, so the expected ones are sorted alike. Ü is 0x9A and
    // compares as unsigned, which puts ÜBUNG after SUB.
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(names, expected) << "mask " << int(c.mask);
  }
}

TEST_F(DosSearch, WildcardPatterns) {
  struct Case {
    std::string pattern;
    std::vector<std::string> names;
  };
  const Case cases[] = {
      {"*.TXT", {"RO.TXT", "SUB01.TXT", "SUB02.TXT"}},
      {"sub*.txt", {"SUB01.TXT", "SUB02.TXT"}},
      {"SUB0?.TXT", {"SUB01.TXT", "SUB02.TXT"}},
      {"SUB?1.*", {"SUB01.TXT"}},
      {"*", {"README"}},  // no extension only
      {"README.", {"README"}},
      {"?.C", {}},  // "?" stands for one character or the blank at the end
      {"??.C", {"OK.C"}},
      {"??????.", {"README"}},
      {"s*", {"SUB"}},  // directories need their bit
      {"SUB01.TXT", {"SUB01.TXT"}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> names;
    for (auto& [name, attr] : List(c.pattern, dos::kReadOnly | dos::kArchive))
      names.push_back(name);
    // The file bits alone cannot show SUB, so this row is searched again with the directory bit
    // and the first result is dropped.
    if (c.pattern == "s*") {
      names.clear();
      for (auto& [name, attr] : List(c.pattern, dos::kDirectory))
        if (attr & dos::kDirectory) names.push_back(name);
    }
    EXPECT_EQ(names, c.names) << c.pattern;
  }
}

// Code 3 stands for a directory part that is missing, is a file or lies on another drive; 18 says
// the directory was readable but nothing matched.
TEST_F(DosSearch, ResultCodesAndRecordFields) {
  int rc = 0;
  List("NODIR\\*.*", dos::kAnyFile, &rc);
  EXPECT_EQ(rc, 3);
  List("README\\*.*", dos::kAnyFile, &rc);
  EXPECT_EQ(rc, 3);
  List("K:\\*.*", dos::kAnyFile, &rc);
  EXPECT_EQ(rc, 3);
  List("*.XYZ", dos::kAnyFile, &rc);
  EXPECT_EQ(rc, 18);
  // The volume label bit on its own finds nothing, not even the plain files that mask 0 lists.
  List("*.*", dos::kVolumeId, &rc);
  EXPECT_EQ(rc, 18);
  dos::SearchRec unused;
  // A record that never went through FindFirst reports the end of the listing.
  EXPECT_EQ(dos::FindNext(unused), 18);

  // The directory's own entry, found by its path, as a file dialog asks for it.
  dos::SearchRec rec;
  ASSERT_EQ(
      dos::FindFirst(dir_.Dos() + "\\SUB", dos::kDirectory | dos::kHidden | dos::kSysFile, rec), 0);
  EXPECT_EQ(rec.Name, "SUB");
  EXPECT_EQ(rec.Attr, dos::kDirectory);

  // The twin in upper case is the entry the resolution reaches, so its size is listed.
  ASSERT_EQ(dos::FindFirst("SUB01.TXT", 0, rec), 0);
  // Four bytes is "twin", the content of SUB01.TXT; the lower-case file would give 5. FindFirst
  // also restarts rec here, although the search before it was not run to its end.
  EXPECT_EQ(rec.Size, 4);
  ASSERT_EQ(dos::FindFirst("ok.c", 0, rec), 0);
  EXPECT_EQ(rec.Size, 1);
  EXPECT_EQ(dos::FindNext(rec), 18);
}

// Local time goes in and local time comes out, so the result does not depend on the time zone of
// the machine.
TEST_F(DosSearch, TimeIsLocalModificationTimePacked) {
  struct Case {
    int year, month, day, hour, min, sec;
    dos::DateTime shown;
  };
  const Case cases[] = {
      {2024, 5, 17, 13, 45, 31, {2024, 5, 17, 13, 45, 30}},  // seconds in steps of two
      {1999, 12, 31, 23, 59, 58, {1999, 12, 31, 23, 59, 58}},
      {1975, 6, 1, 12, 0, 0, {1980, 1, 1, 0, 0, 0}},  // before the packed range
  };
  for (const Case& c : cases) {
    std::tm local{};
    local.tm_year = c.year - 1900;
    local.tm_mon = c.month - 1;
    local.tm_mday = c.day;
    local.tm_hour = c.hour;
    local.tm_min = c.min;
    local.tm_sec = c.sec;
    // Lets mktime work out daylight saving for the date; a fixed 0 could shift the May row by an
    // hour.
    local.tm_isdst = -1;
    // utimes takes the access time first and the modification time second; the search shows the
    // second.
    timeval times[2] = {{std::mktime(&local), 0}, {std::mktime(&local), 0}};
    ASSERT_EQ(::utimes(dir_.Host("ok.c").c_str(), times), 0);
    dos::SearchRec rec;
    ASSERT_EQ(dos::FindFirst("OK.C", 0, rec), 0);
    dos::DateTime t = dos::UnpackTime(rec.Time);
    EXPECT_EQ(t.Year, c.shown.Year);
    EXPECT_EQ(t.Month, c.shown.Month);
    EXPECT_EQ(t.Day, c.shown.Day);
    EXPECT_EQ(t.Hour, c.shown.Hour);
    EXPECT_EQ(t.Min, c.shown.Min);
    EXPECT_EQ(t.Sec, c.shown.Sec);
  }
}

// The high word holds year - 1980, month and day in 7, 4 and 5 bits, the low word hour, minute and
// seconds / 2 in 5, 6 and 5. For 2024-05-17, 44 << 9 | 5 << 5 | 17 is 0x58B1, and 13:45:30 gives
// 13 << 11 | 45 << 5 | 15, or 0x6DAF. Seven bits make 2107 the last year. The rows use even
// seconds because odd ones would not survive the way back.
TEST(DosPackTime, PacksAndUnpacksTheDosLayout) {
  struct Case {
    dos::DateTime t;
    std::uint32_t packed;
  };
  const Case cases[] = {
      {{1980, 1, 1, 0, 0, 0}, 0x00210000},
      {{2024, 5, 17, 13, 45, 30}, 0x58B16DAF},
      {{2107, 12, 31, 23, 59, 58}, 0xFF9FBF7D},
      {{1995, 7, 4, 8, 5, 2}, 0x1EE440A1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(dos::PackTime(c.t), c.packed) << c.t.Year;
    dos::DateTime back = dos::UnpackTime(c.packed);
    EXPECT_EQ(back.Year, c.t.Year);
    EXPECT_EQ(back.Month, c.t.Month);
    EXPECT_EQ(back.Day, c.t.Day);
    EXPECT_EQ(back.Hour, c.t.Hour);
    EXPECT_EQ(back.Min, c.t.Min);
    EXPECT_EQ(back.Sec, c.t.Sec);
  }
  EXPECT_EQ(dos::PackTime({2024, 5, 17, 13, 45, 31}), 0x58B16DAFu);  // odd seconds round down
}

TEST(DosValidName, EightDotThree) {
  struct Case {
    std::string name;
    bool valid;
  };
  // The limits are one to eight characters, then optionally a dot with one to three more:
  // 12345678.123 just fits. "A." is no valid name although "README." works as a search pattern,
  // and "." and ".." fail here although listings show them.
  const Case cases[] = {
      {"A", true},
      {"SUB01.TXT", true},
      {"12345678.123", true},
      {"README", true},
      {"$X~1.@#!", true},
      {std::string("ÜBUNG.DAT"_cp437), true},
      {"", false},
      {".TXT", false},
      {"A.", false},
      {"123456789.TXT", false},
      {"A.TXTX", false},
      {"A.B.C", false},
      {"A B.TXT", false},
      {"A*.TXT", false},
      {"A?.TXT", false},
      {"DIR\\A.TXT", false},
      {"A:B", false},
      {"A/B", false},
      {"A+B", false},
      {"A;B", false},
      {"A|B", false},
      {"A\x01", false},
      {".", false},
      {"..", false},
      {"A,B", false},
      {"A=B", false},
  };
  for (const Case& c : cases) EXPECT_EQ(dos::IsValidDosName(c.name), c.valid) << c.name;
}

}  // namespace
