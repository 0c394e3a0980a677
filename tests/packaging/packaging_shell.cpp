/*
 * Runs bash scripts as child processes under a time limit and returns their result; Have passes
 * its program name through Quoted so that the shell sees one word.
 */
#include "packaging_shell.h"

#include <sstream>

namespace packaging_test {

test_support::ChildResult Shell(const std::string& script, std::vector<std::string> environment,
                                int seconds) {
  test_support::ProgramRun run;
  run.program = "/bin/bash";
  run.arguments = {"-c", script};
  run.environment = std::move(environment);
  run.separateErrors = true;
  run.timeLimit = std::chrono::seconds(seconds);
  return test_support::RunProgram(run);
}

bool Have(const std::string& program) {
  return Shell("command -v " + Quoted(program) + " >/dev/null").exitStatus == 0;
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

std::string Quoted(const std::string& word) {
  std::string quoted = "'";
  for (char c : word) {
    // A single quote cannot stand inside single quotes, so it closes the quoting, adds an escaped
    // quote and reopens it: it's becomes 'it'\''s'.
    if (c == '\'')
      quoted += "'\\''";
    else
      quoted += c;
  }
  return quoted + "'";
}

}  // namespace packaging_test
