#include "dos/scratch_files.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>
#include <random>

#include "dos/dos_file.h"
#include "dos/process_guard.h"

namespace dos {

namespace {

constexpr int kSlots = 64;
constexpr std::size_t kNameMax = 256;

enum : int { kFree = 0, kFilling = 1, kReady = 2 };

// Written by the program, read by the handler: a slot's name counts only once its state is
// kReady, and the handler reads nothing else.
struct Slot {
  std::atomic<int> state{kFree};
  int dirfd = AT_FDCWD;
  char name[kNameMax] = {};
};

Slot g_slots[kSlots];
std::atomic<int> g_buildDirfd{AT_FDCWD};
std::atomic<int> g_buildCount{0};

// "stem.nnn" into out, nnn at least three digits, without the C library's formatting.
void NumberedName(const char* stem, int i, char* out) {
  std::size_t n = 0;
  while (stem[n] != '\0') {
    out[n] = stem[n];
    ++n;
  }
  char digits[12];
  int d = 0;
  do {
    digits[d++] = static_cast<char>('0' + i % 10);
    i /= 10;
  } while (i > 0);
  while (d < 3) digits[d++] = '0';
  while (d > 0) out[n++] = digits[--d];
  out[n] = '\0';
}

void RemoveAll() {
  for (Slot& slot : g_slots)
    if (slot.state.load() == kReady) ::unlinkat(slot.dirfd, slot.name, 0);
  const int count = g_buildCount.load();
  const int dirfd = g_buildDirfd.load();
  if (count <= 0) return;
  char name[32];
  ::unlinkat(dirfd, "MAINHEAD.001", 0);
  for (int i = 1; i <= count; ++i) {
    NumberedName("MAINFOLL.", i, name);
    ::unlinkat(dirfd, name, 0);
    NumberedName("SUBHEAD.", i, name);
    ::unlinkat(dirfd, name, 0);
  }
}

void OnTerminatingSignal(int sig) {
  const int saved = errno;
  EndRunningProgram();
  RemoveAll();
  // Ended by the signal itself, so that a calling shell or script learns what happened.
  struct sigaction fallback {};
  fallback.sa_handler = SIG_DFL;
  sigemptyset(&fallback.sa_mask);
  ::sigaction(sig, &fallback, nullptr);
  sigset_t only;
  sigemptyset(&only);
  sigaddset(&only, sig);
  ::sigprocmask(SIG_UNBLOCK, &only, nullptr);
  ::raise(sig);
  errno = saved;
}

// The name without its fixed parts: <prefix><target>.zelmo-<pid>-<random>.tmp.
constexpr std::string_view kMark = ".zelmo-";
constexpr std::string_view kEnd = ".tmp";

}  // namespace

int NoteScratch(int dirfd, std::string_view name) {
  if (name.size() >= kNameMax) return -1;
  for (int i = 0; i < kSlots; ++i) {
    int expected = kFree;
    if (!g_slots[i].state.compare_exchange_strong(expected, kFilling)) continue;
    g_slots[i].dirfd = dirfd;
    std::memcpy(g_slots[i].name, name.data(), name.size());
    g_slots[i].name[name.size()] = '\0';
    g_slots[i].state.store(kReady);
    return i;
  }
  return -1;
}

void ForgetScratch(int slot) {
  if (slot < 0 || slot >= kSlots) return;
  g_slots[slot].state.store(kFilling);
  g_slots[slot].name[0] = '\0';
  g_slots[slot].state.store(kFree);
}

void NoteBuildHeaders(int dirfd, int count) {
  g_buildCount.store(0);
  g_buildDirfd.store(dirfd);
  g_buildCount.store(count);
}

void RemoveScratchNow() {
  EndRunningProgram();
  RemoveAll();
}

void RemoveScratchOnSignal() {
  struct sigaction action {};
  action.sa_handler = OnTerminatingSignal;
  sigemptyset(&action.sa_mask);
  for (int sig : {SIGINT, SIGTERM, SIGHUP}) sigaddset(&action.sa_mask, sig);
  for (int sig : {SIGINT, SIGTERM, SIGHUP}) {
    // A signal the caller's shell ignores (nohup, a background job) stays ignored.
    struct sigaction current {};
    if (::sigaction(sig, nullptr, &current) == 0 && current.sa_handler == SIG_IGN) continue;
    ::sigaction(sig, &action, nullptr);
  }
}

std::optional<std::string_view> ScratchTarget(std::string_view name, std::string_view prefix) {
  if (name.substr(0, prefix.size()) != prefix) return std::nullopt;
  name.remove_prefix(prefix.size());
  const std::size_t mark = name.rfind(kMark);
  if (mark == 0 || mark == std::string_view::npos) return std::nullopt;
  const std::string_view target = name.substr(0, mark);
  name.remove_prefix(mark + kMark.size());
  if (name.size() < kEnd.size() || name.substr(name.size() - kEnd.size()) != kEnd)
    return std::nullopt;
  name.remove_suffix(kEnd.size());
  // <pid>-<random>: decimal digits, a dash, hex digits.
  const std::size_t dash = name.find('-');
  if (dash == 0 || dash == std::string_view::npos || dash + 1 == name.size()) return std::nullopt;
  for (std::size_t i = 0; i < name.size(); ++i) {
    const char c = name[i];
    if (i == dash) continue;
    const bool ok =
        i < dash ? (c >= '0' && c <= '9') : ((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'));
    if (!ok) return std::nullopt;
  }
  return target;
}

int CreateScratchBeside(int dirfd, std::string_view prefix, std::string_view target, int* fd,
                        std::string* name, int* slot) {
  std::random_device random;
  for (int attempt = 0; attempt < 100; ++attempt) {
    char middle[48];
    std::snprintf(middle, sizeof middle, "%s%ld-%08x%s", kMark.data(),
                  static_cast<long>(::getpid()), static_cast<unsigned>(random()), kEnd.data());
    std::string candidate(prefix);
    candidate += target;
    candidate += middle;
    // Noted before it exists: a signal right after the creation still finds it. The name
    // holds this process's number, so no other run uses it meanwhile.
    const int noted = NoteScratch(dirfd, candidate);
    const int f = ::openat(dirfd, candidate.c_str(),
                           O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (f < 0) {
      const int err = errno;
      ForgetScratch(noted);
      if (err == EEXIST || err == EINTR) continue;
      return err;
    }
    // Between the creation and the lock, another run's clean-up may have taken the free
    // lock and removed the file: then it is no longer linked, and a new one is made.
    struct stat mine {};
    struct stat named {};
    if (::flock(f, LOCK_EX) != 0 || ::fstat(f, &mine) != 0 ||
        ::fstatat(dirfd, candidate.c_str(), &named, AT_SYMLINK_NOFOLLOW) != 0 ||
        mine.st_ino != named.st_ino || mine.st_dev != named.st_dev) {
      ::close(f);
      ForgetScratch(noted);
      continue;
    }
    *fd = f;
    *name = std::move(candidate);
    *slot = noted;
    return 0;
  }
  return EEXIST;
}

void RemoveStaleScratch(int dirfd, std::string_view prefix,
                        const std::function<bool(std::string_view target)>& ours) {
  const int listing = ::openat(dirfd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (listing < 0) return;
  DIR* dir = ::fdopendir(listing);
  if (dir == nullptr) {
    ::close(listing);
    return;
  }
  while (const dirent* e = ::readdir(dir)) {
    const std::optional<std::string_view> target = ScratchTarget(e->d_name, prefix);
    if (!target || !ours(*target)) continue;
    const int f = ::openat(dirfd, e->d_name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (f < 0) continue;
    struct stat opened {};
    struct stat named {};
    // Only a free lock marks a file whose writer is gone; and only the file that was locked
    // goes, not one that took its name meanwhile.
    if (::fstat(f, &opened) == 0 && S_ISREG(opened.st_mode) && ::flock(f, LOCK_EX | LOCK_NB) == 0 &&
        ::fstatat(dirfd, e->d_name, &named, AT_SYMLINK_NOFOLLOW) == 0 &&
        named.st_ino == opened.st_ino && named.st_dev == opened.st_dev)
      ::unlinkat(dirfd, e->d_name, 0);
    ::close(f);
  }
  ::closedir(dir);
}

}  // namespace dos
