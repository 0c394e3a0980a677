/*
 * Runs one program on the slave side of a pseudo-terminal while the test acts as its user on the
 * master side. Start opens the pair, queues typed-ahead keys, forks, and waits on an error pipe
 * until exec has succeeded or failed. From then on Write and Read use the non-blocking master,
 * PendingInput and Modes ask the slave, and WaitingForInput and Describe also look into /proc.
 * Once TryReap or Kill has filled reaped_, no method signals or waits for the pid again, since the
 * kernel may give it to another process.
 */
#include "support/process/pty_child.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utmp.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <linux/close_range.h>
#include <sstream>

extern char** environ;

namespace test_support {
namespace {

std::string ErrnoText(const char* what, int err) {
  return std::string(what) + ": " + std::strerror(err);
}

// Keeps the descriptor out of other programs the test process executes, where a copy would hold
// the terminal open.
void SetCloexec(int fd) { fcntl(fd, F_SETFD, fcntl(fd, F_GETFD) | FD_CLOEXEC); }

// Starts from a fixed list instead of the test's own environment, so the user's settings do not
// reach the program. An extraEnv entry replaces a default of the same name, for example TERM, and
// is appended otherwise.
std::vector<std::string> BuildEnvironment(const LaunchOptions& options) {
  std::vector<std::pair<std::string, std::string>> vars = {
      {"TERM", "xterm-256color"},
      {"LC_ALL", "C.UTF-8"},
      {"HOME", options.workingDir.empty() ? std::string("/tmp") : options.workingDir},
      {"PATH", "/usr/local/bin:/usr/bin:/bin"},
  };
  if (options.inheritSanitizerOptions) {
    for (const char* name : {"ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS"}) {
      // A variable that is not set is left out rather than passed on empty.
      if (const char* value = std::getenv(name)) vars.emplace_back(name, value);
    }
  }
  for (const auto& [name, value] : options.extraEnv) {
    bool replaced = false;
    for (auto& var : vars) {
      if (var.first == name) {
        var.second = value;
        replaced = true;
      }
    }
    if (!replaced) vars.emplace_back(name, value);
  }
  std::vector<std::string> env;
  for (const auto& [name, value] : vars) env.push_back(name + "=" + value);
  return env;
}

// Tells the parent why the child could not become the program.
[[noreturn]] void FailChild(int errorPipe, int err) {
  // An int is far below PIPE_BUF, so the write is atomic: the parent reads the whole number or
  // nothing.
  ssize_t ignored = write(errorPipe, &err, sizeof err);
  (void)ignored;
  // Unlike exit, this does not run the exit handlers copied from the test process.
  _exit(127);
}

// Runs in the child between fork and exec: only async-signal-safe calls.
[[noreturn]] void ExecChild(int slave, int errorPipe, const char* dir, char* const* argv,
                            char* const* envp) {
  auto fail = [errorPipe](int err) { FailChild(errorPipe, err); };
  // Starts a new session with the slave as controlling terminal and as descriptors 0 to 2; without
  // it, keys such as Ctrl+C and window changes would raise no signals in the program.
  if (login_tty(slave) != 0) fail(errno);
  // The signal mask survives exec, so a signal blocked in the test would stay blocked in the
  // program.
  sigset_t none;
  sigemptyset(&none);
  sigprocmask(SIG_SETMASK, &none, nullptr);
  // exec resets caught signals but leaves ignored ones ignored, hence the explicit default.
  // SIGKILL and SIGSTOP cannot be changed.
  for (int sig = 1; sig < NSIG; ++sig) {
    if (sig != SIGKILL && sig != SIGSTOP) signal(sig, SIG_DFL);
  }
  if (dir[0] != '\0' && chdir(dir) != 0) fail(errno);
  // Nothing of the test process leaks into the program; the error pipe stays open until
  // exec succeeds.
  close_range(3, ~0U, CLOSE_RANGE_CLOEXEC);
  // Returns only on failure. On success the close-on-exec flag shuts the error pipe, which the
  // parent reads as end of file.
  execve(argv[0], argv, envp);
  FailChild(errorPipe, errno);
}

}  // namespace

std::string ExitResult::Describe() const {
  std::ostringstream out;
  // A prefix to the actual end, as in "did not end in time (killed); ended by signal 9 (Killed)".
  if (timedOut) out << "did not end in time (killed); ";
  if (exited) {
    out << "exited with code " << code;
  } else if (signal != 0) {
    out << "ended by signal " << signal << " (" << strsignal(signal) << ")";
  } else {
    out << "not ended";
  }
  return out.str();
}

std::unique_ptr<PtyChild> PtyChild::Start(const LaunchOptions& options, std::string* error) {
  std::unique_ptr<PtyChild> child(new PtyChild());
  winsize size{};
  size.ws_col = static_cast<unsigned short>(options.columns);
  size.ws_row = static_cast<unsigned short>(options.rows);
  int master = -1;
  int slave = -1;
  // openpty + fork + login_tty is forkpty in pieces; the parent keeps its own slave fd.
  if (openpty(&master, &slave, nullptr, nullptr, &size) != 0) {
    *error = ErrnoText("openpty", errno);
    return nullptr;
  }
  // From here the destructor closes the master on every early return. The slave is closed by hand
  // until slave_ takes it over further down.
  child->master_ = master;
  SetCloexec(master);
  tcgetattr(slave, &child->initialModes_);
  // Written before the program exists, so that it cannot reach its first read before them.
  if (!options.typedAhead.empty() &&
      write(master, options.typedAhead.data(), options.typedAhead.size()) !=
          static_cast<ssize_t>(options.typedAhead.size())) {
    *error = ErrnoText("write", errno);
    close(slave);
    return nullptr;
  }

  int errorPipe[2];
  if (pipe2(errorPipe, O_CLOEXEC) != 0) {
    *error = ErrnoText("pipe", errno);
    close(slave);
    return nullptr;
  }

  // Everything the child needs is prepared before fork: it may only exec afterwards.
  std::vector<std::string> argStrings{options.program};
  argStrings.insert(argStrings.end(), options.args.begin(), options.args.end());
  std::vector<char*> argv;
  for (auto& arg : argStrings) argv.push_back(arg.data());
  argv.push_back(nullptr);
  std::vector<std::string> envStrings = BuildEnvironment(options);
  std::vector<char*> envp;
  for (auto& var : envStrings) envp.push_back(var.data());
  envp.push_back(nullptr);

  pid_t pid = fork();
  if (pid < 0) {
    *error = ErrnoText("fork", errno);
    close(slave);
    close(errorPipe[0]);
    close(errorPipe[1]);
    return nullptr;
  }
  if (pid == 0) {
    ExecChild(slave, errorPipe[1], options.workingDir.c_str(), argv.data(), envp.data());
  }
  child->pid_ = pid;
  // With this copy open, the read below would never see end of file after a successful exec.
  close(errorPipe[1]);
  child->slave_ = slave;
  SetCloexec(slave);

  int childErrno = 0;
  ssize_t got;
  do {
    // Blocks until exec is decided: 0 bytes mean the program is running, a full int is the errno
    // of the step that failed.
    got = read(errorPipe[0], &childErrno, sizeof childErrno);
  } while (got < 0 && errno == EINTR);
  close(errorPipe[0]);
  if (got == static_cast<ssize_t>(sizeof childErrno)) {
    *error = ErrnoText(("cannot start " + options.program).c_str(), childErrno);
    // The child is ending by itself with code 127; this reaps it so that no zombie remains.
    child->Kill();
    return nullptr;
  }
  // Read needs EAGAIN to know that the output is drained, and Write to notice a full input queue.
  fcntl(master, F_SETFL, fcntl(master, F_GETFL) | O_NONBLOCK);
  return child;
}

PtyChild::~PtyChild() {
  // Comes before the closes, so that the child is gone before closing the master hangs up its
  // terminal.
  Kill();
  if (master_ >= 0) close(master_);
  if (slave_ >= 0) close(slave_);
}

// The terminal may take only part of the bytes, so the rest is sent in further rounds. Each wait
// for room lasts at most one second; after a false result some of the bytes may already have been
// delivered.
bool PtyChild::Write(std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t done = write(master_, bytes.data(), bytes.size());
    if (done < 0) {
      if (errno == EINTR) continue;
      if (errno != EAGAIN) return false;
      pollfd pfd{master_, POLLOUT, 0};
      if (poll(&pfd, 1, 1000) <= 0) return false;
      continue;
    }
    bytes.remove_prefix(static_cast<size_t>(done));
  }
  return true;
}

