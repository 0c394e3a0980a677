#include "doscore/scratch_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>

namespace zelmo::internal::doscore {

namespace {

// The name without its fixed parts: <prefix><target>.zelmo-<pid>-<random>.tmp.
constexpr std::string_view kMark = ".zelmo-";
constexpr std::string_view kEnd = ".tmp";

// The random part of a name from the kernel: one system call, where a random_device made for
// each name asked the processor (cpuid, which a virtual machine traps and answers slowly).
std::uint32_t RandomPart() {
  std::uint32_t value = 0;
  if (::getrandom(&value, sizeof value, GRND_NONBLOCK) == static_cast<ssize_t>(sizeof value))
    return value;
  // No entropy yet this early after the boot: the clock still makes clashes unlikely, and the
  // exclusive creation makes them harmless.
  return static_cast<std::uint32_t>(std::chrono::steady_clock::now().time_since_epoch().count());
}

void Forget(const ScratchNotes* notes, int slot) {
  if (notes != nullptr && slot >= 0) notes->forget(slot);
}

}  // namespace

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

std::string ScratchName(std::string_view prefix, std::string_view target) {
  char middle[48];
  std::snprintf(middle, sizeof middle, "%s%ld-%08x%s", kMark.data(), static_cast<long>(::getpid()),
                static_cast<unsigned>(RandomPart()), kEnd.data());
  std::string name(prefix);
  name += target;
  name += middle;
  return name;
}

int CreateScratchBeside(int dirfd, std::string_view prefix, std::string_view target,
                        const ScratchNotes* notes, int* fd, std::string* name, int* slot) {
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string candidate = ScratchName(prefix, target);
    // Noted before it exists: a signal right after the creation still finds it. The name
    // holds this process's number, so no other run uses it meanwhile.
    const int noted = notes != nullptr ? notes->note(dirfd, candidate) : -1;
    const int f = ::openat(dirfd, candidate.c_str(),
                           O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (f < 0) {
      const int err = errno;
      Forget(notes, noted);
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
      Forget(notes, noted);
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

}  // namespace zelmo::internal::doscore
