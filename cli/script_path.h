// Where a script lies as the build sees it: the DOS path its DIR line names, and the file a
// typed script name means. `script` and `build` take both from here, so that what one writes
// the other finds.
#pragma once

#include <optional>
#include <string>

namespace cli {

// The DOS path of the script given (a host path as typed), or nothing with the line that says
// why no DOS path names it in *problem: a folder with a blank (the script's DIR line ends at
// the first one), with a control character or one code page 437 lacks, or a path longer than
// the 79 characters every reader keeps. commandSafe: the folder also goes into the commands
// of an encrypted build, which refuses a folder with a character such a command reads
// otherwise.
std::optional<std::string> ScriptDosPath(const std::string& given, bool commandSafe,
                                         std::string* problem);

// The host file a typed script name means: the file of that name when there is one, else the
// one the DOS view finds for it (the same name but for case, as dos::Cp437Upper folds it,
// the upper-case form first), which is what `script` writes. given itself when there is
// neither.
std::string FindScript(const std::string& given);

}  // namespace cli
