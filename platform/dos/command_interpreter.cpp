#include "dos/command_interpreter.h"

#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>
#include <vector>

#include "blank_words.h"
#include "dir_cache.h"
#include "dos/console_locale.h"
#include "dos/cp437.h"
#include "dos/dos_file.h"
#include "dos/process_guard.h"

extern char** environ;

namespace dos {

namespace {

// Turns the child's bytes into code page 437 when the locale says they are UTF-8, keeping an
// incomplete sequence at the end of one piece for the next.
class OutputConverter {
 public:
  explicit OutputConverter(const OutputSink& sink)
      : sink_(sink),
        utf8_(LocaleIsUtf8(std::getenv("LC_ALL"), std::getenv("LC_CTYPE"), std::getenv("LANG"))) {}

  void Put(std::string_view bytes) {
    if (!utf8_) {
      if (!bytes.empty()) sink_(bytes);
      return;
    }
    carry_.append(bytes);
    std::size_t complete = CompleteLength(carry_);
    if (complete > 0) {
      std::string converted = Utf8ToCp437(std::string_view(carry_).substr(0, complete));
      if (!converted.empty()) sink_(converted);
    }
    carry_.erase(0, complete);
  }

  void Finish() {
    if (!carry_.empty()) {
      std::string converted = Utf8ToCp437(carry_);
      if (!converted.empty()) sink_(converted);
      carry_.clear();
    }
  }

 private:
  // Length up to a UTF-8 sequence that the end of text cuts in two.
  static std::size_t CompleteLength(const std::string& text) {
    std::size_t n = text.size();
    for (std::size_t back = 1; back <= 3 && back <= n; ++back) {
      auto b = static_cast<unsigned char>(text[n - back]);
      if ((b & 0xC0) == 0x80) continue;  // a continuation byte: look further back
      std::size_t need = b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : b >= 0xC0 ? 2 : 1;
      return need > back ? n - back : n;
    }
    return n;
  }

  const OutputSink& sink_;
  bool utf8_;
  std::string carry_;
};

struct SpawnActions {
  posix_spawn_file_actions_t actions;
  SpawnActions() { posix_spawn_file_actions_init(&actions); }
  ~SpawnActions() { posix_spawn_file_actions_destroy(&actions); }
  SpawnActions(const SpawnActions&) = delete;
  SpawnActions& operator=(const SpawnActions&) = delete;
};

struct SpawnAttributes {
  posix_spawnattr_t attributes;
  SpawnAttributes() { posix_spawnattr_init(&attributes); }
  ~SpawnAttributes() { posix_spawnattr_destroy(&attributes); }
  SpawnAttributes(const SpawnAttributes&) = delete;
  SpawnAttributes& operator=(const SpawnAttributes&) = delete;
};

}  // namespace

int RunProgram(std::string_view program, std::string_view arguments, const OutputSink& sink) {
  std::string host;
  if (!program.empty() && program.front() == '/') {
    host = Cp437ToUtf8(program);
  } else if (int rc = ResolveHostPath(program, &host)) {
    return rc;
  }
  struct stat st {};
  if (::stat(host.c_str(), &st) != 0) return IoCodeFromErrno(errno);
  if (S_ISDIR(st.st_mode) || ::access(host.c_str(), X_OK) != 0) return kAccessDenied;

  std::vector<std::string> words{host};
  for (const std::string& word : detail::SplitOnBlanks(arguments))
    words.push_back(Cp437ToUtf8(word));
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);

  int fds[2];
  if (::pipe2(fds, O_CLOEXEC) != 0) return IoCodeFromErrno(errno);
  SpawnActions spawn;
  posix_spawn_file_actions_addopen(&spawn.actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&spawn.actions, fds[1], STDOUT_FILENO);
  posix_spawn_file_actions_adddup2(&spawn.actions, fds[1], STDERR_FILENO);
  // The program gets a process group of its own, so that a fatal signal to the editor can
  // end it with everything it started (EndRunningProgram), and the file-size and pipe signals
  // back at their defaults: this process ignores them only for its own sake.
  SpawnAttributes attr;
  sigset_t defaults;
  sigemptyset(&defaults);
  sigaddset(&defaults, SIGXFSZ);
  sigaddset(&defaults, SIGPIPE);  // ignored by a caller that checks its own writes
  posix_spawnattr_setsigdefault(&attr.attributes, &defaults);
  posix_spawnattr_setpgroup(&attr.attributes, 0);
  // A fatal signal between the start and the note of the group would leave the program
  // running: it waits until the group is known. The program starts with nothing blocked.
  sigset_t fatal, previous, none;
  sigemptyset(&fatal);
  for (int sig : {SIGTERM, SIGINT, SIGHUP, SIGQUIT}) sigaddset(&fatal, sig);
  sigemptyset(&none);
  posix_spawnattr_setsigmask(&attr.attributes, &none);
  posix_spawnattr_setflags(&attr.attributes,
                           POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
  ::pthread_sigmask(SIG_BLOCK, &fatal, &previous);
  pid_t pid = 0;
  int err =
      ::posix_spawn(&pid, host.c_str(), &spawn.actions, &attr.attributes, argv.data(), environ);
  if (err == 0) SetRunningGroup(pid);
  ::pthread_sigmask(SIG_SETMASK, &previous, nullptr);
  ::close(fds[1]);
  if (err != 0) {
    ::close(fds[0]);
    return IoCodeFromErrno(err);
  }
  OutputConverter converter(sink);
  char buffer[4096];
  for (;;) {
    ssize_t n = ::read(fds[0], buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    converter.Put(std::string_view(buffer, static_cast<std::size_t>(n)));
  }
  converter.Finish();
  ::close(fds[0]);
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {}
  SetRunningGroup(0);
  // The program may have changed any folder: what a LookupScope trusted is looked at anew.
  detail::ForgetLookupTrust();
  return kOk;  // the program ran; how it ended is its own affair, as on DOS
}

int RunCommandInterpreter(std::string_view arguments, const OutputSink& sink) {
  const std::string comspec = GetEnvironment("COMSPEC");
  if (comspec.empty()) return RunBuiltinInterpreter(arguments, sink);
  return RunProgram(comspec, arguments, sink);
}

}  // namespace dos
