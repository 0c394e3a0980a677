// The commands of the built-in interpreter and the messages they share.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "dos/command_interpreter.h"

namespace dos::detail {

// One message line, ended by CR LF as the interpreter wrote it.
void Say(const OutputSink& sink, std::string_view line);
// The interpreter's text for a failed file operation on name.
std::string FailureText(int code, std::string_view name);
bool HasWildcards(std::string_view dosPath);
// True when the path names a drive other than C:.
bool OnOtherDrive(std::string_view dosPath);
// The names a wildcard path lists (normal files only), with the path's directory part.
std::vector<std::string> ExpandWildcards(std::string_view dosPath);

void DeleteCommand(std::string_view arguments, const OutputSink& sink);
void CopyCommand(std::string_view arguments, const OutputSink& sink);
// Closes the target a chain of appends holds open (CommandChain).
void ReleaseHeldTarget();

}  // namespace dos::detail
