/*
 * Times a program from the fork to its first complete frame on a pseudo-terminal. The parent plays
 * the terminal: it drains the child's output until the expected text has arrived and the child
 * blocks on its keyboard, takes the time, then asks it to quit and reaps it. MeasureStartup
 * repeats this for each run and adds the median as a row.
 */
#include "startup_measure.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "support.h"
#include "timing.h"

namespace bench {

namespace {

// Blocked in a read of its keyboard: the frame it drew before is complete.
bool WaitsForKeyboard(pid_t pid) {
  std::ifstream syscall("/proc/" + std::to_string(pid) + "/syscall");
  std::string number, fd;
  syscall >> number >> fd;
  // On x86-64, call number 0 is read and its first argument is the descriptor, so "0 0x0" is a
  // read of standard input. A process that is not blocked shows "running" here, which does not
  // match.
  return number == "0" && fd == "0x0";
}

void Reap(pid_t pid, int master) {
  const char altX[] = "\x1bx";
  (void)!::write(master, altX, 2);
  using Clock = std::chrono::steady_clock;
  const auto deadline = Clock::now() + std::chrono::seconds(5);
  char buffer[4096];
  int status = 0;
  while (::waitpid(pid, &status, WNOHANG) == 0) {
    if (Clock::now() > deadline) {
      ::kill(pid, SIGKILL);
      ::waitpid(pid, &status, 0);
      break;
    }
    pollfd p{master, POLLIN, 0};
    // Output is drained while waiting, since a child blocked on a full terminal buffer would not
    // get to its exit. A read of 0 or less means the terminal's other side is closed.
    if (::poll(&p, 1, 10) > 0 && ::read(master, buffer, sizeof buffer) <= 0) {
      ::waitpid(pid, &status, 0);
      break;
    }
  }
}

}  // namespace

double StartToFirstFrame(const std::string& program, const std::string& folder, std::string* why) {
  using Clock = std::chrono::steady_clock;
  winsize size{};
  size.ws_row = 25;
  size.ws_col = 80;
  int master = -1;
  const auto start = Clock::now();
  const pid_t pid = ::forkpty(&master, nullptr, nullptr, &size);
  if (pid < 0) {
    *why = "cannot open a pseudo-terminal";
    return -1;
  }
  if (pid == 0) {
    if (::chdir(folder.c_str()) != 0) _exit(126);
    char* const argv[] = {const_cast<char*>(program.c_str()), nullptr};
    char term[] = "TERM=xterm-256color", lang[] = "LC_ALL=C.UTF-8", path[] = "PATH=/usr/bin:/bin";
    // The child gets these three variables alone, so the caller's environment does not influence
    // the start.
    char* const env[] = {term, lang, path, nullptr};
    ::execve(program.c_str(), argv, env);
    _exit(127);
  }
  // The status line is the last row the frame draws; its last key is "F9 Projekt erstellen".
  const std::string lastText = "Projekt erstellen";
  std::string seen;
  char buffer[65536];
  double seconds = -1;
  const auto deadline = start + std::chrono::seconds(10);
  while (Clock::now() < deadline) {
    pollfd p{master, POLLIN, 0};
    if (::poll(&p, 1, 1) > 0) {
      const ssize_t n = ::read(master, buffer, sizeof buffer);
      if (n <= 0) break;
      seen.append(buffer, static_cast<std::size_t>(n));
      // Back to the poll without looking at the text: the frame is judged only after a millisecond
      // with no output.
      continue;
    }
    if (seen.find(lastText) != std::string::npos && WaitsForKeyboard(pid)) {
      // What arrived while the program was still writing belongs to the frame.
      seconds = std::chrono::duration<double>(Clock::now() - start).count();
      break;
    }
  }
  if (seconds < 0) *why = "no full frame within 10 s";
  Reap(pid, master);
  ::close(master);
  return seconds;
}

void MeasureStartup(Run& run) {
  if (run.options.editor.empty()) return;
  std::vector<double> starts;
  for (int i = 0; i < run.options.runs; ++i) {
    std::string why;
    const double s = StartToFirstFrame(run.options.editor, run.dir.string(), &why);
    if (s < 0) Fail("editor start: " + why);
    starts.push_back(s);
  }
  Row row;
  row.what = "start to first frame, 80x25";
  row.ours = Median(starts);
  row.aim = 0.050;
  row.hasReference = false;
  run.rows.push_back(row);
}

}  // namespace bench
