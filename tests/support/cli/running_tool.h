// zelmo run in the background for the tests that stop it: started in a folder, signalled at
// a moment the test chooses, and what its temporary files are meanwhile. Needs ZELMO, the
// tool's path, from the including test program.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

namespace test_support {

// zelmo started in the background, its output to /dev/null or to the given descriptor, so
// that the test can signal it while it runs.
class Running {
 public:
  Running(const std::filesystem::path& folder, const std::vector<std::string>& args, int out = -1) {
    pid_ = ::fork();
    if (pid_ == 0) {
      ::setpgid(0, 0);  // a signal meant for it never reaches the test
      // As from an interactive shell, whatever started the test: a background job gets SIGINT
      // ignored, and zelmo leaves an ignored signal ignored.
      for (int sig : {SIGINT, SIGTERM, SIGHUP}) ::signal(sig, SIG_DFL);
      if (::chdir(folder.c_str()) != 0) ::_exit(120);
      const int null = ::open("/dev/null", O_RDWR);
      ::dup2(null, 0);
      ::dup2(out >= 0 ? out : null, 1);
      ::dup2(null, 2);
      ::setenv("LANG", "C.UTF-8", 1);
      ::setenv("LC_ALL", "C.UTF-8", 1);
      ::setenv("COMSPEC", "", 1);
      std::vector<char*> argv{const_cast<char*>(ZELMO)};
      for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
      argv.push_back(nullptr);
      ::execv(ZELMO, argv.data());
      ::_exit(121);
    }
  }
  ~Running() {
    if (pid_ > 0 && !reaped_) {
      ::kill(pid_, SIGKILL);
      Wait();
    }
  }
  void Signal(int sig) const { ::kill(pid_, sig); }
  // Whether it has ended, without reaping it: Wait still tells how.
  bool Ended() const {
    siginfo_t info{};
    return ::waitid(P_PID, static_cast<id_t>(pid_), &info, WEXITED | WNOHANG | WNOWAIT) == 0 &&
           info.si_pid == pid_;
  }
  // The raw wait status.
  int Wait() {
    int status = 0;
    while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {}
    reaped_ = true;
    return status;
  }

 private:
  pid_t pid_ = -1;
  bool reaped_ = false;
};

inline std::vector<std::string> TemporaryFiles(const std::filesystem::path& folder) {
  std::vector<std::string> found;
  for (const auto& e : std::filesystem::directory_iterator(folder)) {
    const std::string name = e.path().filename().string();
    if (name.ends_with(".tmp")) found.push_back(name);
  }
  return found;
}

// Compared in blocks: the files here are hundreds of megabytes.
inline bool SameBytes(const std::filesystem::path& a, const std::filesystem::path& b) {
  if (std::filesystem::file_size(a) != std::filesystem::file_size(b)) return false;
  std::FILE* fa = std::fopen(a.c_str(), "rb");
  std::FILE* fb = std::fopen(b.c_str(), "rb");
  bool same = fa != nullptr && fb != nullptr;
  std::vector<char> ba(1 << 20), bb(1 << 20);
  while (same) {
    const std::size_t na = std::fread(ba.data(), 1, ba.size(), fa);
    const std::size_t nb = std::fread(bb.data(), 1, bb.size(), fb);
    same = na == nb && std::memcmp(ba.data(), bb.data(), na) == 0;
    if (na == 0) break;
  }
  if (fa != nullptr) std::fclose(fa);
  if (fb != nullptr) std::fclose(fb);
  return same;
}

// The size of the largest temporary file in folder, 0 without one.
inline std::uintmax_t LargestTemporaryFile(const std::filesystem::path& folder) {
  std::uintmax_t largest = 0;
  std::error_code ec;
  for (const auto& e : std::filesystem::directory_iterator(folder, ec)) {
    if (!e.path().filename().string().ends_with(".tmp")) continue;
    const std::uintmax_t size = std::filesystem::file_size(e.path(), ec);
    if (!ec && size > largest) largest = size;
  }
  return largest;
}

// Polls until ready says so, for at most ten seconds.
template <class Ready>
void WaitFor(Ready ready) {
  for (int i = 0; i < 50000 && !ready(); ++i)
    std::this_thread::sleep_for(std::chrono::microseconds(200));
}

}  // namespace test_support
