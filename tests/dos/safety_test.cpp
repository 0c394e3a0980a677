// Exclusive creation that never follows a link, the file-size signal every program ignores,
// and the process group a started program runs in, so that a fatal signal can end it.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>

#include "dos/command_interpreter.h"
#include "dos/dos_file.h"
#include "dos/process_guard.h"
#include "support/files/scratch_folder.h"

namespace {

bool IsRegular(const std::string& host) {
  struct stat st {};
  return ::lstat(host.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// Every kind of entry that can stand under the name, and what CreateNew makes of it.
TEST(DosCreateNew, RemovesWhatStandsUnderTheNameAndNeverFollowsALink) {
  test_support::ScratchFolder dir{test_support::kEnter};
  dir.MakeDir("outside");
  struct Case {
    const char* what;
    std::function<void()> plant;  // puts something under the host name "name.tmp"
    bool replace;
    int code;
    bool existed;
  };
  const std::string target = dir.Host("outside/target.txt");
  const Case cases[] = {
      {"nothing", [] {}, false, 0, false},
      {"nothing, replacing", [] {}, true, 0, false},
      {"a file", [&] { dir.WriteFile("name.tmp", "old"); }, true, 0, true},
      {"a file, not replacing", [&] { dir.WriteFile("name.tmp", "old"); }, false, 5, true},
      {"a read-only file",
       [&] {
         dir.WriteFile("name.tmp", "old");
         dir.MakeReadOnly("name.tmp");
       },
       true, 5, true},
      {"a directory", [&] { dir.MakeDir("name.tmp"); }, true, 5, true},
      {"a link to a file outside", [&] { ::symlink(target.c_str(), dir.Host("name.tmp").c_str()); },
       true, 0, true},
      {"a link, not replacing", [&] { ::symlink(target.c_str(), dir.Host("name.tmp").c_str()); },
       false, 5, true},
      {"a dangling link",
       [&] { ::symlink(dir.Host("outside/new.txt").c_str(), dir.Host("name.tmp").c_str()); }, true,
       0, true},
      {"a dangling link, not replacing",
       [&] { ::symlink(dir.Host("outside/new.txt").c_str(), dir.Host("name.tmp").c_str()); }, false,
       5, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    dir.WriteFile("outside/target.txt", "precious");
    c.plant();
    dos::File file;
    file.Assign("NAME.TMP");
    bool existed = false;
    EXPECT_EQ(file.CreateNew(c.replace, &existed), c.code);
    EXPECT_EQ(existed, c.existed);
    if (c.code == 0) {
      ASSERT_EQ(file.Write("fresh", 5), 0);
      ASSERT_EQ(file.Close(), 0);
      const std::string created =
          dir.Exists("name.tmp") ? dir.Host("name.tmp") : dir.Host("NAME.TMP");
      EXPECT_TRUE(IsRegular(created));
      EXPECT_EQ(dir.ReadFile(created.substr(dir.Host().size() + 1)), "fresh");
    }
    EXPECT_EQ(dir.ReadFile("outside/target.txt"), "precious");
    EXPECT_FALSE(dir.Exists("outside/new.txt"));
    // Clean up for the next row: the entry, whatever it became.
    for (const char* name : {"name.tmp", "NAME.TMP"}) {
      ::chmod(dir.Host(name).c_str(), 0644);
      ::unlink(dir.Host(name).c_str());
      ::rmdir(dir.Host(name).c_str());
    }
  }
}

TEST(DosCreateNew, ANewFileGetsTheUpperCaseNameAndAReplacedOneKeepsItsName) {
  test_support::ScratchFolder dir{test_support::kEnter};
  dos::File file;
  file.Assign("fresh.tmp");
  ASSERT_EQ(file.CreateNew(true), 0);
  file.Close();
  EXPECT_TRUE(IsRegular(dir.Host("FRESH.TMP")));
  dir.WriteFile("lower.tmp", "old");
  file.Assign("LOWER.TMP");
  ASSERT_EQ(file.CreateNew(true), 0);
  file.Close();
  EXPECT_TRUE(IsRegular(dir.Host("lower.tmp")));
  EXPECT_EQ(dir.ReadFile("lower.tmp"), "");
  EXPECT_EQ(file.CreateNew(true), 0) << "the same name once more";
  file.Assign("NODIR\\X.TMP");
  EXPECT_EQ(file.CreateNew(true), 3);
}

TEST(DosProcessGuard, TheFileSizeSignalIsIgnoredBeforeMain) {
  // This test program links the DOS layer and calls nothing to set it up.
  EXPECT_TRUE(dos::FileSizeSignalIgnored());
  struct sigaction current {};
  ASSERT_EQ(::sigaction(SIGXFSZ, nullptr, &current), 0);
  EXPECT_EQ(current.sa_handler, SIG_IGN);
}

// A started program: its own process group, the file-size signal at its default, nothing
// blocked. /proc tells it as the kernel sees it.
TEST(DosProcessGuard, AStartedProgramRunsInAGroupOfItsOwnWithDefaultSignals) {
  test_support::ScratchFolder dir{test_support::kEnter};
  dir.WriteFile("probe.sh",
                "#!/bin/sh\n"
                "set -- $(cut -d' ' -f1,5 /proc/$$/stat)\n"
                "echo \"pid=$1 pgid=$2\"\n"
                "exec grep -E '^Sig(Ign|Blk):' /proc/self/status\n");
  ::chmod(dir.Host("probe.sh").c_str(), 0755);
  std::string out;
  ASSERT_EQ(dos::RunProgram(dir.Host("probe.sh"), "", [&](std::string_view s) { out += s; }), 0);
  std::istringstream lines(out);
  std::string ids;
  std::getline(lines, ids);
  unsigned pid = 0, pgid = 0;
  ASSERT_EQ(std::sscanf(ids.c_str(), "pid=%u pgid=%u", &pid, &pgid), 2) << out;
  EXPECT_EQ(pid, pgid) << out;
  EXPECT_NE(pgid, static_cast<unsigned>(::getpgrp())) << out;
  unsigned long long ignored = ~0ull, blocked = ~0ull;
  for (std::string line; std::getline(lines, line);) {
    const std::size_t colon = line.find(':');
    ASSERT_NE(colon, std::string::npos) << out;
    const unsigned long long mask = std::stoull(line.substr(colon + 1), nullptr, 16);
    (line.starts_with("SigIgn") ? ignored : blocked) = mask;
  }
  EXPECT_EQ(ignored & (1ull << (SIGXFSZ - 1)), 0u) << out;
  EXPECT_EQ(blocked, 0u) << out;
  EXPECT_EQ(dos::RunningGroup(), 0) << "no program runs any more";
}

bool Gone(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  if (!std::getline(stat, line)) return true;
  const std::size_t close = line.rfind(')');
  return close != std::string::npos && close + 2 < line.size() && line[close + 2] == 'Z';
}

// What a fatal signal handler calls: the running program and what it started end with it.
TEST(DosProcessGuard, EndRunningProgramEndsTheProgramAndItsChildren) {
  test_support::ScratchFolder dir{test_support::kEnter};
  dir.WriteFile("slow.sh",
                "#!/bin/sh\n"
                "sleep 300 &\n"
                "echo \"$$ $!\" > " +
                    dir.Host("pids.txt") +
                    "\n"
                    "wait\n");
  ::chmod(dir.Host("slow.sh").c_str(), 0755);
  dos::EndRunningProgram();  // nothing runs: nothing happens
  int result = -1;
  std::thread run(
      [&] { result = dos::RunProgram(dir.Host("slow.sh"), "", [](std::string_view) {}); });
  pid_t shell = 0, sleeper = 0;
  for (int i = 0; i < 2000 && sleeper == 0; ++i) {
    std::ifstream pids(dir.Host("pids.txt"));
    if (!(pids >> shell >> sleeper)) sleeper = 0;
    if (sleeper == 0) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  ASSERT_NE(sleeper, 0);
  // The program can write its pids before the starting thread has noted its group.
  for (int i = 0; i < 2000 && dos::RunningGroup() != shell; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  EXPECT_EQ(dos::RunningGroup(), shell);
  dos::EndRunningProgram();
  run.join();
  EXPECT_EQ(result, 0);
  EXPECT_TRUE(Gone(shell));
  for (int i = 0; i < 2000 && !Gone(sleeper); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  EXPECT_TRUE(Gone(sleeper)) << "the program's own child ends with it";
}

}  // namespace
