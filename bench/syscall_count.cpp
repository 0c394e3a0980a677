#include "syscall_count.h"

#include <signal.h>
#include <sys/ptrace.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <set>
#include <utility>
#include <vector>

namespace bench {

namespace {

struct Named {
  long number;
  const char* name;
};

// The calls of the file-system work a build does; the architecture leaves some out.
const std::vector<Named>& TrackedCalls() {
#define ZELMO_TRACK(call) \
  { SYS_##call, #call }
  static const std::vector<Named> calls = {
#ifdef SYS_open
      ZELMO_TRACK(open),
#endif
#ifdef SYS_stat
      ZELMO_TRACK(stat),
      ZELMO_TRACK(lstat),
#endif
#ifdef SYS_unlink
      ZELMO_TRACK(unlink),
      ZELMO_TRACK(rename),
#endif
#ifdef SYS_newfstatat
      ZELMO_TRACK(newfstatat),
#endif
      ZELMO_TRACK(openat),
      ZELMO_TRACK(fstat),
      ZELMO_TRACK(statx),
      ZELMO_TRACK(faccessat),
      ZELMO_TRACK(unlinkat),
      ZELMO_TRACK(renameat2),
      ZELMO_TRACK(copy_file_range),
      ZELMO_TRACK(read),
      ZELMO_TRACK(write),
      ZELMO_TRACK(lseek),
      ZELMO_TRACK(close),
      ZELMO_TRACK(getdents64),
      ZELMO_TRACK(ftruncate),
      ZELMO_TRACK(fsync),
      ZELMO_TRACK(fdatasync),
  };
#undef ZELMO_TRACK
  return calls;
}

const char* TrackedName(long number) {
  for (const Named& call : TrackedCalls())
    if (call.number == number) return call.name;
  return nullptr;
}

// The child marks the start and the end of its work with a call that a build makes nowhere,
// so that neither its start nor its exit (nor what a sanitizer does there) is counted.
constexpr long kMark = SYS_getppid;
constexpr int kRefusedStatus = 97;

[[noreturn]] void RunChild(const std::function<bool()>& work, int errorPipe) {
  if (::ptrace(PTRACE_TRACEME, 0, nullptr, nullptr) != 0) {
    const int error = errno;
    (void)!::write(errorPipe, &error, sizeof error);
    _exit(kRefusedStatus);
  }
  ::raise(SIGSTOP);
  ::syscall(kMark);
  const bool done = work();
  ::syscall(kMark);
  _exit(done ? 0 : 1);
}

void Count(SyscallCount& count, long number) {
  ++count.total;
  if (const char* name = TrackedName(number))
    ++count.named[name];
  else
    ++count.other;
}

// Follows the stopped child from syscall stop to syscall stop until it exits; answers its
// wait status, or -1 with why set.
int Follow(pid_t pid, SyscallCount& count) {
  int marks = 0;  // before the work, in it, after it
  for (;;) {
    int status = 0;
    if (::waitpid(pid, &status, 0) < 0) {
      if (errno == EINTR) continue;
      count.why = std::string("waitpid: ") + std::strerror(errno);
      return -1;
    }
    if (WIFEXITED(status) || WIFSIGNALED(status)) return status;
    int pass = 0;
    if (WSTOPSIG(status) == (SIGTRAP | 0x80)) {
      __ptrace_syscall_info info{};
      if (::ptrace(PTRACE_GET_SYSCALL_INFO, pid, sizeof info, &info) <= 0) {
        count.why = std::string("PTRACE_GET_SYSCALL_INFO: ") + std::strerror(errno);
        ::kill(pid, SIGKILL);
        ::waitpid(pid, &status, 0);
        return -1;
      }
      if (info.op == PTRACE_SYSCALL_INFO_ENTRY) {
        const auto number = static_cast<long>(info.entry.nr);
        if (number == kMark)
          ++marks;
        else if (marks == 1)
          Count(count, number);
      }
    } else {
      pass = WSTOPSIG(status);  // a signal for the child: delivered as it would be untraced
    }
    ::ptrace(PTRACE_SYSCALL, pid, nullptr, pass);
  }
}

void Refuse(SyscallCount& count, int errorPipe) {
  int error = 0;
  if (::read(errorPipe, &error, sizeof error) == static_cast<ssize_t>(sizeof error))
    count.why = std::string("ptrace refused (") + std::strerror(error) + ")";
  else
    count.why = "ptrace refused";
}

// The child, stopped before its work, is traced from here to its end.
void TraceChild(pid_t pid, int errorPipe, SyscallCount& count) {
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {}
  if (WIFEXITED(status) && WEXITSTATUS(status) == kRefusedStatus) return Refuse(count, errorPipe);
  if (!WIFSTOPPED(status)) {
    count.why = "the counting child ended before its work";
    return;
  }
  ::ptrace(PTRACE_SETOPTIONS, pid, nullptr, PTRACE_O_TRACESYSGOOD | PTRACE_O_EXITKILL);
  ::ptrace(PTRACE_SYSCALL, pid, nullptr, 0);
  status = Follow(pid, count);
  if (status < 0) return;
  const bool done = WIFEXITED(status) && WEXITSTATUS(status) == 0;
  count.outcome = done ? SyscallCount::Outcome::Counted : SyscallCount::Outcome::WorkFailed;
  if (!done) count.why = "the counted work failed";
}

}  // namespace

SyscallCount CountSyscalls(const std::function<bool()>& work) {
  SyscallCount count;
  int errorPipe[2];
  if (::pipe(errorPipe) != 0) {
    count.why = std::string("pipe: ") + std::strerror(errno);
    return count;
  }
  std::fflush(nullptr);
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::close(errorPipe[0]);
    RunChild(work, errorPipe[1]);
  }
  ::close(errorPipe[1]);
  if (pid < 0)
    count.why = std::string("fork: ") + std::strerror(errno);
  else
    TraceChild(pid, errorPipe[0], count);
  ::close(errorPipe[0]);
  return count;
}

std::string DescribePerFile(const SyscallCount& count, const SyscallCount& other, double perFiles) {
  std::set<std::string> names;
  for (const auto* c : {&count, &other})
    for (const auto& [name, n] : c->named) names.insert(name);
  char text[64];
  std::snprintf(text, sizeof text, "%.2f (", static_cast<double>(count.total) / perFiles);
  std::string out = text;
  for (const std::string& name : names) {
    const auto it = count.named.find(name);
    const long n = it == count.named.end() ? 0 : it->second;
    std::snprintf(text, sizeof text, "%s %.2f, ", name.c_str(), static_cast<double>(n) / perFiles);
    out += text;
  }
  std::snprintf(text, sizeof text, "other %.2f)", static_cast<double>(count.other) / perFiles);
  return out + text;
}

}  // namespace bench
