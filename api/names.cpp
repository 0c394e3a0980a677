// Stored names between code page 437 and UTF-8, through the DOS layer's tables.
#include <string>

#include "doscore/cp437.h"
#include "zelmo/zelmo.hpp"

namespace zelmo {
inline namespace ZELMO_ABI_NAMESPACE {

std::string Cp437ToUtf8(std::string_view cp437) { return doscore::Cp437ToUtf8(cp437); }

Status Utf8ToCp437(std::string_view utf8, std::string* cp437) {
  std::string out;
  out.reserve(utf8.size());
  for (std::size_t pos = 0; pos < utf8.size();) {
    // Malformed bytes decode as U+FFFD, which code page 437 lacks as well.
    const int b = doscore::UnicodeToCp437(doscore::DecodeUtf8(utf8, pos));
    if (b < 0) return Status(Error::InvalidName, std::string(utf8));
    out += static_cast<char>(b);
  }
  *cp437 = std::move(out);
  return {};
}

}  // namespace ZELMO_ABI_NAMESPACE
}  // namespace zelmo
