// Exclusive creation: the files a program writes beside the user's own (temporary files,
// header records, intermediate containers) must never be written through a link that
// somebody planted under their names.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "dir_cache.h"
#include "dos/dos_file.h"
#include "host_path.h"

namespace dos {

int File::CreateNew(bool replace, bool* existed) {
  if (existed != nullptr) *existed = false;
  if (!IsAssigned()) return kFileNotAssigned;
  if (IsOpen()) Close();
  if (Name().empty()) return kPathNotFound;
  detail::Resolved resolved;
  if (int rc = detail::Resolve(Name(), true, &resolved)) return rc;
  if (resolved.exists) {
    if (existed != nullptr) *existed = true;
    struct stat st = resolved.entry;
    if (!resolved.entryKnown && ::lstat(resolved.host.c_str(), &st) != 0)
      return IoCodeFromErrno(errno);
    if (!replace || S_ISDIR(st.st_mode)) return kAccessDenied;
    // The read-only attribute protects a file, not a link: a link is only a name here.
    if (S_ISREG(st.st_mode) && (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0)
      return kAccessDenied;
    // The replacement keeps the host name it replaces, as a file rewritten in place would.
    if (::unlink(resolved.host.c_str()) != 0) return IoCodeFromErrno(errno);
    detail::NoteEntryRemoved(resolved.host);
  }
  int fd;
  do {
    fd = ::open(resolved.host.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) {
    // Something took the name between the look and the creation; it is not ours to write.
    if (errno == EEXIST && existed != nullptr) *existed = true;
    return IoCodeFromErrno(errno);
  }
  // What the folder memory knows of the folder stays true, so the next lookup there needs
  // no new listing.
  detail::NoteEntryAdded(resolved.host);
  Adopt(fd, resolved.host);
  return kOk;
}

}  // namespace dos
