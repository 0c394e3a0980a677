// The bench's table: its rows, the lines printed below it, and the run every group of
// measurements adds to.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "options.h"

namespace bench {

// One line of the table: our median time against a tool's, or, where no tool bounds the
// work, our time against a bound in seconds.
struct Row {
  std::string what;
  double ours = 0;
  double reference = 0;
  double ratio = 0;  // the median of the ratios of the runs taken in turn
  std::string referenceName;
  double aim = 0;            // for the ratio, or the bound in seconds without a tool
  bool hasReference = true;  // false: aim is a time
  // The peer this machine lacks and where it comes from ("bsdtar (libarchive-tools)"): the row
  // then says so and counts as over its aim, since nothing was measured.
  std::string missing;

  bool WithinAim() const {
    if (!missing.empty()) return false;
    return hasReference ? ratio <= aim : ours <= aim;
  }
};

struct Run {
  Options options;
  std::filesystem::path dir;  // the current folder of every measurement
  std::vector<Row> rows;
  std::vector<std::string> notes;  // printed below the table, in order
  bool right = true;               // every result checked was right
  bool notesWithinAim = true;      // every aim a note states was met
};

// One group of measurements: makes its files in run's folder and adds its rows and notes.
struct Measurement {
  const char* group;
  void (*measure)(Run& run);
};

// The table and the notes below it, then a last line that says whether the results agree and
// whether every ratio is within its aim.
void PrintReport(const Run& run);

}  // namespace bench
