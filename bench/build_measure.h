// The editor's build, without its window, for the benchmark.
#pragma once

#include <string>
#include <vector>

namespace bench {

// Builds the container BUILD.DAT in the current directory from the files named, as F9 does:
// the script BUILD.SCT written and parsed, the header files, the command chain of the
// built-in interpreter and the removal of the header files. Answers an empty string, or what
// went wrong.
std::string BuildWithEditorSteps(const std::vector<std::string>& names, bool encrypt);

}  // namespace bench
