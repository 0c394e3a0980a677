// The DOS result codes and the run time's I/O codes, and the one table that reads an errno
// as one of them. The DOS layer answers with these codes; the container library's error list
// carries the same numbers.
#pragma once

namespace zelmo::internal::doscore {

// I/O result codes: the operating system's and the run time's own.
enum IoCode : int {
  kOk = 0,
  kInvalidFunction = 1,
  kFileNotFound = 2,
  kPathNotFound = 3,
  kTooManyOpenFiles = 4,
  kAccessDenied = 5,
  kInvalidHandle = 6,
  kNotEnoughMemory = 8,
  kInvalidFormat = 11,
  kInvalidAccessCode = 12,
  kInvalidDrive = 15,
  kCannotRemoveCurrentDir = 16,
  kNotSameDevice = 17,
  kNoMoreFiles = 18,
  kDiskReadError = 100,
  kDiskWriteError = 101,
  kFileNotAssigned = 102,
  kFileNotOpen = 103,
  kFileNotOpenForInput = 104,
  kFileNotOpenForOutput = 105,
  kInvalidNumericFormat = 106,
};

// The direction a call was moving bytes in: the same errno (a full disk, a failing device)
// is a short read or a short write. None for calls that move no bytes (open, rename, stat).
enum class IoDirection { None, Read, Write };

// The one table from errno to DOS codes.
int IoCodeFromErrno(int err, IoDirection direction = IoDirection::None);

}  // namespace zelmo::internal::doscore

namespace doscore = zelmo::internal::doscore;
