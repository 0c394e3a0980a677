/*
 * Checks one name by splitting it at its first dot and testing the lengths, then the characters,
 * of both parts.
 */
#include "doscore/dos_name.h"

#include <algorithm>

namespace zelmo::internal::doscore {

namespace {

constexpr std::string_view kForbiddenInNames = "\"*+,./:;<=>?[\\]|";

bool IsValidNameChar(char c) {
  auto b = static_cast<unsigned char>(c);
  return b > 0x20 && b != 0x7F && kForbiddenInNames.find(c) == std::string_view::npos;
}

}  // namespace

bool IsValidDosName(std::string_view name) {
  // A second dot stays in ext and fails there as a forbidden character: A.B.C splits into A and
  // B.C.
  std::size_t dot = name.find('.');
  std::string_view base = name.substr(0, dot);
  std::string_view ext = dot == std::string_view::npos ? std::string_view() : name.substr(dot + 1);
  if (base.empty() || base.size() > 8 || ext.size() > 3) return false;
  // A bare trailing dot is refused: README passes, README. does not.
  if (dot != std::string_view::npos && ext.empty()) return false;
  return std::all_of(base.begin(), base.end(), IsValidNameChar) &&
         std::all_of(ext.begin(), ext.end(), IsValidNameChar);
}

}  // namespace zelmo::internal::doscore
