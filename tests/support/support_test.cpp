// The shared test helpers themselves: a scratch folder that cannot be removed, or a child
// runner that loses an exit status, would let the tests that use them pass for wrong reasons.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "dos/dos_file.h"
#include "support/files/scratch_folder.h"
#include "support/process/child_process.h"

namespace test_support {
namespace {

TEST(TestSupportScratchFolder, IsShortUpperCaseAndGoesAwayWithReadOnlyEntries) {
  std::filesystem::path made;
  const std::filesystem::path before = std::filesystem::current_path();
  {
    ScratchFolder dir{kEnter};
    made = dir.Path();
    for (const auto& [folder, prefix] :
         {std::pair{made, "ZS"}, std::pair{made.parent_path(), "ZP"}}) {
      const std::string name = folder.filename().string();
      ASSERT_EQ(name.size(), 8u);
      EXPECT_EQ(name.rfind(prefix, 0), 0u) << name;
      EXPECT_EQ(name.find_first_not_of("0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ"), std::string::npos)
          << name;
    }
    EXPECT_EQ(made.parent_path().parent_path(), "/tmp") << "with TMPDIR unset";
    EXPECT_EQ(std::filesystem::current_path(), made);
    EXPECT_EQ(dir.Dos(), dos::CurrentDirectory());
    EXPECT_EQ(dir.DosDirAsOnHost(), "C:\\tmp\\" + made.parent_path().filename().string() + "\\" +
                                        made.filename().string() + "\\");

    dir.MakeDir("sub");
    dir.WriteFile("sub/ro.txt", "bytes");
    dir.MakeReadOnly("sub/ro.txt");
    dir.MakeReadOnly("sub");
    EXPECT_EQ(dir.ReadFile("sub/ro.txt"), "bytes");
    EXPECT_TRUE(dir.Exists("sub/ro.txt"));
    EXPECT_FALSE(dir.Exists("missing"));
    EXPECT_EQ(dir.Entries(), std::vector<std::string>{"sub"});
    // Both DOS forms name the same file for the DOS view.
    for (const std::string& path : {dir.Dos("SUB\\RO.TXT"), dir.DosAsOnHost("sub\\ro.txt")}) {
      std::string host;
      EXPECT_EQ(dos::ResolveHostPath(path, &host), 0) << path;
      EXPECT_EQ(host, dir.Host("sub/ro.txt")) << path;
    }
  }
  EXPECT_FALSE(std::filesystem::exists(made));
  EXPECT_FALSE(std::filesystem::exists(made.parent_path())) << "its parent goes too";
  EXPECT_EQ(std::filesystem::current_path(), before) << "left again";
}

// What a test reads of its folder's ".." must not move with other processes: the parent holds
// the one folder and nothing else, and no two folders share it.
TEST(TestSupportScratchFolder, HasAParentOfItsOwn) {
  ScratchFolder first;
  ScratchFolder second;
  EXPECT_NE(first.Path().parent_path(), second.Path().parent_path());
  std::vector<std::filesystem::path> inParent;
  for (const auto& entry : std::filesystem::directory_iterator(first.Path().parent_path()))
    inParent.push_back(entry.path());
  EXPECT_EQ(inParent, std::vector<std::filesystem::path>{first.Path()});
  struct stat st {};
  ASSERT_EQ(::stat(first.Path().parent_path().c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u) << "nobody else writes there";
}

// The temporary folder is the one Linux programs are told to use; tests run with TMPDIR set
// must leave the shared /tmp alone.
TEST(TestSupportScratchFolder, LiesInTmpdirWhenItIsSet) {
  ScratchFolder elsewhere;
  const char* old = std::getenv("TMPDIR");
  const std::string saved = old != nullptr ? old : "";
  ASSERT_EQ(::setenv("TMPDIR", elsewhere.Host().c_str(), 1), 0);
  std::filesystem::path made;
  {
    ScratchFolder dir;
    made = dir.Path();
    EXPECT_EQ(made.parent_path().parent_path(), elsewhere.Path());
    EXPECT_EQ(dir.Dos(), dos::HostToDosPath(dir.Host()));
    dir.WriteFile("x", "");
    std::string host;
    EXPECT_EQ(dos::ResolveHostPath(dir.DosAsOnHost("x"), &host), 0);
    EXPECT_EQ(host, dir.Host("x"));
  }
  if (old != nullptr)
    ::setenv("TMPDIR", saved.c_str(), 1);
  else
    ::unsetenv("TMPDIR");
  EXPECT_EQ(elsewhere.Entries(), std::vector<std::string>{}) << "removed with its parent";
}

// A process that ends through exit() inside a test (a death test's child does) unwinds
// nothing: its own folders go all the same, while a forked child's exit leaves those of the
// process it was forked from.
TEST(TestSupportScratchFolder, GoesWhenItsOwnProcessExitsButNotWithAChild) {
  ScratchFolder mine;
  const ChildResult child = RunInChild([] {
    static ScratchFolder* made = new ScratchFolder;  // never destroyed
    std::printf("%s", made->Path().parent_path().c_str());
    std::fflush(stdout);
    std::exit(3);
  });
  ASSERT_EQ(child.exitStatus, 3);
  ASSERT_FALSE(child.output.empty());
  EXPECT_FALSE(std::filesystem::exists(child.output)) << child.output;
  EXPECT_TRUE(std::filesystem::is_directory(mine.Path())) << "the child left it alone";
}

// Making the folder removable must not touch what a link in it leads to: a write-protected
// file outside stays write-protected.
TEST(TestSupportScratchFolder, RemovalLeavesLinkTargetsAlone) {
  ScratchFolder outside;
  outside.WriteFile("ro.txt", "keep");
  outside.MakeReadOnly("ro.txt");
  outside.MakeDir("rodir");
  outside.MakeReadOnly("rodir");
  {
    ScratchFolder dir;
    std::filesystem::create_symlink(outside.Host("ro.txt"), dir.Host("link.txt"));
    std::filesystem::create_directory_symlink(outside.Host("rodir"), dir.Host("linkdir"));
  }
  using std::filesystem::perms;
  for (const char* name : {"ro.txt", "rodir"}) {
    EXPECT_TRUE(outside.Exists(name)) << name;
    EXPECT_EQ(std::filesystem::status(outside.Host(name)).permissions() & perms::owner_write,
              perms::none)
        << name;
  }
  EXPECT_EQ(outside.ReadFile("ro.txt"), "keep");
}

TEST(TestSupportChild, BodyResultOutputAndSignal) {
  struct Case {
    const char* what;
    ChildResult result;
    int exitStatus;
    int signal;
    std::string output;
  };
  const Case cases[] = {
      {"int body", RunInChild([] { return 7; }), 7, 0, ""},
      {"void body", RunInChild([] { std::printf("said"); }), 0, 0, "said"},
      {"stdin is /dev/null", RunInChild([] {
         char c;
         return static_cast<int>(::read(0, &c, 1));
       }),
       0, 0, ""},
      {"signal", RunInChild([] {
         ::raise(SIGTERM);
         return 0;
       }),
       -1, SIGTERM, ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.result.exitStatus, c.exitStatus) << c.what;
    EXPECT_EQ(c.result.signal, c.signal) << c.what;
    EXPECT_EQ(c.result.output, c.output) << c.what;
  }
  EXPECT_EQ(cases[3].result.ShellStatus(), 128 + SIGTERM);
}

TEST(TestSupportChild, FileSizeLimitMakesAWriteStopPartWay) {
  ScratchFolder dir{kEnter};
  const ChildResult child = RunInChild(
      [] {
        FILE* f = std::fopen("FULL.BIN", "wb");
        if (f == nullptr) return 2;
        const std::string block(5000, 'x');
        const std::size_t written = std::fwrite(block.data(), 1, block.size(), f);
        const bool failed = std::fflush(f) != 0 || written < block.size();
        std::fclose(f);
        return failed ? 0 : 1;
      },
      {.fileSize = 1000});
  EXPECT_EQ(child.exitStatus, 0) << "the write past the limit failed instead of killing the child";
  EXPECT_EQ(dir.ReadFile("FULL.BIN"), std::string(1000, 'x'));
}

TEST(TestSupportProgram, EnvironmentInputFolderErrorsAndTimeLimit) {
  ScratchFolder dir;
  ProgramRun run;
  run.program = "/bin/sh";
  run.arguments = {"-c", "echo \"$ZELMO_X $(pwd)\"; cat; echo oops >&2"};
  run.folder = dir.Path();
  run.environment = {"ZELMO_X=eins"};
  run.stdinKind = ChildInput::kPipe;
  run.input = "zwei";
  ChildResult result = RunProgram(run);
  EXPECT_EQ(result.exitStatus, 0);
  EXPECT_EQ(result.output, "eins " + dir.Host() + "\nzwei");

  run.captureErrors = true;
  run.inheritEnvironment = false;
  run.environment = {};
  result = RunProgram(run);
  EXPECT_EQ(result.output, " " + dir.Host() + "\nzweioops\n");

  // Kept apart, and both read while the child runs: more than a pipe holds on standard error
  // before anything on standard output must not stall it.
  ProgramRun apart;
  apart.program = "/bin/sh";
  apart.arguments = {"-c", "head -c 200000 /dev/zero | tr '\\0' e >&2; echo out; echo err >&2"};
  apart.separateErrors = true;
  result = RunProgram(apart);
  EXPECT_EQ(result.exitStatus, 0);
  EXPECT_EQ(result.output, "out\n");
  EXPECT_EQ(result.errors, std::string(200000, 'e') + "err\n");

  ProgramRun slow;
  slow.program = "/bin/sleep";
  slow.arguments = {"30"};
  slow.timeLimit = std::chrono::milliseconds(200);
  result = RunProgram(slow);
  EXPECT_TRUE(result.timedOut);
  EXPECT_EQ(result.signal, SIGKILL);
  EXPECT_LT(result.seconds, 10.0);

  ProgramRun missing;
  missing.program = dir.Host("nothing");
  EXPECT_EQ(RunProgram(missing).exitStatus, 127);
}

}  // namespace
}  // namespace test_support
