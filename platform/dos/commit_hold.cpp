/*
 * Blocks SIGINT, SIGTERM and SIGHUP while a CommitHold lives, and leaves them blocked afterwards
 * if it committed and EndRunWithCommit was called.
 */
#include "dos/commit_hold.h"

#include <signal.h>

#include <initializer_list>

namespace dos {

namespace {

bool g_endsWithCommit = false;

sigset_t Terminating() {
  sigset_t set;
  sigemptyset(&set);
  for (int sig : {SIGINT, SIGTERM, SIGHUP}) sigaddset(&set, sig);
  return set;
}

}  // namespace

void EndRunWithCommit() { g_endsWithCommit = true; }

CommitHold::CommitHold() {
  const sigset_t set = Terminating();
  sigset_t before;
  ::sigprocmask(SIG_BLOCK, &set, &before);
  // False inside another hold, where SIGINT is already blocked, so the inner destructor leaves the
  // signals blocked.
  held_ = sigismember(&before, SIGINT) == 0;
}

CommitHold::~CommitHold() {
  if (!held_ || (committed_ && g_endsWithCommit)) return;
  const sigset_t set = Terminating();
  ::sigprocmask(SIG_UNBLOCK, &set, nullptr);
}

}  // namespace dos
