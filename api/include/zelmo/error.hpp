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

// The German message line of code, UTF-8: "Fehler Nr. 200 : Datei C.DAT hat nicht das
// DAT-Format.". subject is what the failure concerns (a file as the application named it, an
// entry's or item's name); the messages that name a file show it as the zelmo programs do
// (letters a-z upper-cased; for 2 only its last component, for 3 only its folder).
[[nodiscard]] ZELMO_API std::string Message(int code, std::string_view subject = {});
[[nodiscard]] inline std::string Message(Error code, std::string_view subject = {}) {
  return Message(Code(code), subject);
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
  [[nodiscard]] std::string Message() const { return zelmo::Message(code_, subject_); }

 private:
  Error code_ = Error::Ok;
  int systemError_ = 0;
  std::string subject_;
};

}  // namespace ZELMO_ABI_NAMESPACE
}  // namespace zelmo
