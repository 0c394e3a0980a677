// The tool's commands. Each takes its operands and options and answers the exit status:
// kSucceeded, kFailed, or kUsage for arguments it cannot take.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace cli {

// The options a command may take, as bits of Command::options.
enum Option : unsigned {
  kForce = 1u << 0,         // -f, --force
  kPlain = 1u << 1,         // --plain
  kFolder = 1u << 2,        // -C DIR, --directory=DIR
  kVerbose = 1u << 3,       // -v, --verbose
  kQuiet = 1u << 4,         // -q, --quiet
  kForeground = 1u << 5,    // -f, --foreground (mount: where -f is no --force)
  kMountOptions = 1u << 6,  // -o OPTIONS
  kReplace = 1u << 7,       // --replace
  kWrite = 1u << 8,         // -w, --write
};

// The arguments of one command after the options are read: operands in order.
struct Arguments {
  std::vector<std::string> operands;
  bool force = false;
  bool plain = false;
  bool verbose = false;
  bool quiet = false;
  std::optional<std::string> folder;
  bool foreground = false;
  std::vector<std::string> mountOptions;  // the words of each -o, in order
  bool replace = false;
  bool write = false;  // mount: writable
};

// One command of the tool. A new command is one more row of the table in main.cpp.
struct Command {
  std::string_view word;
  int (*run)(const Arguments&);
  unsigned options;               // the Option bits it takes
  std::string_view firstOperand;  // what its first operand names ("CONTAINER"), for "-"
  std::string_view firstDash;     // why "-" cannot be the first operand (empty: it may be)
  std::string_view restOperand;   // what the operands after it name ("DATEI"), for "-"
  std::string_view restDash;      // why "-" cannot be one of those (empty: it may be)
  std::string_view synopsis;      // "list CONTAINER", for the tool's help
  std::string_view summary;       // one line, for the tool's help
  std::string_view help;          // its own help, starting with "Aufruf: zelmo "
};

int ListCommand(const Arguments& args);
int CatCommand(const Arguments& args);
int ExtractCommand(const Arguments& args);
int VerifyCommand(const Arguments& args);
int PackCommand(const Arguments& args);
int AddCommand(const Arguments& args);
int RemoveCommand(const Arguments& args);
int RenameCommand(const Arguments& args);
int BuildCommand(const Arguments& args);
int ScriptCommand(const Arguments& args);
int MountCommand(const Arguments& args);
int UmountCommand(const Arguments& args);
int SyncCommand(const Arguments& args);

// Whether args has between least and most operands; else the usage error's status, naming
// missing when there are too few.
int Operands(std::string_view command, const Arguments& args, std::size_t least, std::size_t most,
             std::string_view missing);

}  // namespace cli
