/* Every number the zelmo library reports, once: the operating system's file codes, the run
 * time's I/O codes and the library's own. C and C++ spell them from this one list:
 * zelmo::Error::FileNotFound in C++ (zelmo/error.hpp), ZELMO_FILE_NOT_FOUND in C (zelmo/zelmo.h).
 * The numbers are the exit statuses of the programs and never change. */
#ifndef ZELMO_ERROR_CODES_H
#define ZELMO_ERROR_CODES_H

/* X(CppName, C_NAME, number) */
#define ZELMO_ERROR_CODES(X)                               \
  X(Ok, OK, 0)                                             \
  X(FileNotFound, FILE_NOT_FOUND, 2)                       \
  X(PathNotFound, PATH_NOT_FOUND, 3)                       \
  X(TooManyOpenFiles, TOO_MANY_OPEN_FILES, 4)              \
  X(AccessDenied, ACCESS_DENIED, 5)                        \
  X(InvalidAccessCode, INVALID_ACCESS_CODE, 12)            \
  X(InvalidDrive, INVALID_DRIVE, 15)                       \
  X(CannotRemoveCurrentDir, CANNOT_REMOVE_CURRENT_DIR, 16) \
  X(NotSameDevice, NOT_SAME_DEVICE, 17)                    \
  X(NoMoreFiles, NO_MORE_FILES, 18)                        \
  X(DiskReadError, DISK_READ_ERROR, 100)                   \
  X(DiskWriteError, DISK_WRITE_ERROR, 101)                 \
  X(FileNotAssigned, FILE_NOT_ASSIGNED, 102)               \
  X(FileNotOpen, FILE_NOT_OPEN, 103)                       \
  X(FileNotOpenForInput, FILE_NOT_OPEN_FOR_INPUT, 104)     \
  X(FileNotOpenForOutput, FILE_NOT_OPEN_FOR_OUTPUT, 105)   \
  X(InvalidNumericFormat, INVALID_NUMERIC_FORMAT, 106)     \
  X(NotKeyFormat, NOT_KEY_FORMAT, 150)                     \
  X(NotDatFormat, NOT_DAT_FORMAT, 200)                     \
  X(Truncated, TRUNCATED, 201)                             \
  X(DamagedDirectory, DAMAGED_DIRECTORY, 202)              \
  X(DamagedSubHead, DAMAGED_SUB_HEAD, 203)                 \
  X(EntryNotFound, ENTRY_NOT_FOUND, 204)                   \
  X(InvalidName, INVALID_NAME, 205)                        \
  X(TooManyFiles, TOO_MANY_FILES, 206)                     \
  X(TooLarge, TOO_LARGE, 207)                              \
  X(InvalidArgument, INVALID_ARGUMENT, 208)                \
  X(OutOfMemory, OUT_OF_MEMORY, 209)                       \
  X(DuplicateName, DUPLICATE_NAME, 210)                    \
  X(KeyboardController, KEYBOARD_CONTROLLER, 500)

#endif