std::string PtyChild::Read(std::chrono::milliseconds wait) {
  std::string out;
  pollfd pfd{master_, POLLIN, 0};
  // The wait covers only the first output; what follows is taken as far as it is there already.
  // Silence gives an empty string.
  if (poll(&pfd, 1, static_cast<int>(wait.count())) <= 0) return out;
  char buffer[8192];
  for (;;) {
    ssize_t got = read(master_, buffer, sizeof buffer);
    if (got > 0) {
      out.append(buffer, static_cast<size_t>(got));
      continue;
    }
    if (got < 0 && errno == EINTR) continue;
    break;  // EAGAIN: drained; EIO: no writer left
  }
  return out;
}

void PtyChild::Resize(int columns, int rows) {
  winsize size{};
  size.ws_col = static_cast<unsigned short>(columns);
  size.ws_row = static_cast<unsigned short>(rows);
  // The kernel sends SIGWINCH to the terminal's foreground process group.
  ioctl(master_, TIOCSWINSZ, &size);
}

bool PtyChild::Signal(int signal) { return !reaped_ && kill(pid_, signal) == 0; }

int PtyChild::PendingInput() const {
  int pending = 0;
  // The -1 on failure differs from 0, so WaitingForInput does not take it for an empty queue.
  if (ioctl(slave_, FIONREAD, &pending) != 0) return -1;
  return pending;
}

