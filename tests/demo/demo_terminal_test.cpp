// zelmodemo on a pseudo-terminal: the wait after the prompt is a real wait, and keys typed
// before the prompt do not end it.
#include <gtest/gtest.h>

#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <string>

#include "test_support.h"

namespace zelmo {
namespace {

using Clock = std::chrono::steady_clock;

// Reads from fd until text has appeared or the time is up; returns everything read.
std::string ReadUntil(int fd, const std::string& text, std::chrono::milliseconds limit) {
  std::string seen;
  const auto end = Clock::now() + limit;
  while (seen.find(text) == std::string::npos && Clock::now() < end) {
    pollfd p{fd, POLLIN, 0};
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now());
    if (poll(&p, 1, static_cast<int>(std::max<long>(1, left.count()))) <= 0) continue;
    char buffer[512];
    const ssize_t n = read(fd, buffer, sizeof buffer);
    if (n <= 0) break;
    seen.append(buffer, static_cast<std::size_t>(n));
  }
  return seen;
}

bool Exited(pid_t pid, int* status) { return waitpid(pid, status, WNOHANG) == pid; }

TEST(DemoTerminal, WaitsForAKeyPressedAfterThePrompt) {
  test::ScratchFolder folder;
  test::WriteBytes(folder / "EXAMP001.DAT",
                   test::KeyFormat(test::PlainContainer("EXAMP001.DAT", {{"SUB01.TXT", "Hi"}}), 0x11));

  int master = -1;
  winsize size{25, 80, 0, 0};
  const pid_t pid = forkpty(&master, nullptr, nullptr, &size);
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    if (chdir(folder.Path().c_str()) != 0) _exit(127);
    setenv("TERM", "xterm-256color", 1);
    setenv("LANG", "C.UTF-8", 1);
    execl(ZELMODEMO, ZELMODEMO, static_cast<char*>(nullptr));
    _exit(127);
  }
  // Typed ahead, before the program even runs: these must be thrown away at the prompt.
  ASSERT_EQ(write(master, "abc", 3), 3);

  const std::string before = ReadUntil(master, "<Taste!>", std::chrono::seconds(10));
  ASSERT_NE(before.find("<Taste!>"), std::string::npos) << before;
  EXPECT_NE(before.find("72"), std::string::npos);
  EXPECT_NE(before.find("105"), std::string::npos);

  int status = 0;
  ReadUntil(master, "Fehler", std::chrono::milliseconds(500));
  ASSERT_FALSE(Exited(pid, &status)) << "the keys typed before the prompt ended the wait";

  ASSERT_EQ(write(master, "x", 1), 1);
  const std::string after = ReadUntil(master, "übergeben.", std::chrono::seconds(10));
  EXPECT_NE(after.find("Fehler Nr. 8002 : Test-Fehler 03 erzeugt, String ÜBERGABESTRING übergeben."),
            std::string::npos)
      << after;
  const auto end = Clock::now() + std::chrono::seconds(10);
  bool exited = false;
  while (!(exited = Exited(pid, &status)) && Clock::now() < end) ReadUntil(master, "\x01", std::chrono::milliseconds(20));
  close(master);
  if (!exited) {
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
  }
  ASSERT_TRUE(exited);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 66);
}

}  // namespace
}  // namespace zelmo
