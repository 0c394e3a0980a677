// Every number the programs report: the library's public list and the numbers only the
// programs meet (the DOS layer's and the run time's file codes, the key layer's, the
// keyboard's). The message table holds one line for each.
#pragma once

#include "zelmo/error_codes.h"

// X(CppName, number)
#define ZELMO_PROGRAM_ERROR_CODES(X) \
  X(InvalidAccessCode, 12)           \
  X(InvalidDrive, 15)                \
  X(CannotRemoveCurrentDir, 16)      \
  X(NotSameDevice, 17)               \
  X(NoMoreFiles, 18)                 \
  X(FileNotAssigned, 102)            \
  X(FileNotOpen, 103)                \
  X(FileNotOpenForInput, 104)        \
  X(FileNotOpenForOutput, 105)       \
  X(InvalidNumericFormat, 106)       \
  X(NotKeyFormat, 150)               \
  X(KeyboardController, 500)

namespace zelmo {

enum class ErrorCode : int {
#define ZELMO_PUBLIC_CODE(name, cname, number) name = number,
#define ZELMO_PROGRAM_CODE(name, number) name = number,
  ZELMO_ERROR_CODES(ZELMO_PUBLIC_CODE) ZELMO_PROGRAM_ERROR_CODES(ZELMO_PROGRAM_CODE)
#undef ZELMO_PUBLIC_CODE
#undef ZELMO_PROGRAM_CODE
};

constexpr int Code(ErrorCode e) { return static_cast<int>(e); }

}  // namespace zelmo
