// The library's error codes and their German messages, for C++ applications.
#pragma once

#include <string>
#include <string_view>

#include "zelmo/error_codes.h"

namespace zelmo {

enum class Error : int {
#define ZELMO_CPP_ERROR(name, cname, number) name = number,
  ZELMO_ERROR_CODES(ZELMO_CPP_ERROR)
#undef ZELMO_CPP_ERROR
};

constexpr int Code(Error e) { return static_cast<int>(e); }

// True for the numbers of the list above.
bool IsKnownError(int code);

// The German message line of code, UTF-8: "Fehler Nr. 150 : Datei C.DAT hat nicht das
// KEY-Format.". file is the file the failure concerns, as the application named it; the
// messages that name a file show it as the programs do (letters a-z upper-cased; for 2 only
// its last component, for 3 only its folder).
std::string Message(int code, std::string_view file = {});
inline std::string Message(Error code, std::string_view file = {}) {
  return Message(Code(code), file);
}

// An error with the file it concerns; Ok when nothing failed.
struct Status {
  Error code = Error::Ok;
  std::string file;

  bool ok() const { return code == Error::Ok; }
  explicit operator bool() const { return ok(); }
  std::string Message() const { return zelmo::Message(code, file); }
};

}  // namespace zelmo
