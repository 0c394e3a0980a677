// The build rows: containers built the way F9 builds them, through the editor's own build
// without its window, against cat joining the same files and against the least build.
#pragma once

#include <string>
#include <vector>

#include "table.h"

namespace bench {

// Writes the script BUILD.SCT in the current directory for a container BUILD.DAT of the files
// named. Answers an empty string, or what went wrong.
std::string WriteBuildScript(const std::vector<std::string>& names, bool encrypt);

// Builds BUILD.DAT from BUILD.SCT in the current directory as F9 does, through the editor's
// own build: the script read, the header files, the command chain of the built-in interpreter
// and the removal of the header files; only the window that shows the chain's output is left
// out. Answers an empty string, or what went wrong.
std::string BuildAsF9();

// Every build row, the floors and least builds below the table, and the system calls per
// packed file of the build and of the least build.
void MeasureBuilds(Run& run);

}  // namespace bench
