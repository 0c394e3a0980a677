// zelmo_helpc SOURCE OUTPUT: compiles a help source (tui/help_source.h) into a help file
// (tui/help_file.h). Errors go to standard error as "SOURCE:line N: text"; the output is
// written only when the source has none.
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>

#include "tui/data/memory_stream.h"
#include "tui/data/stream.h"
#include "tui/help/help_file.h"
#include "tui/help/help_source.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: zelmo_helpc SOURCE OUTPUT\n";
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  if (!in) {
    std::cerr << argv[1] << ": cannot read\n";
    return 1;
  }
  std::stringstream source;
  source << in.rdbuf();
  tui::HelpSourceResult result = tui::ParseHelpSource(source.str());
  if (!result.Errors.empty()) {
    for (const std::string& e : result.Errors) std::cerr << argv[1] << ":" << e << "\n";
    return 1;
  }
  tui::RegisterHelpFile();
  tui::TMemoryStream stream;
  tui::WriteHelpFile(stream, result.Entries);
  if (stream.Status != tui::stOk) {
    std::cerr << argv[1] << ": help file could not be assembled (stream status " << stream.Status
              << ")\n";
    return 1;
  }
  std::string temp = std::string(argv[2]) + ".tmp";
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    out.write(stream.Bytes().data(), static_cast<std::streamsize>(stream.Bytes().size()));
    if (!out.flush()) {
      std::cerr << argv[2] << ": cannot write\n";
      std::remove(temp.c_str());
      return 1;
    }
  }
  if (std::rename(temp.c_str(), argv[2]) != 0) {
    std::cerr << argv[2] << ": cannot write\n";
    std::remove(temp.c_str());
    return 1;
  }
  return 0;
}
