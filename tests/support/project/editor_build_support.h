// The editor's build as F9 runs it, without its window, for tests that compare what it
// writes: the API writer's tests and the golden containers.
#pragma once

#include <string>
#include <string_view>

namespace test_support {

// Builds the script at scriptPath (a DOS path) in the current directory, which must be the
// project folder: the script is parsed, the header files are written, the command chain runs
// through the built-in interpreter, KEY = 1 encrypts, and the header files are removed again.
// Answers "" on success, otherwise what went wrong ("parse", the refusal's text, "chain N").
std::string RunEditorBuild(std::string_view scriptPath);

}  // namespace test_support
