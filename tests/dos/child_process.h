// Runs a program as a child with a chosen environment and standard input, and collects its
// standard output.
#pragma once

#include <string>
#include <vector>

namespace dos_test {

struct ChildRun {
  std::string out;
  int exitCode = -1;
  double seconds = 0;
};

enum class Stdin { DevNull, Closed, Pipe, SilentPipe };

ChildRun RunChild(const std::string& program, const std::vector<std::string>& args,
                  const std::vector<std::string>& env, Stdin stdinKind, const std::string& input = {});

}  // namespace dos_test
