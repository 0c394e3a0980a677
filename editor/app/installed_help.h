// Where an installed editor finds its help file when the current folder has none.
#pragma once

#include <string>

namespace editor {

// The DOS path of the help file installed with this program (beside its bin folder, under
// share/zelmo/), or empty when there is none.
std::string InstalledHelpFile();

// The host path where InstalledHelpFile looks, whether a file is there or not; empty when
// the program's own place is unknown. For telling the user where help was looked for.
std::string InstalledHelpPlace();

}  // namespace editor
