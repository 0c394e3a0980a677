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

// The same, with the failure's line in *problem instead, for a command that says it later.
const zelmo::Entry* LookUpEntry(std::span<const zelmo::Entry> entries, const std::string& typed,
                                const std::string& containerGiven, std::string* problem);

}  // namespace cli
