/*
 * Checks the result codes of the DOS file calls, and what they leave on disk, in a scratch folder
 * entered for each test. Calls use DOS names, whose letters match host names in either case, while
 * the checks read the host names exactly. The codes seen are 0 for success, 2 for a missing file,
 * 3 for a missing path or drive, 5 for refused access and 16 for removing the current directory.
 * Many steps build on the state the previous call left.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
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
  // GONE.TXT appears twice on purpose: the first call erases it, the second must find it missing.
  const Case cases[] = {{"GONE.TXT", 0}, {"GONE.TXT", 2},     {"RO.TXT", 5},
                        {"FOLDER", 5},   {"NODIR\\X.TXT", 3}, {"G:\\X.TXT", 3}};
  for (const Case& c : cases) EXPECT_EQ(dos::EraseFile(c.path), c.code) << c.path;
  EXPECT_FALSE(dir.Exists("gone.txt"));
  EXPECT_TRUE(dir.Exists("ro.txt"));
  EXPECT_TRUE(dir.Exists("folder"));
}

// The size learnt in the one open must be what opening for reading and asking the size
// answer, code for code, for every kind of entry a script may name.
TEST(DosMeasureFile, AnswersAsOpeningForReadingAndAskingTheSize) {
  test_support::ScratchFolder dir{test_support::kEnter};
  dir.WriteFile("data.bin", std::string(4096, 'd'));
  dir.WriteFile("empty.bin", "");
  dir.WriteFile("ro.bin", "seven b");
  dir.MakeReadOnly("ro.bin");
  dir.MakeDir("folder");
  // The link target is relative, so it is resolved from the folder the link lies in.
  ASSERT_EQ(::symlink("data.bin", dir.Host("link.bin").c_str()), 0);
  ASSERT_EQ(::symlink("nowhere.bin", dir.Host("dangle.bin").c_str()), 0);
  // An ordinary open of a pipe for reading blocks until a writer comes, and there is none here, so
  // both ways of measuring must open it without waiting.
  ASSERT_EQ(::mkfifo(dir.Host("pipe.bin").c_str(), 0644), 0);
  struct Case {
    const char* path;
    int code;
    std::int64_t size;
  };
  const Case cases[] = {{"DATA.BIN", 0, 4096},  {"data.bin", 0, 4096}, {"EMPTY.BIN", 0, 0},
                        {"RO.BIN", 0, 7},       {"LINK.BIN", 0, 4096}, {"DANGLE.BIN", 2, -1},
                        {"MISSING.BIN", 2, -1}, {"FOLDER", 5, -1},     {"NODIR\\X.BIN", 3, -1},
                        {"PIPE.BIN", 0, 0},     {"G:\\X.BIN", 3, -1}};
  for (const Case& c : cases) {
    // Starts at -1, the size expected in the failing rows, so a failed call has to leave it at
    // that.
    std::int64_t measured = -1;
    EXPECT_EQ(dos::MeasureFile(c.path, &measured), c.code) << c.path;
    EXPECT_EQ(measured, c.size) << c.path;
    dos::File file;
    file.Assign(c.path);
    int rc = file.Reset(dos::OpenMode::ReadOnly);
    std::int64_t size = -1;
    // The size is asked only of an open file; otherwise the code from Reset stands as the answer.
    if (rc == 0) rc = file.Size(&size);
    EXPECT_EQ(rc, c.code) << c.path << " (two calls)";
    EXPECT_EQ(size, c.size) << c.path << " (two calls)";
  }
}

TEST(DosRenameFile, MovesWithoutReplacing) {
  test_support::ScratchFolder dir{test_support::kEnter};
  dir.WriteFile("a.txt", "A");
  dir.WriteFile("b.txt", "B");
  dir.MakeDir("sub");
  EXPECT_EQ(dos::RenameFile("A.TXT", "B.TXT"), 5);  // an existing target stays
  EXPECT_EQ(dir.ReadFile("b.txt"), "B");
  // The target exists here too, but it is the source itself, so the refusal seen above must not
  // apply.
  EXPECT_EQ(dos::RenameFile("A.TXT", "a.TXT"), 0);  // the same name in other letters
  EXPECT_EQ(dir.ReadFile("a.txt"), "A");
  EXPECT_EQ(dos::RenameFile("A.TXT", "SUB\\moved.txt"), 0);
  EXPECT_FALSE(dir.Exists("a.txt"));
  // The existing folder keeps its small letters, while the new file name is stored in capitals.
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
  // The replaced file keeps its host name target.txt; no second file in capitals may appear beside
  // it.
  EXPECT_FALSE(dir.Exists("TARGET.TXT"));
  dir.WriteFile("new.tmp", "again");
  EXPECT_EQ(dos::ReplaceFile("NEW.TMP", "RO.TXT"), 5);
  EXPECT_EQ(dir.ReadFile("ro.txt"), "keep");
  // Works only because the refused call before it left NEW.TMP in place.
  EXPECT_EQ(dos::ReplaceFile("NEW.TMP", "CREATED.TXT"), 0);
  EXPECT_EQ(dir.ReadFile("CREATED.TXT"), "again");
}

TEST(DosReplaceFile, KeepsTheModeOfTheReplacedFile) {
  namespace fs = std::filesystem;
  // The modes are 0600 and 0744. The new file gets 0777 below, so a result that carried over the
  // source's mode would fail in both rounds.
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
  // The existing NEU blocks the name in any mix of letters.
  EXPECT_EQ(dos::MakeDirectory("Neu"), 5);
  EXPECT_EQ(dos::MakeDirectory("NODIR\\X"), 3);
  dir.WriteFile("NEU/inside.txt", "x");
  EXPECT_EQ(dos::RemoveDirectory("NEU"), 5);  // not empty
  EXPECT_EQ(dos::EraseFile("NEU\\INSIDE.TXT"), 0);
  ASSERT_EQ(dos::ChangeDirectory("NEU"), 0);
  // The full path is needed because the test now stands inside NEU, where the bare name would be
  // looked up one level too deep. The test must step out again before the removal can succeed.
  EXPECT_EQ(dos::RemoveDirectory(dir.Dos() + "\\NEU"), 16);
  ASSERT_EQ(dos::ChangeDirectory(".."), 0);
  EXPECT_EQ(dos::RemoveDirectory("neu"), 0);
  EXPECT_FALSE(dir.Exists("NEU"));
  EXPECT_EQ(dos::RemoveDirectory("NEU"), 3);
  dir.WriteFile("plain", "x");
  // A plain file gives 3, the same as a missing directory, unlike EraseFile on a folder, which
  // gives 5.
  EXPECT_EQ(dos::RemoveDirectory("PLAIN"), 3);
}

}  // namespace
