/*
 * Starts a program with fork and execve, gives it the chosen standard input and reads its standard
 * output through a pipe until the end. Only then does it wait for the child and work out the exit
 * code and running time.
 */
#include "child_process.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>

namespace dos_test {

ChildRun RunChild(const std::string& program, const std::vector<std::string>& args,
                  const std::vector<std::string>& env, Stdin stdinKind, const std::string& input) {
  int outPipe[2], inPipe[2];
  if (::pipe(outPipe) != 0 || ::pipe(inPipe) != 0) return {};
  const auto start = std::chrono::steady_clock::now();
  pid_t pid = ::fork();
  if (pid == 0) {
    ::dup2(outPipe[1], 1);
    switch (stdinKind) {
      case Stdin::DevNull: {
        int fd = ::open("/dev/null", O_RDONLY);
        ::dup2(fd, 0);
        break;
      }
      case Stdin::Closed: ::close(0); break;
      case Stdin::Pipe:
      case Stdin::SilentPipe: ::dup2(inPipe[0], 0); break;
    }
    // The child must drop its own copy of the input's write end, or reading its standard input
    // would never reach the end.
    for (int fd : {outPipe[0], outPipe[1], inPipe[0], inPipe[1]}) ::close(fd);
    std::vector<char*> argv{const_cast<char*>(program.c_str())};
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    // Only the entries passed in reach the program; nothing is inherited from the parent's
    // environment.
    std::vector<char*> envp;
    for (const std::string& e : env) envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);
    ::execve(program.c_str(), argv.data(), envp.data());
    ::_exit(127);
  }
  ::close(outPipe[1]);
  ::close(inPipe[0]);
  if (stdinKind == Stdin::Pipe) {
    if (!input.empty()) (void)!::write(inPipe[1], input.data(), input.size());
    ::close(inPipe[1]);
    // Marks the end as closed, so it is not closed again below.
    inPipe[1] = -1;
  }
  ChildRun run;
  char buffer[4096];
  ssize_t n;
  while ((n = ::read(outPipe[0], buffer, sizeof buffer)) > 0) run.out.append(buffer, static_cast<std::size_t>(n));
  ::close(outPipe[0]);
  int status = 0;
  ::waitpid(pid, &status, 0);
  if (inPipe[1] >= 0) ::close(inPipe[1]);  // the silent pipe stays open until the child is done
  run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  // A child ended by a signal gives 128 plus its number, so SIGKILL (9) gives 137.
  run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return run;
}

}  // namespace dos_test
