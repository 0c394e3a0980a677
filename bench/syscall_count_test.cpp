/*
 * Checks CountSyscalls with work whose system calls are known beforehand, and DescribePerFile with
 * counts filled in by hand. The work runs in a forked child, so the tests see only its outcome and
 * the tally, not what it changed in memory. Refused tracing is tried in a death test's own
 * process, because a seccomp filter cannot be taken off again.
 */
#include "syscall_count.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <stddef.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <functional>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <string>

namespace bench {
namespace {

using Outcome = SyscallCount::Outcome;

void OpenAndClose(int times) {
  // glibc's open enters the kernel as openat, so the cases expect that name.
  for (int i = 0; i < times; ++i) ::close(::open("/dev/null", O_RDONLY | O_CLOEXEC));
}

void ReadBytes(int times) {
  // One open and one close surround the reads: 25 times gives openat 1, read 25, close 1, so 27 in
  // all.
  const int fd = ::open("/dev/zero", O_RDONLY | O_CLOEXEC);
  char byte;
  for (int i = 0; i < times; ++i) (void)!::read(fd, &byte, 1);
  ::close(fd);
}

long Named(const SyscallCount& c, const std::string& name) {
  const auto it = c.named.find(name);
  return it == c.named.end() ? 0 : it->second;
}

struct Case {
  const char* what;
  std::function<void()> work;
  long openat, read, close, other;
};

// Exactly the calls of the work are counted: none of the child's start or exit, each call
// once (an entry, never its return).
TEST(CountSyscalls, CountsEachCallOfTheWorkOnce) {
  const Case cases[] = {
      {"nothing", [] {}, 0, 0, 0, 0},
      {"opens and closes", [] { OpenAndClose(7); }, 7, 0, 7, 0},
      {"reads", [] { ReadBytes(25); }, 1, 25, 1, 0},
      {"an untracked call", [] { (void)::syscall(SYS_getuid); }, 0, 0, 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const SyscallCount count = CountSyscalls([&] {
      c.work();
      return true;
    });
    ASSERT_EQ(count.outcome, Outcome::Counted) << count.why;
    EXPECT_EQ(Named(count, "openat"), c.openat);
    EXPECT_EQ(Named(count, "read"), c.read);
    EXPECT_EQ(Named(count, "close"), c.close);
    EXPECT_EQ(count.other, c.other);
    // A tracked call the case does not expect, such as a write, would appear neither in the three
    // names nor in other; the total reveals it.
    EXPECT_EQ(count.total, c.openat + c.read + c.close + c.other);
  }
}

TEST(CountSyscalls, WorkThatFailsOrDiesIsNotCounted) {
  // Work can fall short in three ways: a false answer, which the child turns into exit status 1,
  // an exit of its own, and death by a signal, which leaves no exit status.
  EXPECT_EQ(CountSyscalls([] { return false; }).outcome, Outcome::WorkFailed);
  EXPECT_EQ(CountSyscalls([]() -> bool { _exit(3); }).outcome, Outcome::WorkFailed);
  EXPECT_EQ(CountSyscalls([]() -> bool {
              ::raise(SIGKILL);
              return true;
            }).outcome,
            Outcome::WorkFailed);
}

// Set in the child's copy of memory; the parent's stays 0, so the work itself has to report it.
volatile sig_atomic_t signalled = 0;

// The tracer hands a signal on to the traced work instead of swallowing it.
TEST(CountSyscalls, SignalsReachTheWork) {
  const SyscallCount count = CountSyscalls([] {
    ::signal(SIGUSR1, [](int) { signalled = 1; });
    ::raise(SIGUSR1);
    return signalled == 1;
  });
  EXPECT_EQ(count.outcome, Outcome::Counted) << count.why;
}

// Makes every ptrace call of this process and its children fail with EPERM, as a container
// that forbids tracing does.
void RefusePtrace() {
  // Loads the call number and compares it: ptrace goes on to the EPERM result, any other number
  // skips one instruction and is allowed.
  sock_filter filter[] = {
      BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
      BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_ptrace, 0, 1),
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | EPERM),
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
  };
  sock_fprog program{static_cast<unsigned short>(sizeof filter / sizeof filter[0]), filter};
  // Without no_new_privs an unprivileged process may not install a filter. The child forked later
  // inherits it, and its PTRACE_TRACEME fails.
  if (::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0 ||
      ::prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program) != 0)
    _exit(2);
}

TEST(CountSyscallsDeathTest, RefusedTracingSaysWhy) {
  EXPECT_EXIT(
      {
        RefusePtrace();
        const SyscallCount count = CountSyscalls([] { return true; });
        std::fprintf(stderr, "%s\n", count.why.c_str());
        _exit(count.outcome == Outcome::Refused ? 0 : 1);
      },
      testing::ExitedWithCode(0), "ptrace refused \\(Operation not permitted\\)");
}

TEST(DescribePerFile, ShowsTheNamesOfBothCountsPerFile) {
  SyscallCount build, least;
  build.named = {{"openat", 12}};
  build.other = 8;
  build.total = 20;
  least.named = {{"close", 6}};
  least.total = 6;
  // Over 2 files, 12 openat become 6.00, 8 others 4.00 and the total of 20 becomes 10.00. close
  // appears as 0.00 because only the other count has it, so both texts list the same names.
  EXPECT_EQ(DescribePerFile(build, least, 2), "10.00 (close 0.00, openat 6.00, other 4.00)");
  EXPECT_EQ(DescribePerFile(least, build, 2), "3.00 (close 3.00, openat 0.00, other 0.00)");
}

}  // namespace
}  // namespace bench
