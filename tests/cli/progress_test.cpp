// The progress line: nothing before about a second, then bytes done of the total on a
// terminal, cleared again at the end; nothing at all where standard error is no terminal.
#include "progress.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <thread>

#include "support/process/child_process.h"

namespace cli {

using namespace test_support;
namespace {

// Runs a piece of work with standard error on a pseudo-terminal (or a pipe) in a child and
// gives back what arrived there, as the child's output.
std::string ProgressShown(bool terminal) {
  const test_support::ChildResult child = test_support::RunInChild([terminal] {
    int master = -1, slave = -1, pipeEnds[2] = {-1, -1};
    if (terminal) {
      master = ::posix_openpt(O_RDWR | O_NOCTTY);
      if (master < 0 || ::grantpt(master) != 0 || ::unlockpt(master) != 0) return 10;
      slave = ::open(::ptsname(master), O_RDWR | O_NOCTTY);
    } else {
      if (::pipe(pipeEnds) != 0) return 10;
      master = pipeEnds[0];
      slave = pipeEnds[1];
    }
    if (slave < 0 || ::dup2(slave, STDERR_FILENO) < 0) return 11;
    {
      Progress progress(1000);
      progress.Set(10);  // too early to show
      std::this_thread::sleep_for(std::chrono::milliseconds(1100));
      progress.Set(500);
    }
    ::close(STDERR_FILENO);
    ::close(slave);
    std::string seen;
    char buffer[256];
    pollfd p{master, POLLIN, 0};
    while (::poll(&p, 1, 100) > 0 && (p.revents & POLLIN) != 0) {
      const ssize_t n = ::read(master, buffer, sizeof buffer);
      if (n <= 0) break;
      seen.append(buffer, static_cast<std::size_t>(n));
    }
    (void)!::write(STDOUT_FILENO, seen.data(), seen.size());
    return 0;
  });
  EXPECT_EQ(child.exitStatus, 0);
  return child.output;
}

TEST(CliProgress, ShownOnATerminalAfterASecondAndClearedAtTheEnd) {
  EXPECT_EQ(ProgressShown(true), "\r500 von 1000 Bytes (50 %)\r" + std::string(60, ' ') + "\r");
}

TEST(CliProgress, NothingWhereStandardErrorIsNoTerminal) { EXPECT_EQ(ProgressShown(false), ""); }

}  // namespace
}  // namespace cli
