/*
 * Keeps one process group number in a variable that a signal handler may read, so
 * EndRunningProgram can kill that group; zero means no group.
 */
#include <signal.h>

#include <csignal>

#include "dos/process_guard.h"

namespace dos {

namespace {
volatile std::sig_atomic_t g_runningGroup = 0;
}  // namespace

void SetRunningGroup(pid_t group) { g_runningGroup = static_cast<std::sig_atomic_t>(group); }

pid_t RunningGroup() { return static_cast<pid_t>(g_runningGroup); }

void EndRunningProgram() {
  const pid_t group = static_cast<pid_t>(g_runningGroup);
  if (group > 0) ::kill(-group, SIGKILL);
}

}  // namespace dos
