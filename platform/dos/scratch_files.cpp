#include "dos/scratch_files.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>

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

namespace {

constexpr doscore::ScratchNotes kSignalNotes{NoteScratch, ForgetScratch};

}  // namespace

int CreateScratchBeside(int dirfd, std::string_view prefix, std::string_view target, int* fd,
                        std::string* name, int* slot) {
  return doscore::CreateScratchBeside(dirfd, prefix, target, &kSignalNotes, fd, name, slot);
}

namespace {

// An unnamed file is given a name through its entry in /proc: linking the descriptor itself
// (AT_EMPTY_PATH) needs a privilege a user lacks.
bool CanLinkDescriptors() {
  static const bool can = ::access("/proc/self/fd", X_OK) == 0;
  return can;
}

}  // namespace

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
    const std::string name = doscore::ScratchName(prefix, target);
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

}  // namespace dos
