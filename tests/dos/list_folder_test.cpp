// ListFolder reads a folder once for a file list; it must deliver exactly what the two
// searches it replaces deliver, entry for entry and in the same order.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

#include "dos/dos_file.h"
#include "dos/dos_search.h"
#include "support/files/scratch_folder.h"

namespace {

// A search may return files and folders together, so each record is sorted by its directory bit.
// Any nonzero code ends the loop, which makes a failed search look like an empty one.
std::vector<dos::SearchRec> Search(const std::string& pattern, std::uint8_t attr,
                                   bool directories) {
  std::vector<dos::SearchRec> found;
  dos::SearchRec rec;
  for (int rc = dos::FindFirst(pattern, attr, rec); rc == 0; rc = dos::FindNext(rec))
    if (((rec.Attr & dos::kDirectory) != 0) == directories) found.push_back(rec);
  return found;
}

// Putting all records into one string compares order, names and details at once, and a failure
// prints both lists in full.
std::string Describe(const std::vector<dos::SearchRec>& recs) {
  std::string text;
  for (const dos::SearchRec& r : recs)
    text += r.Name + " attr=" + std::to_string(r.Attr) + " size=" + std::to_string(r.Size) +
            " time=" + std::to_string(r.Time) + "\n";
  return text;
}

class ListFolderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_.WriteFile("b.txt", "bb");
    dir_.WriteFile("A.TXT", "a");
    // The two spellings differ in length, 1 byte against 13, so the size in a record tells which
    // of them was chosen.
    dir_.WriteFile("a.txt", "twin of A.TXT");
    dir_.WriteFile("ro.dat", "r");
    dir_.MakeReadOnly("ro.dat");
    dir_.WriteFile(".hidden", "h");
    dir_.WriteFile("Long file name.text", "not 8.3");
    dir_.WriteFile("NOEXT", "n");
    dir_.MakeDir("Sub");
    dir_.MakeDir(".git");
    dir_.MakeDir("zz.dir");
    // The pipe is neither a file nor a folder, and the links lead to a file, a folder and nothing,
    // so both ways of listing must agree on entries whose type needs a closer look.
    ASSERT_EQ(::mkfifo(dir_.Host("pipe.fif").c_str(), 0644), 0);
    ASSERT_EQ(::symlink("b.txt", dir_.Host("link.txt").c_str()), 0);
    ASSERT_EQ(::symlink("Sub", dir_.Host("sublink").c_str()), 0);
    ASSERT_EQ(::symlink("nowhere", dir_.Host("dangle.txt").c_str()), 0);
  }
  test_support::ScratchFolder dir_{test_support::kEnter};
};

TEST_F(ListFolderTest, DeliversWhatTheTwoSearchesDeliver) {
  struct Case {
    std::string name;  // pattern below the test's folder
    std::uint8_t fileAttr;
    std::uint8_t dirAttr;
  };
  const Case cases[] = {
      {"*.*", dos::kReadOnly | dos::kArchive, dos::kDirectory},
      {"*.TXT", dos::kReadOnly | dos::kArchive, dos::kDirectory},
      {"?.*", dos::kAnyFile, dos::kDirectory | dos::kHidden},
      {"*.*", dos::kHidden | dos::kSysFile, dos::kDirectory | dos::kSysFile},
      {"..", dos::kDirectory, dos::kDirectory},
  };
  for (const Case& c : cases) {
    const std::string pattern = dir_.Dos() + "\\" + c.name;
    std::vector<dos::SearchRec> files, dirs;
    ASSERT_EQ(dos::ListFolder(pattern, c.fileAttr, c.dirAttr, &files, &dirs), 0) << pattern;
    EXPECT_EQ(Describe(files), Describe(Search(pattern, c.fileAttr, false))) << pattern;
    // Folders are compared with a search for *.* whatever the case's pattern is: "*.TXT" narrows
    // the files but must still deliver all matching folders.
    EXPECT_EQ(Describe(dirs), Describe(Search(dir_.Dos() + "\\*.*", c.dirAttr, true))) << pattern;
  }
}

std::string Names(const std::vector<dos::SearchRec>& recs) {
  std::string text;
  for (const dos::SearchRec& r : recs) text += r.Name + " ";
  return text;
}

