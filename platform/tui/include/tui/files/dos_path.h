// Path forms of the DOS view: expanding a path to its full form and splitting it into its
// parts, with the capacities the original run time gave them (path 79, directory 67, name 8,
// extension 4 with its dot).
#pragma once

#include <string_view>

#include "dos/short_string.h"

namespace tui {

using PathStr = dos::PathString;
using DirStr = dos::DirString;
using NameStr = dos::NameString;
using ExtStr = dos::ExtString;

// Full form of a path: drive, root and every directory, "." and ".." resolved, letters a-z in
// upper case. A path without a drive takes the current drive, a relative one the current
// directory of its drive. A closing "\" stays. The input is cut to 79 characters first.
PathStr FExpand(std::string_view path);

// Directory part (up to and including the last "\" or ":"), name (up to the last dot after the
// directory part) and extension (from that dot on). Each part is cut to its capacity.
void FSplit(std::string_view path, DirStr& dir, NameStr& name, ExtStr& ext);

// True when the last component holds "*" or "?".
bool HasWildcards(std::string_view path);

}  // namespace tui