// Both conditions are needed: just after a Write the child can still show up in read() although
// bytes are waiting. System call number 0 is read on x86-64.
bool PtyChild::WaitingForInput() const {
  if (reaped_) return false;
  std::ifstream file("/proc/" + std::to_string(pid_) + "/syscall");
  std::string number;
  std::string firstArg;
  if (!(file >> number >> firstArg)) return false;
  // "0 0x0 ...": read(0, ...); "running" or any other call means it is still busy.
  return number == "0" && firstArg == "0x0" && PendingInput() == 0;
}

std::string PtyChild::Describe() const {
  if (reaped_) return "ended: " + reaped_->Describe();
  std::ifstream file("/proc/" + std::to_string(pid_) + "/syscall");
  std::string call;
  std::getline(file, call);
  if (call.size() > 40) call.resize(40);
  return "pid " + std::to_string(pid_) + ", system call \"" + call + "\", " +
         std::to_string(PendingInput()) + " input bytes unread";
}

std::optional<termios> PtyChild::Modes() const {
  termios modes{};
  if (tcgetattr(slave_, &modes) != 0) return std::nullopt;
  return modes;
}

std::optional<ExitResult> PtyChild::TryReap() {
  // A child can be waited for only once, so later calls answer from the stored result.
  if (reaped_) return reaped_;
  int status = 0;
  pid_t got = waitpid(pid_, &status, WNOHANG);
  // waitpid gives 0 while the child still runs.
  if (got != pid_) return std::nullopt;
  ExitResult result;
  if (WIFEXITED(status)) {
    result.exited = true;
    result.code = WEXITSTATUS(status);
  } else if (WIFSIGNALED(status)) {
    result.signal = WTERMSIG(status);
  }
  reaped_ = result;
  return reaped_;
}

ExitResult PtyChild::Kill() {
  // Without a started child pid_ is -1, and kill(-1, ...) would signal every process the user may
  // signal.
  if (pid_ <= 0) return {};
  if (reaped_) return *reaped_;
  // A child that has already ended keeps its real exit code instead of being reported as killed.
  if (auto result = TryReap()) return *result;
  kill(pid_, SIGKILL);
  int status = 0;
  while (waitpid(pid_, &status, 0) < 0 && errno == EINTR) {}
  ExitResult result;
  result.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
  // The child may exit by itself between TryReap and the signal, so a normal end is possible here
  // too.
  if (WIFEXITED(status)) {
    result.exited = true;
    result.code = WEXITSTATUS(status);
  }
  reaped_ = result;
  return result;
}

}  // namespace test_support