TEST_F(ListFolderTest, ListsTheEditDialogsEntries) {
  std::vector<dos::SearchRec> files, dirs;
  ASSERT_EQ(dos::ListFolder(dir_.Dos() + "\\*.*", dos::kReadOnly | dos::kArchive, dos::kDirectory,
                            &files, &dirs),
            0);
  // The twin that is already upper case stands for A.TXT; links count as what they lead to.
  EXPECT_EQ(Names(files), "A.TXT B.TXT LINK.TXT NOEXT RO.DAT ");
  ASSERT_EQ(files.size(), 5u);
  // Size 1 proves that the record describes A.TXT and not its 13-byte twin.
  EXPECT_EQ(files[0].Size, 1);
  EXPECT_EQ(files[4].Attr, dos::kArchive | dos::kReadOnly);
  EXPECT_EQ(Names(dirs), ". .. SUB SUBLINK ZZ.DIR ");
}

// Both lists must stay empty on failure, so that a caller does not show entries of a folder that
// is not there.
TEST_F(ListFolderTest, AMissingFolderIsAMissingPath) {
  std::vector<dos::SearchRec> files, dirs;
  EXPECT_EQ(
      dos::ListFolder(dir_.Dos() + "\\NONE\\*.*", dos::kArchive, dos::kDirectory, &files, &dirs),
      dos::kPathNotFound);
  EXPECT_TRUE(files.empty());
  EXPECT_TRUE(dirs.empty());
}

// Read only where needed, the list holds the same entries in the same order; what it left out
// of an entry, DescribeEntry tells as the full reading does.
TEST_F(ListFolderTest, DetailsReadWhereNeededAreTheFullOnesOnRequest) {
  struct Case {
    std::string name;
    std::uint8_t fileAttr;
    std::uint8_t dirAttr;
  };
  const Case cases[] = {
      {"*.*", dos::kReadOnly | dos::kArchive, dos::kDirectory},
      {"*.*", dos::kHidden | dos::kSysFile, dos::kDirectory | dos::kHidden | dos::kSysFile},
  };
  for (const Case& c : cases) {
    const std::string pattern = dir_.Dos() + "\\" + c.name;
    std::vector<dos::SearchRec> files, dirs, lazyFiles, lazyDirs;
    ASSERT_EQ(dos::ListFolder(pattern, c.fileAttr, c.dirAttr, &files, &dirs), 0);
    ASSERT_EQ(dos::ListFolder(pattern, c.fileAttr, c.dirAttr, &lazyFiles, &lazyDirs,
                              dos::ListDetail::kWhereNeeded),
              0);
    // Names and order are compared before any details are filled in, because the short reading
    // must already have them right.
    EXPECT_EQ(Names(lazyFiles), Names(files)) << pattern;
    EXPECT_EQ(Names(lazyDirs), Names(dirs)) << pattern;
    // The loops go through pointers and references so that DescribeEntry fills the records inside
    // lazyFiles and lazyDirs, which are compared with the full lists afterwards.
    for (std::vector<dos::SearchRec>* lazy : {&lazyFiles, &lazyDirs}) {
      for (dos::SearchRec& rec : *lazy) {
        // Size doubles as the marker for a record without details; such a record has Time 0 until
        // DescribeEntry completes it. Records read in full are left as they are and must match
        // too.
        if (rec.Size != dos::kDetailsNotRead) continue;
        EXPECT_EQ(rec.Time, 0u) << rec.Name;
        ASSERT_EQ(dos::DescribeEntry(dir_.Dos() + "\\" + rec.Name, &rec), 0) << rec.Name;
      }
    }
    EXPECT_EQ(Describe(lazyFiles), Describe(files)) << pattern;
    EXPECT_EQ(Describe(lazyDirs), Describe(dirs)) << pattern;
  }
  // Links and other entries whose type the listing does not settle are read in full at once.
  std::vector<dos::SearchRec> files, dirs;
  ASSERT_EQ(dos::ListFolder(dir_.Dos() + "\\*.*", dos::kReadOnly | dos::kArchive, dos::kDirectory,
                            &files, &dirs, dos::ListDetail::kWhereNeeded),
            0);
  const auto link = std::find_if(files.begin(), files.end(),
                                 [](const dos::SearchRec& rec) { return rec.Name == "LINK.TXT"; });
  ASSERT_NE(link, files.end());
  // Size 2 is that of b.txt, the link's target, and it is there without a call to DescribeEntry.
  EXPECT_EQ(link->Size, 2);
  dos::SearchRec gone;
  EXPECT_EQ(dos::DescribeEntry(dir_.Dos() + "\\GONE.TXT", &gone), dos::kFileNotFound);
}

}  // namespace
