// Every number the container library reports, once: the operating system's file codes, the
// run time's I/O codes and the library's own. The numbers are the exit statuses of the
// programs and never change; the application API publishes the same list to applications
// (zelmo/error_codes.h) and checks at compile time that the two agree.
#pragma once

#include <cstddef>

namespace zelmo::internal::container {

enum class Error : int {
  Ok = 0,
  FileNotFound = 2,
  PathNotFound = 3,
  TooManyOpenFiles = 4,
  AccessDenied = 5,
  InvalidAccessCode = 12,
  InvalidDrive = 15,
  CannotRemoveCurrentDir = 16,
  NotSameDevice = 17,
  NoMoreFiles = 18,
  DiskReadError = 100,
  DiskWriteError = 101,
  FileNotAssigned = 102,
  FileNotOpen = 103,
  FileNotOpenForInput = 104,
  FileNotOpenForOutput = 105,
  InvalidNumericFormat = 106,
  NotKeyFormat = 150,
  NotDatFormat = 200,
  Truncated = 201,
  DamagedDirectory = 202,
  DamagedSubHead = 203,
  EntryNotFound = 204,
  InvalidName = 205,
  TooManyFiles = 206,
  TooLarge = 207,
  InvalidArgument = 208,
  OutOfMemory = 209,
  DuplicateName = 210,
  Cancelled = 211,
  KeyboardController = 500,
};

inline constexpr std::size_t kErrorCount = 31;

constexpr int Code(Error e) { return static_cast<int>(e); }

// True for the numbers of the list above.
bool IsKnownError(int code);

}  // namespace zelmo::internal::container

namespace container = zelmo::internal::container;
