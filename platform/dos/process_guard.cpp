#include "dos/process_guard.h"

#include <signal.h>

namespace dos {

namespace {

bool g_fileSizeSignalIgnored = false;

// Runs before main of every program that links this library (the build links this object
// into each of them, whether or not they call into it), so that no program, also one added
// later, can forget it. The programs a build starts get the default back (RunProgram). The
// installed application libraries leave it out: an application's signals are its own.
__attribute__((constructor)) void IgnoreFileSizeSignal() {
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  g_fileSizeSignalIgnored = ::sigaction(SIGXFSZ, &ignore, nullptr) == 0;
}

}  // namespace

bool FileSizeSignalIgnored() { return g_fileSizeSignalIgnored; }

}  // namespace dos
