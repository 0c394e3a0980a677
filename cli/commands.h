// The tool's commands. Each takes the arguments after its command word and answers the exit
// status: kSucceeded, kFailed, or kUsage for arguments it cannot take.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zelmo::cli {

// The arguments of one command: operands in order and the options it knows. "--" ends the
// options, so that a file named "-x" can still be given.
struct Arguments {
  std::vector<std::string> operands;
  bool force = false;                 // extract, script --force
  bool plain = false;                 // pack, script --plain
  std::optional<std::string> folder;  // extract -C FOLDER
  bool help = false;                  // --help after the command word
};

// Which options a command takes.
struct OptionSet {
  bool force = false;
  bool plain = false;
  bool folder = false;
};

// Fills args; on an option the command does not know, or -C without its folder, says so as a
// usage error and answers false.
bool ParseArguments(std::string_view command, const std::vector<std::string>& words,
                    const OptionSet& known, Arguments* args, int* status);

int ListCommand(const Arguments& args);
int CatCommand(const Arguments& args);
int ExtractCommand(const Arguments& args);
int VerifyCommand(const Arguments& args);
int PackCommand(const Arguments& args);
int BuildCommand(const Arguments& args);
int ScriptCommand(const Arguments& args);

// The help of one command (code page 437).
std::string_view CommandHelp(std::string_view command);  // empty for a word that is none
// The help of the whole tool.
std::string_view ToolHelp();

}  // namespace zelmo::cli
