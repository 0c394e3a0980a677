// A look over a script written by hand before it is built. The build's reader is lenient: it
// searches each key anywhere and passes over what it does not know, so that a misspelt key
// or a name without $(DIR) would silently change the project. This check names each such
// line and what was expected there. A script the editor wrote never has one.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace project {

struct ScriptFault {
  int line = 0;          // counted from 1; 0 for the script as a whole
  std::string expected;  // German, code page 437: what should stand there
};

// The faults of the script text (its bytes as on disk), in line order. Lines may end in
// CR LF or in LF alone; a DEL byte may close the text.
std::vector<ScriptFault> CheckScriptText(std::string_view text);

}  // namespace project
