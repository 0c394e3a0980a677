// What a run of the bench measures, from its command line.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace bench {

struct Options {
  std::uint32_t subMiB = 64;
  std::uint32_t encryptMiB = 256;
  std::vector<int> smallCounts = {100, 400, 999};  // builds of files of 4 KiB each, ascending
  int buildFiles = 400;                            // of 64 KiB each
  std::uint32_t bigMiB = 256;                      // four files of this size
  int writeFiles = 999;                            // of 4 KiB each, through the API's writer
  std::uint32_t editMiB = 64;  // four entries of this size beside the edited one
  int dialogFiles = 16380;
  std::string editor;   // zelmoedit, whose start is timed; empty leaves the row out
  std::string tool;     // zelmo, the command-line tool
  std::string library;  // the libzelmo.so.1 the Python rows run on
  std::string python;   // the folder holding the Python package zelmo
  int runs = 5;
  std::filesystem::path dir;      // empty: a new temporary folder
  std::vector<std::string> only;  // the groups to measure; empty: all
};

// The options of argv; a wrong one ends the bench with its message.
Options ParseOptions(int argc, char** argv);

}  // namespace bench
