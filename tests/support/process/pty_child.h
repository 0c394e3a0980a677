#pragma once
// One program running in a pseudo-terminal: start, byte I/O on the master side, window
// size, signals, the child's kernel state (is it waiting for keyboard input?) and reaping.

#include <sys/types.h>
#include <termios.h>

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace test_support {

struct LaunchOptions {
  std::string program;            // path of the executable, not searched in PATH
  std::vector<std::string> args;  // without the program name
  std::string workingDir;         // empty: the current directory
  std::vector<std::pair<std::string, std::string>> extraEnv;
  int columns = 80;
  int rows = 25;
  // Keys already waiting in the terminal when the program starts, as a user types ahead.
  std::string typedAhead;
  // The programs under test are sanitizer builds: pass the suite's ASAN_OPTIONS,
  // UBSAN_OPTIONS and LSAN_OPTIONS on so they report exactly as the suite is configured.
  bool inheritSanitizerOptions = true;
};

struct ExitResult {
  bool timedOut = false;  // did not end in time and was killed
  bool exited = false;    // ended through exit()
  int code = -1;          // exit code when exited
  int signal = 0;         // terminating signal when not exited
  bool ExitedWith(int expected) const { return !timedOut && exited && code == expected; }
  std::string Describe() const;
};

class PtyChild {
 public:
  // Starts the program; on failure returns null and says why in *error.
  static std::unique_ptr<PtyChild> Start(const LaunchOptions& options, std::string* error);
  ~PtyChild();
  PtyChild(const PtyChild&) = delete;
  PtyChild& operator=(const PtyChild&) = delete;

  pid_t Pid() const { return pid_; }

  // Writes all bytes in one write() where the pty accepts them at once.
  bool Write(std::string_view bytes);
  // Waits up to `wait` for output, then returns everything readable without blocking.
  std::string Read(std::chrono::milliseconds wait);

  void Resize(int columns, int rows);
  bool Signal(int signal);

  // True while the child sleeps in read() on its standard input and has consumed every
  // byte written to it: the program has finished with all input and waits for more.
  bool WaitingForInput() const;
  // What the child is doing, for failure messages: its system call and pending input.
  std::string Describe() const;
  // Bytes written to the terminal that the child has not read yet.
  int PendingInput() const;
  // The terminal modes as the line discipline holds them now.
  std::optional<termios> Modes() const;
  // The modes the terminal had before the program started.
  const termios& InitialModes() const { return initialModes_; }

  // Reaps the child if it has ended; returns its result then.
  std::optional<ExitResult> TryReap();
  bool Reaped() const { return reaped_.has_value(); }
  // Kills and reaps the child; gives the earlier result when it was already reaped.
  ExitResult Kill();

 private:
  PtyChild() = default;

  pid_t pid_ = -1;
  int master_ = -1;
  // The parent keeps the slave side open: it answers how much input is pending and what
  // the modes are, also after the child has ended.
  int slave_ = -1;
  termios initialModes_{};
  std::optional<ExitResult> reaped_;
};

}  // namespace test_support
