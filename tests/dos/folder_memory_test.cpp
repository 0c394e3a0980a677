// What the DOS view remembers of folders must never hide a change: another process that
// creates, renames or removes an entry between two lookups is seen at the next one, and the
// layer's own changes are known without listing the folder again.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "dir_cache.h"
#include "dos/command_interpreter.h"
#include "dos/dos_file.h"
#include "dos/lookup_scope.h"
#include "support/files/scratch_folder.h"

namespace {

// Runs change in a child process, as another program would make it, and waits for it.
void InAnotherProcess(const std::function<bool()>& change) {
  const pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) _exit(change() ? 0 : 1);
  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

bool Touch(const std::string& host) {
  std::FILE* f = std::fopen(host.c_str(), "wb");
  return f != nullptr && std::fclose(f) == 0;
}

struct Expectation {
  std::string dosPath;  // relative to the test's folder
  int code;
  std::string hostRelative;  // when code is 0
};

struct OutsideChangeCase {
  const char* label;
  std::vector<std::string> files;   // made before the first lookup ("dir/" makes a folder)
  std::vector<std::string> primed;  // looked up first, so that the folders are learnt
  std::function<bool(const test_support::ScratchFolder&)> change;
  std::vector<Expectation> after;
};

void PrintTo(const OutsideChangeCase& c, std::ostream* os) { *os << c.label; }

class FolderMemory : public ::testing::TestWithParam<OutsideChangeCase> {};

TEST_P(FolderMemory, SeesWhatAnotherProcessChanged) {
  test_support::ScratchFolder dir{test_support::kEnter};
  const OutsideChangeCase& c = GetParam();
  for (const std::string& f : c.files) {
    if (f.back() == '/')
      dir.MakeDir(f);
    else
      dir.WriteFile(f, "x");
  }
  std::string host;
  for (const std::string& p : c.primed) dos::ResolveHostPath(p, &host);
  InAnotherProcess([&] { return c.change(dir); });
  for (const Expectation& e : c.after) {
    host.clear();
    EXPECT_EQ(dos::ResolveHostPath(e.dosPath, &host), e.code) << e.dosPath;
    if (e.code == 0) {
      EXPECT_EQ(host, dir.Host(e.hostRelative)) << e.dosPath;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Changes, FolderMemory,
    ::testing::Values(
        OutsideChangeCase{
            "created",
            {"other.txt"},
            {"NEW.TXT", "OTHER.TXT"},
            [](const test_support::ScratchFolder& d) { return Touch(d.Host("new.txt")); },
            {{"NEW.TXT", 0, "new.txt"}, {"OTHER.TXT", 0, "other.txt"}}},
        OutsideChangeCase{"removed",
                          {"gone.txt", "stays.txt"},
                          {"GONE.TXT"},
                          [](const test_support::ScratchFolder& d) {
                            return ::unlink(d.Host("gone.txt").c_str()) == 0;
                          },
                          {{"GONE.TXT", dos::kFileNotFound, ""}, {"STAYS.TXT", 0, "stays.txt"}}},
        OutsideChangeCase{"renamed",
                          {"old.txt"},
                          {"OLD.TXT", "RENAMED.TXT"},
                          [](const test_support::ScratchFolder& d) {
                            return ::rename(d.Host("old.txt").c_str(),
                                            d.Host("Renamed.txt").c_str()) == 0;
                          },
                          {{"OLD.TXT", dos::kFileNotFound, ""}, {"RENAMED.TXT", 0, "Renamed.txt"}}},
        // The upper-case form wins over another spelling once it exists.
        OutsideChangeCase{
            "upper_case_twin",
            {"Report.txt"},
            {"REPORT.TXT"},
            [](const test_support::ScratchFolder& d) { return Touch(d.Host("REPORT.TXT")); },
            {{"REPORT.TXT", 0, "REPORT.TXT"}, {"report.TXT", 0, "REPORT.TXT"}}},
        // The exact spelling wins over every other one.
        OutsideChangeCase{
            "exact_twin",
            {"NOTES.TXT"},
            {"notes.txt"},
            [](const test_support::ScratchFolder& d) { return Touch(d.Host("notes.txt")); },
            {{"notes.txt", 0, "notes.txt"}, {"NOTES.TXT", 0, "NOTES.TXT"}}},
        OutsideChangeCase{"folder_replaced",
                          {"sub/", "sub/a.txt"},
                          {"SUB\\A.TXT", "SUB\\B.TXT"},
                          [](const test_support::ScratchFolder& d) {
                            return ::rename(d.Host("sub").c_str(), d.Host("sub.old").c_str()) ==
                                       0 &&
                                   ::mkdir(d.Host("sub").c_str(), 0777) == 0 &&
                                   Touch(d.Host("sub/b.txt"));
                          },
                          {{"SUB\\A.TXT", dos::kFileNotFound, ""}, {"SUB\\B.TXT", 0, "sub/b.txt"}}},
        OutsideChangeCase{"folder_on_the_way_created",
                          {},
                          {"LATER\\X.TXT"},
                          [](const test_support::ScratchFolder& d) {
                            return ::mkdir(d.Host("Later").c_str(), 0777) == 0 &&
                                   Touch(d.Host("Later/x.txt"));
                          },
                          {{"LATER\\X.TXT", 0, "Later/x.txt"}}}),
    [](const ::testing::TestParamInfo<OutsideChangeCase>& info) {
      return std::string(info.param.label);
    });

// Changes that follow each other closely, as a build and another program in the same folder
// make them: none may fall between two lookups unseen.
TEST(FolderMemoryTiming, EveryChangeInQuickSuccessionIsSeen) {
  test_support::ScratchFolder dir{test_support::kEnter};
  std::string host;
  for (int i = 0; i < 40; ++i) {
    const std::string name = "f" + std::to_string(i) + ".txt";
    const std::string dosName = "F" + std::to_string(i) + ".TXT";
    ASSERT_EQ(dos::ResolveHostPath(dosName, &host), dos::kFileNotFound);
    InAnotherProcess([&] { return Touch(dir.Host(name)); });
    ASSERT_EQ(dos::ResolveHostPath(dosName, &host), 0) << dosName;
    EXPECT_EQ(host, dir.Host(name));
    InAnotherProcess([&] { return ::unlink(dir.Host(name).c_str()) == 0; });
    ASSERT_EQ(dos::ResolveHostPath(dosName, &host), dos::kFileNotFound) << dosName;
  }
}

// A file created anew through the layer replaces a case twin another program made after the
// folder was learnt, instead of standing beside it.
TEST(FolderMemoryTwins, RewriteReplacesATwinMadeByAnotherProgram) {
  test_support::ScratchFolder dir{test_support::kEnter};
  std::string host;
  ASSERT_EQ(dos::ResolveHostPath("DATA.TXT", &host, true), 0);
  InAnotherProcess([&] { return Touch(dir.Host("data.txt")); });
  dos::File f;
  f.Assign("DATA.TXT");
  ASSERT_EQ(f.Rewrite(), 0);
  ASSERT_EQ(f.Write("ours", 4), 0);
  ASSERT_EQ(f.Close(), 0);
  EXPECT_EQ(dir.ReadFile("data.txt"), "ours");
  EXPECT_FALSE(dir.Exists("DATA.TXT"));
}

void Create(const std::string& dosName) {
  dos::File f;
  f.Assign(dosName);
  ASSERT_EQ(f.Rewrite(), 0) << dosName;
  ASSERT_EQ(f.Write("0123456789", 10), 0);
  ASSERT_EQ(f.Close(), 0);
}

// The layer's own creates, renames and deletes are applied to what it learnt: a build of
// many files in one folder lists it once, not once per file, and still answers right.
TEST(FolderMemoryOwnChanges, AreKnownWithoutListingTheFolderAgain) {
  test_support::ScratchFolder dir{test_support::kEnter};
  dir.WriteFile("keep.txt", "k");
  std::string host;
  ASSERT_EQ(dos::ResolveHostPath("KEEP.TXT", &host), 0);
  const unsigned long before = dos::detail::FolderListings();
  for (int i = 1; i <= 200; ++i) Create("HEAD." + std::to_string(i));
  for (int i = 1; i <= 100; ++i) ASSERT_EQ(dos::EraseFile("head." + std::to_string(i)), 0);
  ASSERT_EQ(dos::RenameFile("HEAD.150", "MOVED.TXT"), 0);
  ASSERT_EQ(dos::MakeDirectory("NEWDIR"), 0);
  // Exclusive creation too, also where it replaces a file: the build makes its header files so.
  for (const char* name : {"EXCL.1", "EXCL.2", "HEAD.160"}) {
    dos::File f;
    f.Assign(name);
    ASSERT_EQ(f.CreateNew(true), 0) << name;
    f.Close();
  }
  EXPECT_EQ(dos::detail::FolderListings(), before);

  EXPECT_EQ(dos::ResolveHostPath("HEAD.50", &host), dos::kFileNotFound);
  EXPECT_EQ(dos::ResolveHostPath("HEAD.150", &host), dos::kFileNotFound);
  ASSERT_EQ(dos::ResolveHostPath("moved.txt", &host), 0);
  EXPECT_EQ(host, dir.Host("MOVED.TXT"));
  ASSERT_EQ(dos::ResolveHostPath("head.151", &host), 0);
  EXPECT_EQ(host, dir.Host("HEAD.151"));
  ASSERT_EQ(dos::ResolveHostPath("excl.2", &host), 0);
  EXPECT_EQ(host, dir.Host("EXCL.2"));
  ASSERT_EQ(dos::ResolveHostPath("newdir\\", &host), 0);
  EXPECT_EQ(host, dir.Host("NEWDIR"));
  EXPECT_EQ(dos::detail::FolderListings(), before);
}

// A change the layer did not make, even by this process, is seen as another program's.
TEST(FolderMemoryOwnChanges, AChangeBesideTheLayerListsTheFolderAgain) {
  test_support::ScratchFolder dir{test_support::kEnter};
  std::string host;
  ASSERT_EQ(dos::ResolveHostPath("LATE.TXT", &host), dos::kFileNotFound);
  const unsigned long before = dos::detail::FolderListings();
  ASSERT_TRUE(Touch(dir.Host("late.txt")));
  ASSERT_EQ(dos::ResolveHostPath("LATE.TXT", &host), 0);
  EXPECT_EQ(host, dir.Host("late.txt"));
  EXPECT_EQ(dos::detail::FolderListings(), before + 1);
}

// A name under its exact or upper-case spelling is found by a look at the entry itself: a
// folder of many files need not be listed for it, and the answer is the one the listing gives.
TEST(FolderMemoryDirectLook, ExactAndUpperCaseSpellingsNeedNoListing) {
  test_support::ScratchFolder dir{test_support::kEnter};
  dir.WriteFile("EXACT.TXT", "e");
  dir.WriteFile("Mixed.txt", "m");
  dir.WriteFile("MIXED.TXT", "M");
  dir.WriteFile("lower.txt", "l");
  const unsigned long before = dos::detail::FolderListings();
  std::string host;
  ASSERT_EQ(dos::ResolveHostPath("EXACT.TXT", &host), 0);
  EXPECT_EQ(host, dir.Host("EXACT.TXT"));
  ASSERT_EQ(dos::ResolveHostPath("Mixed.txt", &host), 0);
  EXPECT_EQ(host, dir.Host("Mixed.txt"));
  ASSERT_EQ(dos::ResolveHostPath("mixed.TXT", &host), 0);
  EXPECT_EQ(host, dir.Host("MIXED.TXT"));
  EXPECT_EQ(dos::detail::FolderListings(), before);
  // Neither spelling is there: only the listing knows the entry.
  ASSERT_EQ(dos::ResolveHostPath("LOWER.TXT", &host), 0);
  EXPECT_EQ(host, dir.Host("lower.txt"));
  EXPECT_EQ(dos::detail::FolderListings(), before + 1);
  // A link that leads nowhere is an entry all the same, and the layer removes it, not its aim.
  ASSERT_EQ(::symlink("nowhere", dir.Host("LINK.TXT").c_str()), 0);
  EXPECT_EQ(dos::EraseFile("LINK.TXT"), 0);
  EXPECT_FALSE(dir.Exists("LINK.TXT"));
}

// Inside a scope the folder is looked at once, and the layer's own changes are known; what
// another program changed meanwhile is seen once the scope has ended.
TEST(FolderMemoryScope, LooksOnceAndSeesOutsideChangesAfterwards) {
  test_support::ScratchFolder dir{test_support::kEnter};
  dir.WriteFile("keep.txt", "k");
  std::string host;
  {
    const dos::LookupScope scope;
    ASSERT_EQ(dos::ResolveHostPath("KEEP.TXT", &host), 0);
    const unsigned long before = dos::detail::FolderListings();
    for (int i = 1; i <= 50; ++i) {
      dos::File f;
      f.Assign("HEAD." + std::to_string(i));
      ASSERT_EQ(f.CreateNew(true), 0) << i;
      f.Close();
    }
    for (int i = 1; i <= 25; ++i) ASSERT_EQ(dos::EraseFile("head." + std::to_string(i)), 0);
    EXPECT_EQ(dos::ResolveHostPath("HEAD.10", &host), dos::kFileNotFound);
    ASSERT_EQ(dos::ResolveHostPath("head.40", &host), 0);
    EXPECT_EQ(host, dir.Host("HEAD.40"));
    EXPECT_EQ(dos::detail::FolderListings(), before);
    InAnotherProcess([&] { return Touch(dir.Host("late.txt")) && Touch(dir.Host("head.10")); });
  }
  ASSERT_EQ(dos::ResolveHostPath("LATE.TXT", &host), 0);
  EXPECT_EQ(host, dir.Host("late.txt"));
  ASSERT_EQ(dos::ResolveHostPath("HEAD.10", &host), 0);
  EXPECT_EQ(host, dir.Host("head.10"));
  // A file created anew replaces the twin another program made during the scope.
  dos::File again;
  again.Assign("HEAD.10");
  ASSERT_EQ(again.CreateNew(true), 0);
  again.Close();
  EXPECT_TRUE(dir.Exists("head.10"));
  EXPECT_FALSE(dir.Exists("HEAD.10"));
}

// A program the scope's work starts may change any folder: the scope trusts nothing it knew.
TEST(FolderMemoryScope, AProgramItStartsEndsTheTrust) {
  test_support::ScratchFolder dir{test_support::kEnter};
  dir.WriteFile("make.sh", "#!/bin/sh\n: > made.txt\n");
  ASSERT_EQ(::chmod(dir.Host("make.sh").c_str(), 0755), 0);
  const dos::LookupScope scope;
  std::string host;
  ASSERT_EQ(dos::ResolveHostPath("MADE.TXT", &host), dos::kFileNotFound);
  ASSERT_EQ(dos::RunProgram(dir.Host("make.sh"), "", [](std::string_view) {}), 0);
  ASSERT_EQ(dos::ResolveHostPath("MADE.TXT", &host), 0);
  EXPECT_EQ(host, dir.Host("made.txt"));
}

}  // namespace
