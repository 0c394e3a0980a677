// The host files the user names: what kind of thing stands at a path, and the line that says
// why it is not what the command needs, with the path as it was typed.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace cli {

// What a command reads from a path.
enum class Wanted { Container, PackFile, Script };

// Nothing when given is a regular file (or a link to one) that the command can go on with;
// else the line that says what stands there instead: a folder, a FIFO, a device, a socket, a
// missing file, or the first missing folder on the way to it. Never opens the path, so that
// a FIFO is not waited on.
std::optional<std::string> CheckInput(const std::string& given, Wanted wanted);

// Nothing when a container may be written at given: its folder is there, and what stands at
// given, if anything, is a regular file (or a link to one).
std::optional<std::string> CheckTarget(const std::string& given);

// Nothing when given is a folder; else the line that says what it is.
std::optional<std::string> CheckFolder(const std::string& given);

// The name a host file is stored under: its own name in code page 437 and upper case
// (dos::Cp437UpperCase: ü becomes Ü), as the edit dialog stores it; or nothing, with the line
// that says why it has none in *problem, ending in what the command did about it (refused,
// e.g. "nicht gepackt").
std::optional<std::string> StoredNameOf(const std::string& given, std::string_view refused,
                                        std::string* problem);

}  // namespace cli
