#pragma once
// The bytes an xterm-compatible terminal sends for a named key, so tests can say
// Press("Alt+F3") instead of spelling escape sequences.

#include <optional>
#include <string>
#include <string_view>

namespace e2e {

// Names: "F1".."F12", "Enter", "Esc", "Tab", "Backspace", "Space", "Up", "Down", "Left",
// "Right", "Home", "End", "PgUp", "PgDn", "Ins", "Del", or a single printable ASCII
// character, each optionally prefixed by "Shift+", "Ctrl+" and/or "Alt+" (any order).
// Returns nothing for a name or combination the terminal has no bytes for.
std::optional<std::string> KeyBytes(std::string_view name);

}  // namespace e2e
