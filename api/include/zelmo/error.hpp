// The library's error codes, the status every call reports and its German messages, for C++
// applications.
#pragma once

#include <string>
#include <string_view>

#include "zelmo/error_codes.h"
#include "zelmo/export.h"
#include "zelmo/version.h"

namespace zelmo {
inline namespace ZELMO_ABI_NAMESPACE {

enum class Error : int {
#define ZELMO_CPP_ERROR(name, cname, number) name = number,
  ZELMO_ERROR_CODES(ZELMO_CPP_ERROR)
#undef ZELMO_CPP_ERROR
};

constexpr int Code(Error e) { return static_cast<int>(e); }

// True for the numbers of the list above.
[[nodiscard]] ZELMO_API bool IsKnownError(int code);

// The German message line of code, UTF-8: "Fehler Nr. 200 : Datei c.dat hat nicht das
// DAT-Format.". subject is what the failure concerns (a file as the application named it, an
// entry's or item's name), shown as it was given (for 3, "Pfad ... nicht gefunden", its
// folder); a control character or a byte that is no part of well-formed UTF-8 in it is shown
// as \xNN. With systemError, the errno that caused the failure, the system's reason follows
// in parentheses ("(No space left on device)", in the language of the process's locale).
[[nodiscard]] ZELMO_API std::string Message(int code, std::string_view subject = {});
[[nodiscard]] ZELMO_API std::string Message(int code, std::string_view subject, int systemError);
[[nodiscard]] inline std::string Message(Error code, std::string_view subject = {},
                                         int systemError = 0) {
  return Message(Code(code), subject, systemError);
}

// What a call reports: Error::Ok, or the error with what it concerns (the container's path,
// the entry's or the item's name, the host file) and, where the system refused something,
// its errno. Test it with ok(); a Status that nobody looks at is a warning.
class [[nodiscard]] Status {
 public:
  Status() noexcept = default;
  Status(Error code, std::string subject, int systemError = 0)
      : code_(code), systemError_(systemError), subject_(std::move(subject)) {}

  [[nodiscard]] bool ok() const noexcept { return code_ == Error::Ok; }
  [[nodiscard]] Error code() const noexcept { return code_; }
  // The container's path, the entry's name or the item's host file, as the caller gave it.
  [[nodiscard]] const std::string& subject() const noexcept { return subject_; }
  // The errno of the system call that failed; 0 when the library found the fault itself.
  [[nodiscard]] int systemError() const noexcept { return systemError_; }
  // Its message line: the subject and, where an errno caused it, the system's reason.
  [[nodiscard]] std::string Message() const {
    return zelmo::Message(Code(code_), subject_, systemError_);
  }

 private:
  Error code_ = Error::Ok;
  int systemError_ = 0;
  std::string subject_;
};

}  // namespace ZELMO_ABI_NAMESPACE
}  // namespace zelmo
