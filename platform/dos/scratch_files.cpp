#include "dos/scratch_files.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <optional>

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

// One random source for the process: seeded once, then a name costs neither a system call
// nor a question to the processor. The names also hold the process number, so a child of a
// fork that shares the sequence still makes names of its own.
std::uint32_t NextRandom() {
  static std::atomic<std::uint64_t> state{[] {
    std::uint64_t seed = 0;
    if (::getrandom(&seed, sizeof seed, GRND_NONBLOCK) != static_cast<ssize_t>(sizeof seed))
      seed =
          static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()) ^
          (static_cast<std::uint64_t>(::getpid()) << 32);
    return seed;
  }()};
  // splitmix64: every step of the counter gives a well-mixed value.
  std::uint64_t z = state.fetch_add(0x9E3779B97F4A7C15ull, std::memory_order_relaxed);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return static_cast<std::uint32_t>(z ^ (z >> 31));
}

// The name a temporary file of target gets, with a fresh random part.
std::string ScratchName(std::string_view prefix, std::string_view target) {
  char middle[48];
  std::snprintf(middle, sizeof middle, "%s%ld-%08x%s", kMark.data(), static_cast<long>(::getpid()),
                static_cast<unsigned>(NextRandom()), kEnd.data());
  std::string name(prefix);
  name += target;
  name += middle;
  return name;
}

// An unnamed file is given a name through its entry in /proc: linking the descriptor itself
// (AT_EMPTY_PATH) needs a privilege a user lacks.
bool CanLinkDescriptors() {
  static const bool can = ::access("/proc/self/fd", X_OK) == 0;
  return can;
}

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
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string candidate = ScratchName(prefix, target);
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

int CreateUnnamedBeside(int dirfd) {
  if (!CanLinkDescriptors()) return -1;
  int fd;
  do {
    fd = ::openat(dirfd, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
  } while (fd < 0 && errno == EINTR);
  return fd;
}

int LinkUnnamed(int fd, int dirfd, const char* name) {
  char self[32];
  std::snprintf(self, sizeof self, "/proc/self/fd/%d", fd);
  return ::linkat(AT_FDCWD, self, dirfd, name, AT_SYMLINK_FOLLOW) == 0 ? 0 : errno;
}

int ReplaceWithUnnamed(int fd, int dirfd, std::string_view prefix, const char* target) {
  // The file is named for a moment: locked first, it is never taken for a stale one.
  if (::flock(fd, LOCK_EX) != 0) return errno;
  for (int attempt = 0; attempt < 100; ++attempt) {
    const std::string name = ScratchName(prefix, target);
    const int noted = NoteScratch(dirfd, name);
    if (const int err = LinkUnnamed(fd, dirfd, name.c_str())) {
      ForgetScratch(noted);
      if (err == EEXIST) continue;
      return err;
    }
    const int err = ::renameat(dirfd, name.c_str(), dirfd, target) == 0 ? 0 : errno;
    if (err != 0) ::unlinkat(dirfd, name.c_str(), 0);
    ForgetScratch(noted);
    return err;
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
