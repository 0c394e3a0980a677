/*
 * Forks children and turns what they write and how they end into a ChildResult. RunBodyInChild
 * calls a function in the forked copy of this process, while RunProgram replaces the copy with
 * another executable. Both hand the read ends of their pipes to Collect, which drains them,
 * enforces the deadline and reaps the child. The parent closes its own write ends first, because a
 * pipe reports end of file only once no process holds its write end.
 */
#include "support/process/child_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <stdexcept>

#include "dos/console.h"

extern char** environ;

namespace test_support {
namespace {

using Clock = std::chrono::steady_clock;

void MustPipe(int fds[2]) {
  if (::pipe(fds) != 0) throw std::runtime_error("pipe failed");
}

// Reads the child's output (and, when errEnd is open, its standard error) until it closes
// them or its time is up, then reaps it.
ChildResult Collect(pid_t pid, int readEnd, Clock::time_point start,
                    std::chrono::milliseconds limit, int errEnd = -1) {
  ChildResult result;
  const Clock::time_point end = start + limit;
  char buffer[4096];
  int fds[2] = {readEnd, errEnd};
  std::string* into[2] = {&result.output, &result.errors};
  while (fds[0] >= 0 || fds[1] >= 0) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now()).count();
    // Checked on every pass, so a child that keeps writing cannot stretch its time.
    if (left <= 0) {
      result.timedOut = true;
      ::kill(pid, SIGKILL);
      break;
    }
    // poll skips negative descriptors, so a stream that has ended or was never wanted keeps its
    // slot as -1.
    pollfd p[2] = {{fds[0], POLLIN, 0}, {fds[1], POLLIN, 0}};
    const int ready = ::poll(p, 2, static_cast<int>(left));
    if (ready < 0 && errno == EINTR) continue;
    // A poll that ran out of time gives 0; the next pass then finds no time left and kills the
    // child.
    if (ready <= 0) continue;
    for (int i = 0; i < 2; ++i) {
      if (fds[i] < 0 || p[i].revents == 0) continue;
      const ssize_t n = ::read(fds[i], buffer, sizeof buffer);
      if (n > 0) {
        into[i]->append(buffer, static_cast<std::size_t>(n));
      } else if (n == 0 || errno != EINTR) {
        ::close(fds[i]);
        fds[i] = -1;
      }
    }
  }
  for (int fd : fds)
    if (fd >= 0) ::close(fd);
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {}
  result.seconds = std::chrono::duration<double>(Clock::now() - start).count();
  // At most one of the two applies. A child killed at the deadline keeps exitStatus -1 and gets
  // signal 9, so ShellStatus gives 137.
  if (WIFEXITED(status)) result.exitStatus = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) result.signal = WTERMSIG(status);
  return result;
}

void StdinFromDevNull() {
  const int null = ::open("/dev/null", O_RDONLY);
  ::dup2(null, STDIN_FILENO);
  ::close(null);
}

void LimitFileSize(long bytes) {
  ::signal(SIGXFSZ, SIG_IGN);
  rlimit rl{};
  ::getrlimit(RLIMIT_FSIZE, &rl);
  // Only the soft limit is lowered; setrlimit takes both, so the hard one is passed back as read.
  rl.rlim_cur = static_cast<rlim_t>(bytes);
  if (::setrlimit(RLIMIT_FSIZE, &rl) != 0) ::_exit(120);
}

std::vector<std::string> Environment(const ProgramRun& run) {
  std::vector<std::string> env;
  if (run.inheritEnvironment)
    for (char** e = environ; *e != nullptr; ++e) env.emplace_back(*e);
  for (const std::string& setting : run.environment) {
    // The name keeps its '=': "PATH=/bin" gives "PATH=", which drops an inherited PATH but not
    // PATHEXT. Of two settings with the same name the later one wins.
    const std::string name = setting.substr(0, setting.find('=') + 1);
    std::erase_if(env, [&](const std::string& s) { return s.rfind(name, 0) == 0; });
    env.push_back(setting);
  }
  return env;
}

}  // namespace

ChildResult RunBodyInChild(const std::function<int()>& body, const ChildLimits& limits) {
  // Text still buffered here would be copied by fork and flushed by the child into its captured
  // output.
  std::fflush(stdout);
  int out[2];
  MustPipe(out);
  const Clock::time_point start = Clock::now();
  const pid_t pid = ::fork();
  if (pid < 0) throw std::runtime_error("fork failed");
  if (pid == 0) {
    ::close(out[0]);
    StdinFromDevNull();
    ::dup2(out[1], STDOUT_FILENO);
    ::close(out[1]);
    if (limits.fileSize >= 0) LimitFileSize(limits.fileSize);
    const int status = body();
    // _exit does not flush stdio buffers, so it is done by hand. The exit code keeps only the low
    // 8 bits: a body result of 256 arrives as 0.
    dos::ConsoleFlush();
    std::fflush(stdout);
    ::_exit(status);
  }
  ::close(out[1]);
  return Collect(pid, out[0], start, std::chrono::minutes(2));
}

ChildResult RunProgram(const ProgramRun& run) {
  std::vector<std::string> env = Environment(run);
  // The pointers lead into env, which must stay unchanged until execve.
  std::vector<char*> envp;
  for (std::string& s : env) envp.push_back(s.data());
  envp.push_back(nullptr);
  std::string path = run.program.string();
  std::vector<std::string> args = run.arguments;
  std::vector<char*> argv = {path.data()};
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);

  int out[2], in[2], err[2] = {-1, -1};
  MustPipe(out);
  MustPipe(in);
  if (run.separateErrors) MustPipe(err);
  std::fflush(stdout);
  const Clock::time_point start = Clock::now();
  const pid_t pid = ::fork();
  if (pid < 0) throw std::runtime_error("fork failed");
  if (pid == 0) {
    switch (run.stdinKind) {
      case ChildInput::kDevNull:
        StdinFromDevNull();
        break;
      case ChildInput::kClosed:
        ::close(STDIN_FILENO);
        break;
      case ChildInput::kPipe:
      case ChildInput::kSilentPipe:
        ::dup2(in[0], STDIN_FILENO);
        break;
    }
    ::dup2(out[1], STDOUT_FILENO);
    if (run.captureErrors) ::dup2(out[1], STDERR_FILENO);
    // Comes after the captureErrors step, so with both flags set standard error goes to its own
    // pipe.
    if (run.separateErrors) ::dup2(err[1], STDERR_FILENO);
    // A copy of in[1] left open here would keep the program from ever seeing end of file on its
    // input.
    for (int fd : {out[0], out[1], in[0], in[1], err[0], err[1]})
      if (fd >= 0) ::close(fd);
    // The folder is entered before execve, so a relative program path is resolved from there.
    if (!run.folder.empty() && ::chdir(run.folder.c_str()) != 0) ::_exit(127);
    ::execve(path.c_str(), argv.data(), envp.data());
    ::_exit(127);
  }
  ::close(out[1]);
  ::close(in[0]);
  if (err[1] >= 0) ::close(err[1]);
  if (run.stdinKind == ChildInput::kPipe) {
    if (!run.input.empty()) (void)!::write(in[1], run.input.data(), run.input.size());
    ::close(in[1]);
    // Keeps the close after Collect from hitting a descriptor number that is already closed.
    in[1] = -1;
  }
  ChildResult result = Collect(pid, out[0], start, run.timeLimit, err[0]);
  if (in[1] >= 0) ::close(in[1]);  // the silent pipe stays open until the child is done
  return result;
}

}  // namespace test_support
