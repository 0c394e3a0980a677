// The shared test helpers themselves: a scratch folder that cannot be removed, or a child
// runner that loses an exit status, would let the tests that use them pass for wrong reasons.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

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
    EXPECT_EQ(made.parent_path(), "/tmp");
    const std::string name = made.filename().string();
    ASSERT_EQ(name.size(), 8u);
    EXPECT_EQ(name.find_first_not_of("ZS0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ"), std::string::npos)
        << name;
    EXPECT_EQ(std::filesystem::current_path(), made);
    EXPECT_EQ(dir.Dos(), dos::CurrentDirectory());
    EXPECT_EQ(dir.DosDirAsOnHost(), "C:\\tmp\\" + name + "\\");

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
  EXPECT_EQ(std::filesystem::current_path(), before) << "left again";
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
