#include "dos/process_guard.h"

#include <signal.h>

#include <csignal>

namespace dos {

namespace {

volatile std::sig_atomic_t g_runningGroup = 0;
bool g_fileSizeSignalIgnored = false;

// Runs before main of every program that links this library (the build links this object
// into each of them, whether or not they call into it), so that no program, also one added
// later, can forget it. The programs a build starts get the default back (RunProgram).
__attribute__((constructor)) void IgnoreFileSizeSignal() {
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  g_fileSizeSignalIgnored = ::sigaction(SIGXFSZ, &ignore, nullptr) == 0;
}

}  // namespace

bool FileSizeSignalIgnored() { return g_fileSizeSignalIgnored; }

void SetRunningGroup(pid_t group) { g_runningGroup = static_cast<std::sig_atomic_t>(group); }

pid_t RunningGroup() { return static_cast<pid_t>(g_runningGroup); }

void EndRunningProgram() {
  const pid_t group = static_cast<pid_t>(g_runningGroup);
  if (group > 0) ::kill(-group, SIGKILL);
}

}  // namespace dos
