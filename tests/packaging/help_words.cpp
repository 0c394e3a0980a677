/*
 * Runs the tool with --help, takes the command names from the block under "Befehle:", then asks
 * for each command's own help. One pattern finds the options in both, and the general set ends up
 * holding those of every command's help too.
 */
#include "help_words.h"

#include <regex>

#include "packaging_shell.h"

namespace packaging_test {
namespace {

void AddOptions(const std::string& text, std::set<std::string>& options) {
  // An option stands at a line's start after blanks, or after ", " behind another option.
  static const std::regex option(R"((?:^ +|, )(--?[A-Za-z][A-Za-z-]*))");
  for (const std::string& line : Lines(text)) {
    // A line such as "  -C, --directory DIR" gives two matches, -C and --directory.
    for (auto it = std::sregex_iterator(line.begin(), line.end(), option);
         it != std::sregex_iterator(); ++it)
      options.insert((*it)[1].str());
  }
}

}  // namespace

HelpWords ReadHelpWords(const std::string& zelmo) {
  HelpWords words;
  const std::string help = Shell(Quoted(zelmo) + " --help").output;
  bool inCommands = false;
  static const std::regex command(R"(^  ([a-z]+)( |$))");
  for (const std::string& line : Lines(help)) {
    if (line == "Befehle:") {
      inCommands = true;
      continue;
    }
    // A blank line or another heading ends the block, so indented lines further down are not taken
    // for commands.
    if (line.empty() || line.back() == ':') inCommands = false;
    std::smatch m;
    if (inCommands && std::regex_search(line, m, command)) words.commands.insert(m[1].str());
  }
  AddOptions(help, words.options);
  for (const std::string& name : words.commands) {
    AddOptions(Shell(Quoted(zelmo) + " help " + name).output, words.commandOptions[name]);
    words.options.insert(words.commandOptions[name].begin(), words.commandOptions[name].end());
  }
  return words;
}

}  // namespace packaging_test
