// DOS path rules in one place: letter case of names, where a path's directory part ends,
// expanding a path to its full form and splitting it into its parts, with the capacities DOS
// gave them (path 79, directory 67, name 8, extension 4 with its dot).
#pragma once

#include <cstddef>
#include <string_view>

#include "dos/short_string.h"
#include "doscore/cp437.h"

namespace dos {

using doscore::AsciiLower;
using doscore::AsciiUpper;
using doscore::AsciiUpperCase;

// Where the directory part of a path ends: just after its last "" or ":", 0 when it has none.
constexpr std::size_t DirectoryEnd(std::string_view path) {
  std::size_t cut = path.find_last_of("\\:");
  return cut == std::string_view::npos ? 0 : cut + 1;
}

// Full form of a path: drive, root and every directory, "." and ".." resolved, letters a-z in
// upper case. A path without a drive takes the current drive, a relative one the current
// directory of its drive. A closing "\" stays. The input is cut to 79 characters first.
PathString FExpand(std::string_view path);

// Directory part (up to and including the last "\" or ":"), name (up to the last dot after the
// directory part) and extension (from that dot on). Each part is cut to its capacity.
void FSplit(std::string_view path, DirString& dir, NameString& name, ExtString& ext);

// True when the last component holds "*" or "?".
bool HasWildcards(std::string_view path);

}  // namespace dos
