// The current project: the path of its script and whether a project is open. Both live for
// the whole run and are saved nowhere; the commands that change them are TEditorApp's.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "container/utility.h"

namespace editor {

// Every assignment cuts to 79 characters. Also the data record of "Neues Projekt erstellen".
extern container::PathString ScriptPath;
// While set, the application's idle pass keeps the project commands enabled.
extern bool ProjectOpen;

// True when the text has a name part, that is, when it can name a script at all.
bool HasNamePart(std::string_view typed);

// Turns what the user typed as a new project's name into the full script path: upper case,
// each part cut to its capacity, the current directory in front when the text names no
// directory (currentDirectory in its DOS form, as the operating system gives it), and ".SCT"
// appended unless the extension is exactly that. The result is cut to 79 characters, which
// can cut off the appended extension of a very long path.
container::PathString CompleteScriptPath(std::string_view typed, std::string_view currentDirectory);

// The key text the menu shows for a script path: its file name and extension, upper-cased
// (c:\work\test.sct gives TEST.SCT). Empty for an empty path.
std::string MenuKeyText(std::string_view path);

// Shortens a path to at most maximum characters for a display of that width: the drive and
// leading directories give way to "\...", the file name and the deepest directories stay.
// A path not longer than maximum comes back unchanged. Text behind the extension part does
// not survive shortening. Meant for maximum >= 17 and a directory part holding a "\"; other
// inputs still give a bounded result.
container::PathString ShortenPath(std::string_view path, std::int16_t maximum);

}  // namespace editor
