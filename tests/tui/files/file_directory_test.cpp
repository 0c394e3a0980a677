/*
 * Reads real folders through ReadFileDirectory into a file collection and checks which entries
 * arrive, in what order and with which attributes. The result tells whether the listing is
 * complete or was stopped by the collection limit or a lack of heap. A stopped listing keeps the
 * records read so far, and the collection frees them when it goes.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "support/files/scratch_folder.h"
#include "tui/core/heap.h"
#include "tui/files/file_collection.h"

namespace tui {

using namespace test_support;
namespace {

std::vector<std::string> Names(const TFileCollection& c) {
  std::vector<std::string> out;
  for (int i = 0; i < c.GetCount(); ++i) out.emplace_back(c.RecAt(i)->NameView());
  return out;
}

TEST(TuiControlsFileDirectory, FilesThenDirectoriesThenTheParent) {
  test_support::ScratchFolder dir{test_support::kEnter};
  dir.WriteFile("b.txt", "bb");
  dir.WriteFile("A.TXT", "a");
  dir.WriteFile("NOTE.DOC", "x");
  dir.WriteFile(".hidden.txt", "h");
  dir.WriteFile("READONLY.TXT", "r");
  // Without write permission on the host, the file must show up with the read-only attribute.
  chmod((dir.Host() + "/READONLY.TXT").c_str(), 0444);
  dir.MakeDir("SUB");
  dir.MakeDir(".git");
  dir.WriteFile("Long file name.txt", "not an 8.3 name");

  TFileCollection c(5, 5);
  // The pattern selects files only: NOTE.DOC drops out while SUB and the parent stay. Names
  // starting with a dot and the long name, which do not fit the 8.3 form, are left out, and b.txt
  // comes back in capitals.
  EXPECT_EQ(ReadFileDirectory(dir.Dos() + "\\*.TXT", c), DirReadResult::Complete);
  EXPECT_EQ(Names(c), (std::vector<std::string>{"A.TXT", "B.TXT", "READONLY.TXT", "SUB", ".."}));
  // Index 1 is B.TXT, whose content "bb" has 2 bytes.
  EXPECT_EQ(c.RecAt(1)->Size, 2);
  EXPECT_EQ(c.RecAt(2)->Attr & dos::kReadOnly, dos::kReadOnly);
  EXPECT_NE(c.RecAt(4)->Attr & dos::kDirectory, 0);
  EXPECT_NE(c.RecAt(3)->Attr & dos::kDirectory, 0);
}

TEST(TuiControlsFileDirectory, ARootHasNoParentEntry) {
  TFileCollection c(5, 5);
  // No file is likely to match this pattern, but directories would still be listed, so the loop
  // checks each name.
  ReadFileDirectory("C:\\*.NONE", c);
  for (int i = 0; i < c.GetCount(); ++i) EXPECT_NE(c.RecAt(i)->NameView(), "..");
}

TEST(TuiControlsFileDirectory, AMissingDirectoryGivesNothing) {
  test_support::ScratchFolder dir{test_support::kEnter};
  TFileCollection c(5, 5);
  EXPECT_EQ(ReadFileDirectory(dir.Dos() + "\\NOWHERE\\*.*", c), DirReadResult::Complete);
  std::vector<std::string> names = Names(c);
  // A folder that does not exist is no error for the reader: the result is Complete.
  EXPECT_TRUE(names.empty() || names == std::vector<std::string>{".."}) << "at most the way back";
}

TEST(TuiControlsFileDirectory, MoreEntriesThanTheLimitStopAtTheLimit) {
  test_support::ScratchFolder dir{test_support::kEnter};
  // One file more than the collection can hold, so that the last insert must fail.
  for (int i = 0; i < MaxCollectionSize + 1; ++i) {
    char name[16];
    std::snprintf(name, sizeof name, "F%05d.TXT", i);
    int fd = ::open((dir.Host() + "/" + name).c_str(), O_CREAT | O_WRONLY, 0644);
    ASSERT_GE(fd, 0);
    ::close(fd);
  }
  std::size_t before = HeapUsed();
  {
    TFileCollection c(5, 5);
    EXPECT_EQ(ReadFileDirectory(dir.Dos() + "\\*.*", c), DirReadResult::TooMany);
    EXPECT_EQ(c.GetCount(), MaxCollectionSize);
    // The numbers are padded with zeros, so the order of names is the order of numbers.
    EXPECT_EQ(c.RecAt(0)->NameView(), "F00000.TXT");
  }
  EXPECT_EQ(HeapUsed(), before) << "every record is given back with the collection";
}

TEST(TuiControlsFileDirectory, RunningOutOfMemoryStopsTheReading) {
  test_support::ScratchFolder dir{test_support::kEnter};
  for (int i = 0; i < 50; ++i) dir.WriteFile("F" + std::to_string(i) + ".TXT", "");
  // The budget is global and is put back before the checks, so later tests do not run short of
  // heap.
  std::size_t budget = HeapBudget();
  // Leave room for only a few records above the safety pool.
  SetHeapBudget(HeapUsed() + kSafetyPoolSize + 10 * 32);
  TFileCollection c(5, 5);
  DirReadResult result = ReadFileDirectory(dir.Dos() + "\\*.*", c);
  SetHeapBudget(budget);
  EXPECT_EQ(result, DirReadResult::TooMany);
  // Reading stops between the extremes: some records fit into the 320 spare bytes, but not all 50.
  EXPECT_GT(c.GetCount(), 0);
  EXPECT_LT(c.GetCount(), 50);
}

}  // namespace
}  // namespace tui
