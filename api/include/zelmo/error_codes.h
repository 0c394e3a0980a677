/* Every number a call of the zelmo library can report, once. C and C++ spell them from this
 * one list: zelmo::Error::FileNotFound in C++ (zelmo/error.hpp), ZELMO_FILE_NOT_FOUND in C
 * (zelmo/zelmo.h). The numbers are those the zelmo programs end with and never change; a
 * number not listed here is never returned by the library. */
#ifndef ZELMO_ERROR_CODES_H
#define ZELMO_ERROR_CODES_H

/* X(CppName, C_NAME, number) */
#define ZELMO_ERROR_CODES(X)                  \
  X(Ok, OK, 0)                                \
  X(FileNotFound, FILE_NOT_FOUND, 2)          \
  X(PathNotFound, PATH_NOT_FOUND, 3)          \
  X(TooManyOpenFiles, TOO_MANY_OPEN_FILES, 4) \
  X(AccessDenied, ACCESS_DENIED, 5)           \
  X(DiskReadError, DISK_READ_ERROR, 100)      \
  X(DiskWriteError, DISK_WRITE_ERROR, 101)    \
  X(NotDatFormat, NOT_DAT_FORMAT, 200)        \
  X(Truncated, TRUNCATED, 201)                \
  X(DamagedDirectory, DAMAGED_DIRECTORY, 202) \
  X(DamagedSubHead, DAMAGED_SUB_HEAD, 203)    \
  X(EntryNotFound, ENTRY_NOT_FOUND, 204)      \
  X(InvalidName, INVALID_NAME, 205)           \
  X(TooManyFiles, TOO_MANY_FILES, 206)        \
  X(TooLarge, TOO_LARGE, 207)                 \
  X(InvalidArgument, INVALID_ARGUMENT, 208)   \
  X(OutOfMemory, OUT_OF_MEMORY, 209)          \
  X(DuplicateName, DUPLICATE_NAME, 210)       \
  X(Cancelled, CANCELLED, 211)

#endif
