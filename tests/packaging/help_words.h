// The commands and options the built zelmo names in its own help, which the manual pages and
// the completion must know.
#pragma once

#include <map>
#include <set>
#include <string>

namespace packaging_test {

struct HelpWords {
  std::set<std::string> commands;                               // list, cat, ...
  std::set<std::string> options;                                // -C, --directory, ...
  std::map<std::string, std::set<std::string>> commandOptions;  // those of each command's help
};

// Read from `zelmo --help`, the options also from `zelmo help COMMAND` of every command.
HelpWords ReadHelpWords(const std::string& zelmo);

}  // namespace packaging_test
