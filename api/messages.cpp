// The API's messages: the library's one table, rendered in UTF-8 for applications, with the
// file named as the application named it (a host path).
#include <string>

#include "container/error_codes.h"
#include "container/error_table.h"
#include "doscore/cp437.h"
#include "zelmo/error.hpp"

namespace zelmo {
inline namespace ZELMO_ABI_NAMESPACE {

// Applications see the container's numbers through this list: the same names, the same
// numbers. It holds only those the API reports; the rest stay with the programs.
#define ZELMO_SAME_NUMBER(name, cname, number) \
  static_assert(Code(Error::name) == container::Code(container::Error::name));
ZELMO_ERROR_CODES(ZELMO_SAME_NUMBER)
#undef ZELMO_SAME_NUMBER

namespace {

using container::DetailShape;

std::string Upper(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return out;
}

std::string_view Shown(container::DetailShape shape, std::string_view file) {
  const std::size_t slash = file.rfind('/');
  switch (shape) {
    case container::DetailShape::NameExt:
      return slash == std::string_view::npos ? file : file.substr(slash + 1);
    case container::DetailShape::Folder:
      return slash == std::string_view::npos ? std::string_view() : file.substr(0, slash + 1);
    default:
      return file;
  }
}

}  // namespace

bool IsKnownError(int code) {
  switch (code) {
#define ZELMO_KNOWN(name, cname, number) case number:
    ZELMO_ERROR_CODES(ZELMO_KNOWN)
#undef ZELMO_KNOWN
    return true;
    default:
      return false;
  }
}

std::string Message(int code, std::string_view file) {
  std::string line = "Fehler Nr. " + std::to_string(code) + " : ";
  const container::ErrorTableEntry* entry = container::FindErrorEntry(code);
  if (entry == nullptr) return line + "Unbekannter Fehler.";
  line += doscore::Cp437ToUtf8(entry->before);
  if (entry->shape == container::DetailShape::None) return line;
  line += Upper(Shown(entry->shape, file));
  if (!file.empty()) line += ' ';
  line += doscore::Cp437ToUtf8(entry->after);
  return line;
}

}  // namespace ZELMO_ABI_NAMESPACE
}  // namespace zelmo
