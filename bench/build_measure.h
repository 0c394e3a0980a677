// The editor's build, without its window, for the benchmark.
#pragma once

#include <string>
#include <vector>

namespace bench {

// Writes the script BUILD.SCT in the current directory for a container BUILD.DAT of the files
// named. Answers an empty string, or what went wrong.
std::string WriteBuildScript(const std::vector<std::string>& names, bool encrypt);

// Builds BUILD.DAT from BUILD.SCT in the current directory as F9 does, through the editor's
// own build: the script read, the header files, the command chain of the built-in interpreter
// and the removal of the header files; only the window that shows the chain's output is left
// out. Answers an empty string, or what went wrong.
std::string BuildAsF9();

}  // namespace bench
