// The entry a user names on the command line, by name as list shows it or as #N, for every
// command that takes entries.
#pragma once

#include <span>
#include <string>

#include "zelmo/zelmo.hpp"

namespace cli {

// The entry of entries that typed stands for, or nullptr with the failure reported on
// standard error (naming the container as containerGiven).
const zelmo::Entry* FindEntry(std::span<const zelmo::Entry> entries, const std::string& typed,
                              const std::string& containerGiven);

}  // namespace cli
