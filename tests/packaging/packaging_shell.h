// Shell commands for the packaging tests: the package tools are programs, driven as a user
// drives them.
#pragma once

#include <string>
#include <vector>

#include "support/process/child_process.h"

namespace packaging_test {

// Runs script with bash -c; standard output and standard error are kept apart.
test_support::ChildResult Shell(const std::string& script,
                                std::vector<std::string> environment = {}, int seconds = 120);
// Whether a program is on the path.
bool Have(const std::string& program);
// The lines of text, without their line ends.
std::vector<std::string> Lines(const std::string& text);
// A word as the shell reads it back unchanged.
std::string Quoted(const std::string& word);

}  // namespace packaging_test
