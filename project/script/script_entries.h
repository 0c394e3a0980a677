// The FILES entry loop both readers share: an entry is whatever stands between a ")" and the
// next CR, blank or backslash (or LF, for the build's reader); an LF directly followed by DEL
// ends the list.
#pragma once

#include <functional>
#include <string_view>

#include "script_cursor.h"

namespace project::script {

using NameSink = std::function<void(std::string_view name)>;

enum class EntryStart {
  kLineCheck,   // last is the byte read last; begin by testing it for a line end
  kSkipToName,  // begin by passing over the bytes up to the next ")"
};

enum class LineEnds {
  kCrLf,      // as the editor writes: an LF is part of a name (the edit dialog's reader)
  kCrLfOrLf,  // a script written by hand may end its lines in LF alone (the build's reader)
};

// Hands every entry to add, in file order. The end of the file ends the loop wherever it
// comes; a name it cuts short still counts when it holds a byte, as a script whose final
// line end and end mark were lost still names its last file.
void ReadEntries(ScriptCursor& in, char last, EntryStart start, const NameSink& add,
                 LineEnds ends = LineEnds::kCrLf);

}  // namespace project::script
