// The editor started in a pseudo-terminal, for the benchmark.
#pragma once

#include <string>

#include "table.h"

namespace bench {

// Starts program in a pseudo-terminal of 80 x 25 in folder and measures the time until its
// first full frame is out: the status line's last key text has arrived and the program waits
// for its keyboard. Then quits it with Alt+X. Answers seconds, or a negative number with
// *why set.
double StartToFirstFrame(const std::string& program, const std::string& folder, std::string* why);

// The start row, median of the runs; its bound is a time, not a tool. Left out without an
// editor to start.
void MeasureStartup(Run& run);

}  // namespace bench
