#include <gtest/gtest.h>

#include <string>

#include "dos/dos_file.h"
#include "support/files/scratch_folder.h"

namespace {

TEST(DosEraseFile, ResultCodes) {
  test_support::ScratchFolder dir{test_support::kEnter};
  dir.WriteFile("gone.txt", "x");
  dir.WriteFile("ro.txt", "x");
  dir.MakeReadOnly("ro.txt");
  dir.MakeDir("folder");
  struct Case {
    const char* path;
    int code;
  };
  const Case cases[] = {{"GONE.TXT", 0}, {"GONE.TXT", 2},     {"RO.TXT", 5},
                        {"FOLDER", 5},   {"NODIR\\X.TXT", 3}, {"G:\\X.TXT", 3}};
  for (const Case& c : cases) EXPECT_EQ(dos::EraseFile(c.path), c.code) << c.path;
  EXPECT_FALSE(dir.Exists("gone.txt"));
  EXPECT_TRUE(dir.Exists("ro.txt"));
  EXPECT_TRUE(dir.Exists("folder"));
}

TEST(DosRenameFile, MovesWithoutReplacing) {
  test_support::ScratchFolder dir{test_support::kEnter};
  dir.WriteFile("a.txt", "A");
  dir.WriteFile("b.txt", "B");
  dir.MakeDir("sub");
  EXPECT_EQ(dos::RenameFile("A.TXT", "B.TXT"), 5);  // an existing target stays
  EXPECT_EQ(dir.ReadFile("b.txt"), "B");
  EXPECT_EQ(dos::RenameFile("A.TXT", "a.TXT"), 0);  // the same name in other letters
  EXPECT_EQ(dir.ReadFile("a.txt"), "A");
  EXPECT_EQ(dos::RenameFile("A.TXT", "SUB\\moved.txt"), 0);
  EXPECT_FALSE(dir.Exists("a.txt"));
  EXPECT_EQ(dir.ReadFile("sub/MOVED.TXT"), "A");
  EXPECT_EQ(dos::RenameFile("MISSING.TXT", "X.TXT"), 2);
  EXPECT_EQ(dos::RenameFile("B.TXT", "NODIR\\X.TXT"), 3);
  EXPECT_EQ(dos::RenameFile("B.TXT", "H:\\X.TXT"), 3);
}

TEST(DosReplaceFile, OverwritesInOneStep) {
  test_support::ScratchFolder dir{test_support::kEnter};
  dir.WriteFile("new.tmp", "fresh");
  dir.WriteFile("target.txt", "stale");
  dir.WriteFile("ro.txt", "keep");
  dir.MakeReadOnly("ro.txt");
  EXPECT_EQ(dos::ReplaceFile("NEW.TMP", "TARGET.TXT"), 0);
  EXPECT_EQ(dir.ReadFile("target.txt"), "fresh");
  EXPECT_FALSE(dir.Exists("new.tmp"));
  EXPECT_FALSE(dir.Exists("TARGET.TXT"));
  dir.WriteFile("new.tmp", "again");
  EXPECT_EQ(dos::ReplaceFile("NEW.TMP", "RO.TXT"), 5);
  EXPECT_EQ(dir.ReadFile("ro.txt"), "keep");
  EXPECT_EQ(dos::ReplaceFile("NEW.TMP", "CREATED.TXT"), 0);
  EXPECT_EQ(dir.ReadFile("CREATED.TXT"), "again");
}

TEST(DosReplaceFile, KeepsTheModeOfTheReplacedFile) {
  namespace fs = std::filesystem;
  for (fs::perms mode : {fs::perms::owner_read | fs::perms::owner_write,
                         fs::perms::owner_all | fs::perms::group_read | fs::perms::others_read}) {
    SCOPED_TRACE(static_cast<int>(mode));
    test_support::ScratchFolder dir{test_support::kEnter};
    dir.WriteFile("NEW.TMP", "fresh");
    fs::permissions(dir.Host("NEW.TMP"), fs::perms::all);
    dir.WriteFile("TARGET.TXT", "stale");
    fs::permissions(dir.Host("TARGET.TXT"), mode);
    ASSERT_EQ(dos::ReplaceFile("NEW.TMP", "TARGET.TXT"), 0);
    EXPECT_EQ(dir.ReadFile("TARGET.TXT"), "fresh");
    EXPECT_EQ(fs::status(dir.Host("TARGET.TXT")).permissions(), mode);
  }
}

TEST(DosDirectories, MakeAndRemove) {
  test_support::ScratchFolder dir{test_support::kEnter};
  EXPECT_EQ(dos::MakeDirectory("neu"), 0);
  EXPECT_TRUE(dir.Exists("NEU"));
  EXPECT_EQ(dos::MakeDirectory("Neu"), 5);
  EXPECT_EQ(dos::MakeDirectory("NODIR\\X"), 3);
  dir.WriteFile("NEU/inside.txt", "x");
  EXPECT_EQ(dos::RemoveDirectory("NEU"), 5);  // not empty
  EXPECT_EQ(dos::EraseFile("NEU\\INSIDE.TXT"), 0);
  ASSERT_EQ(dos::ChangeDirectory("NEU"), 0);
  EXPECT_EQ(dos::RemoveDirectory(dir.Dos() + "\\NEU"), 16);
  ASSERT_EQ(dos::ChangeDirectory(".."), 0);
  EXPECT_EQ(dos::RemoveDirectory("neu"), 0);
  EXPECT_FALSE(dir.Exists("NEU"));
  EXPECT_EQ(dos::RemoveDirectory("NEU"), 3);
  dir.WriteFile("plain", "x");
  EXPECT_EQ(dos::RemoveDirectory("PLAIN"), 3);
}

}  // namespace
