/*
 * Carries out DOS file and directory commands on the host's file system and answers with DOS
 * result codes. The path commands pass their names through detail::Resolve, apply the DOS refusals
 * that the host call would not make, and only then change anything. Once a create, rename or
 * removal has succeeded, the folder listings are told, so a failed call leaves them as they were.
 * Text going back to the caller is in code page 437.
 */
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <vector>

#include "dir_cache.h"
#include "dos/cp437.h"
#include "dos/dos_file.h"
#include "host_path.h"

namespace dos {

namespace {

// One write bit of the three is enough: 0464 counts as writable, 0444 does not.
bool HasWriteBit(mode_t mode) { return (mode & (S_IWUSR | S_IWGRP | S_IWOTH)) != 0; }

// Compares device and inode, so two spellings of one entry match. lstat keeps a symbolic link
// distinct from its target, and an entry that cannot be looked at matches nothing.
bool SameEntry(const std::string& a, const std::string& b) {
  struct stat sa {
  }, sb{};
  return ::lstat(a.c_str(), &sa) == 0 && ::lstat(b.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev &&
         sa.st_ino == sb.st_ino;
}

// What the folders' listings must learn of a rename of the layer's own.
void NoteMoved(const std::string& from, const std::string& to) {
  detail::NoteEntryRemoved(from);
  detail::NoteEntryAdded(to);
}

}  // namespace

int EraseFile(std::string_view dosPath) {
  detail::Resolved resolved;
  if (int rc = detail::Resolve(dosPath, false, &resolved)) return rc;
  struct stat st = resolved.entry;
  // Resolve may already have taken the lstat; the host is asked only when it did not.
  if (!resolved.entryKnown && ::lstat(resolved.host.c_str(), &st) != 0)
    return IoCodeFromErrno(errno);
  if (S_ISDIR(st.st_mode)) return kAccessDenied;
  // unlink checks the folder's permissions, not the file's, so a read-only file has to be refused
  // here. A link is exempt because only the link itself goes.
  if (!S_ISLNK(st.st_mode) && !HasWriteBit(st.st_mode)) return kAccessDenied;
  if (::unlink(resolved.host.c_str()) != 0) return IoCodeFromErrno(errno);
  detail::NoteEntryRemoved(resolved.host);
  return kOk;
}

int RenameFile(std::string_view fromDosPath, std::string_view toDosPath) {
  detail::Resolved from, to;
  if (int rc = detail::Resolve(fromDosPath, false, &from)) return rc;
  if (int rc = detail::Resolve(toDosPath, true, &to)) return rc;
  if (to.exists) {
    // A new spelling of the same name is no move; DOS answers it with success.
    if (SameEntry(from.host, to.host)) return kOk;
    return kAccessDenied;
  }
  // RENAME_NOREPLACE: a file that appears at the target meanwhile is not overwritten.
  if (::renameat2(AT_FDCWD, from.host.c_str(), AT_FDCWD, to.host.c_str(), RENAME_NOREPLACE) != 0) {
    // These two errors can mean that the kernel or file system lacks the flag, so a plain rename
    // follows. As that call would overwrite, the target is looked for first.
    if (errno != EINVAL && errno != ENOSYS) return IoCodeFromErrno(errno);
    if (::access(to.host.c_str(), F_OK) == 0) return kAccessDenied;
    if (::rename(from.host.c_str(), to.host.c_str()) != 0) return IoCodeFromErrno(errno);
  }
  NoteMoved(from.host, to.host);
  return kOk;
}

int ReplaceFile(std::string_view fromDosPath, std::string_view toDosPath) {
  detail::Resolved from, to;
  if (int rc = detail::Resolve(fromDosPath, false, &from)) return rc;
  if (int rc = detail::Resolve(toDosPath, true, &to)) return rc;
  if (to.exists) {
    struct stat st {};
    if (::stat(to.host.c_str(), &st) == 0) {
      // rename would replace a read-only file without complaint. With a writable target of mode
      // 0600, a source of 0644 becomes 0600 before it takes over the name.
      if (S_ISDIR(st.st_mode) || !HasWriteBit(st.st_mode)) return kAccessDenied;
      // The file keeps who may read it: a private file must not turn readable for everyone
      // because it was replaced rather than rewritten.
      if (::chmod(from.host.c_str(), st.st_mode & 07777) != 0) return IoCodeFromErrno(errno);
    }
  }
  if (::rename(from.host.c_str(), to.host.c_str()) != 0) return IoCodeFromErrno(errno);
  NoteMoved(from.host, to.host);
  return kOk;
}

int MakeDirectory(std::string_view dosPath) {
  detail::Resolved resolved;
  if (int rc = detail::Resolve(dosPath, true, &resolved)) return rc;
  if (resolved.exists) return kAccessDenied;
  if (::mkdir(resolved.host.c_str(), 0777) != 0) return IoCodeFromErrno(errno);
  detail::NoteEntryAdded(resolved.host);
  return kOk;
}

int RemoveDirectory(std::string_view dosPath) {
  detail::Resolved resolved;
  // A missing last component is reported as a missing path here, unlike in EraseFile.
  if (int rc = detail::Resolve(dosPath, false, &resolved))
    return rc == kFileNotFound ? kPathNotFound : rc;
  struct stat st {};
  if (::lstat(resolved.host.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return kPathNotFound;
  char* cwd = ::getcwd(nullptr, 0);
  // The host may allow removal of the current directory, so it is recognised by identity before
  // rmdir.
  const bool current = cwd != nullptr && SameEntry(cwd, resolved.host);
  std::free(cwd);
  if (current) return kCannotRemoveCurrentDir;
  if (::rmdir(resolved.host.c_str()) != 0) return IoCodeFromErrno(errno);
  detail::NoteEntryRemoved(resolved.host);
  return kOk;
}

std::string CurrentDirectory() {
  char* cwd = ::getcwd(nullptr, 0);
  std::string dos = HostToDosPath(cwd != nullptr ? cwd : "/");
  std::free(cwd);
  return dos;
}

int ChangeDirectory(std::string_view dosPath) {
  bool invalidDrive = false;
  detail::Resolved resolved;
  int rc = detail::Resolve(dosPath, false, &resolved, &invalidDrive);
  if (invalidDrive) return kInvalidDrive;
  if (rc != kOk) return kPathNotFound;
  struct stat st {};
  // stat follows links, so a link to a directory can be entered, though RemoveDirectory refuses
  // it.
  if (::stat(resolved.host.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return kPathNotFound;
  if (::chdir(resolved.host.c_str()) != 0)
    return IoCodeFromErrno(errno) == kFileNotFound ? kPathNotFound : IoCodeFromErrno(errno);
  // Without this, later relative paths in a pinned chain would still start from the old directory.
  detail::ForgetPinnedDirectory();
  return kOk;
}

std::string ProgramPath() {
  std::vector<char> buffer(4096);
  for (;;) {
    ssize_t n = ::readlink("/proc/self/exe", buffer.data(), buffer.size());
    if (n < 0) return {};
    // readlink cuts silently and adds no NUL. A result of 4096 bytes in a 4096-byte buffer may be
    // cut, so it is read again with 8192.
    if (static_cast<std::size_t>(n) < buffer.size())
      return HostToDosPath(std::string_view(buffer.data(), static_cast<std::size_t>(n)));
    buffer.resize(buffer.size() * 2);
  }
}

std::string GetEnvironment(std::string_view name) {
  const char* value = std::getenv(Cp437ToUtf8(name).c_str());
  return value != nullptr ? Utf8ToCp437(value) : std::string();
}

}  // namespace dos
