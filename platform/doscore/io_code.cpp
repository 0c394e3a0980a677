#include "doscore/io_code.h"

#include <cerrno>

namespace zelmo::internal::doscore {

namespace {

// One row per errno the layer can meet. Most errors mean the same whichever way the bytes
// were going; a failing device or a full disk is the run time's short read or short write.
struct ErrnoRow {
  int err;
  int code;
  int onRead;
  int onWrite;
};

constexpr ErrnoRow kErrnoTable[] = {
    {ENOENT, kFileNotFound, kFileNotFound, kFileNotFound},
    {ENOTDIR, kPathNotFound, kPathNotFound, kPathNotFound},
    {ENAMETOOLONG, kPathNotFound, kPathNotFound, kPathNotFound},
    {ELOOP, kPathNotFound, kPathNotFound, kPathNotFound},
    {EMFILE, kTooManyOpenFiles, kTooManyOpenFiles, kTooManyOpenFiles},
    {ENFILE, kTooManyOpenFiles, kTooManyOpenFiles, kTooManyOpenFiles},
    {EACCES, kAccessDenied, kAccessDenied, kAccessDenied},
    {EPERM, kAccessDenied, kAccessDenied, kAccessDenied},
    {EISDIR, kAccessDenied, kAccessDenied, kAccessDenied},
    {EROFS, kAccessDenied, kAccessDenied, kAccessDenied},
    {EEXIST, kAccessDenied, kAccessDenied, kAccessDenied},
    {ENOTEMPTY, kAccessDenied, kAccessDenied, kAccessDenied},
    {EBUSY, kAccessDenied, kAccessDenied, kAccessDenied},
    {ETXTBSY, kAccessDenied, kAccessDenied, kAccessDenied},
    {EBADF, kInvalidHandle, kInvalidHandle, kInvalidHandle},
    {ENOMEM, kNotEnoughMemory, kNotEnoughMemory, kNotEnoughMemory},
    {E2BIG, kNotEnoughMemory, kNotEnoughMemory, kNotEnoughMemory},
    {ENOEXEC, kInvalidFormat, kInvalidFormat, kInvalidFormat},
    {EXDEV, kNotSameDevice, kNotSameDevice, kNotSameDevice},
    {EINVAL, kInvalidFunction, kInvalidFunction, kInvalidFunction},
    {ENOSPC, kDiskWriteError, kDiskReadError, kDiskWriteError},
    {EFBIG, kDiskWriteError, kDiskReadError, kDiskWriteError},
    {EDQUOT, kDiskWriteError, kDiskReadError, kDiskWriteError},
    {EIO, kDiskReadError, kDiskReadError, kDiskWriteError},
};

}  // namespace

int IoCodeFromErrno(int err, IoDirection direction) {
  for (const ErrnoRow& row : kErrnoTable) {
    if (row.err != err) continue;
    switch (direction) {
      case IoDirection::Read:
        return row.onRead;
      case IoDirection::Write:
        return row.onWrite;
      case IoDirection::None:
        return row.code;
    }
  }
  // An errno no row names is still a failure; the run time's general disk errors say so.
  return direction == IoDirection::Write ? kDiskWriteError : kDiskReadError;
}

}  // namespace zelmo::internal::doscore
