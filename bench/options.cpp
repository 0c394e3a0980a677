/*
 * Builds the Options of a run in three steps: ParseOptions fills in the paths given by the build,
 * SetOption overwrites one field for each pair of name and value, and CheckOptions tests the
 * result. The ranges are checked only once the whole line is read, so the options may come in any
 * order. A repeated option replaces the earlier value, except --only, which collects.
 */
#include "options.h"

#include <algorithm>

#include "support.h"

#ifndef ZELMO_EDITOR_PROGRAM
#define ZELMO_EDITOR_PROGRAM ""
#endif
#ifndef ZELMO_TOOL_PROGRAM
#define ZELMO_TOOL_PROGRAM ""
#endif
#ifndef ZELMO_LIBRARY_FILE
#define ZELMO_LIBRARY_FILE ""
#endif
#ifndef ZELMO_PYTHON_FOLDER
#define ZELMO_PYTHON_FOLDER ""
#endif

namespace bench {

namespace {

// Cuts at commas, so "100,400" gives 100 and 400. At the last number comma is npos, and substr
// shortens the huge length to the rest of the text. An empty piece makes std::stoi throw.
std::vector<int> ParseCounts(const std::string& text) {
  std::vector<int> counts;
  std::size_t start = 0;
  while (start <= text.size()) {
    const std::size_t comma = text.find(',', start);
    counts.push_back(std::stoi(text.substr(start, comma - start)));
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  return counts;
}

// Ranges are left to CheckOptions, except for --runs, which is raised to at least 1 here: --runs 0
// gives 1.
void SetOption(Options& o, const std::string& arg, const char* value) {
  if (arg == "--sub-mib")
    o.subMiB = static_cast<std::uint32_t>(std::stoul(value));
  else if (arg == "--encrypt-mib")
    o.encryptMiB = static_cast<std::uint32_t>(std::stoul(value));
  else if (arg == "--build-files")
    o.buildFiles = std::stoi(value);
  else if (arg == "--small-counts")
    o.smallCounts = ParseCounts(value);
  else if (arg == "--big-mib")
    o.bigMiB = static_cast<std::uint32_t>(std::stoul(value));
  else if (arg == "--write-files")
    o.writeFiles = std::stoi(value);
  else if (arg == "--edit-mib")
    o.editMiB = static_cast<std::uint32_t>(std::stoul(value));
  else if (arg == "--only")
    o.only.emplace_back(value);
  else if (arg == "--dialog-files")
    o.dialogFiles = std::stoi(value);
  else if (arg == "--editor")
    o.editor = value;
  else if (arg == "--tool")
    o.tool = value;
  else if (arg == "--library")
    o.library = value;
  else if (arg == "--python")
    o.python = value;
  else if (arg == "--runs")
    o.runs = std::max(1, std::stoi(value));
  else if (arg == "--dir")
    o.dir = value;
  else
    Fail("unknown option " + arg);
}

void CheckOptions(Options& o) {
  // The limit of 1024 keeps subMiB << 20, which is 1073741824 at most, within 32 bits.
  if (o.subMiB == 0 || o.subMiB > 1024 || o.encryptMiB == 0 || o.encryptMiB > 1900)
    Fail("sizes must be 1..1024 MiB (sub-file) and 1..1900 MiB (encryption)");
  if (o.buildFiles < 1 || o.buildFiles > 999) Fail("a build takes 1..999 files");
  for (int n : o.smallCounts)
    if (n < 1 || n > 999) Fail("a build takes 1..999 files");
  // The list may be typed in any order, but Options promises it ascending: 999,100,400 becomes
  // 100,400,999.
  std::sort(o.smallCounts.begin(), o.smallCounts.end());
  if (o.bigMiB == 0 || o.bigMiB > 1000)
    Fail("the big files are 1..1000 MiB (four of them in one container)");
  if (o.writeFiles < 1 || o.writeFiles > 999) Fail("a container takes 1..999 files");
  if (o.editMiB == 0 || o.editMiB > 500)
    Fail("the edited container's large entries are 1..500 MiB");
  if (o.dialogFiles < 1 || o.dialogFiles > 16380) Fail("the dialog's folder holds 1..16380 files");
  if (o.tool.empty()) Fail("no command-line tool to measure (--tool)");
}

}  // namespace

Options ParseOptions(int argc, char** argv) {
  Options o;
  o.editor = ZELMO_EDITOR_PROGRAM;
  o.tool = ZELMO_TOOL_PROGRAM;
  o.library = ZELMO_LIBRARY_FILE;
  o.python = ZELMO_PYTHON_FOLDER;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    // Tested before SetOption, so that argv[++i] stays below argc.
    if (i + 1 >= argc) Fail("missing value after " + arg);
    SetOption(o, arg, argv[++i]);
  }
  CheckOptions(o);
  return o;
}

}  // namespace bench
