// Where an installed editor finds its help file when the current folder has none.
#pragma once

#include <string>

namespace editor {

// The DOS path of the help file installed with this program (beside its bin folder, under
// share/zelmo/), or empty when there is none.
std::string InstalledHelpFile();

}  // namespace editor
