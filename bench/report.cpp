/*
 * Prints a finished Run as a table on standard output: a heading, a line for each row through
 * PrintRow, the notes, and a closing line. That line gives two separate verdicts, whether the
 * results agree and whether the aims were kept. The second starts from notesWithinAim, so it can
 * fail although each row is within its aim.
 */
#include <cstdio>

#include "table.h"

namespace bench {

namespace {

void PrintRow(const Row& r) {
  const char* over = r.WithinAim() ? "" : "  (over)";
  if (!r.missing.empty()) {
    std::printf("%-36s %10s %10s  %-15s %7s %5.1fx  (not measured: %s is missing)\n",
                r.what.c_str(), "-", "-", r.referenceName.c_str(), "-", r.aim, r.missing.c_str());
    return;
  }
  // Without a reference the aim is a time in seconds, shown in rounded milliseconds: 0.05 becomes
  // 50.5, cut to "50 ms".
  if (!r.hasReference) {
    std::printf("%-36s %10.4f %10s  %-15s %7s %6s%s\n", r.what.c_str(), r.ours, "-", "-", "-",
                (std::to_string(static_cast<int>(r.aim * 1000 + 0.5)) + " ms").c_str(), over);
    return;
  }
  std::printf("%-36s %10.4f %10.4f  %-15s %7.2f %5.1fx%s\n", r.what.c_str(), r.ours, r.reference,
              r.referenceName.c_str(), r.ratio, r.aim, over);
}

}  // namespace

void PrintReport(const Run& run) {
  std::printf(
      "zelmo_bench: sub-file %u MiB, encryption %u MiB, median of %d runs in turn with the tool "
      "(ratio: median of the runs' ratios), in %s\n",
      run.options.subMiB, run.options.encryptMiB, run.options.runs, run.dir.c_str());
  std::printf("%-36s %10s %10s  %-15s %7s %6s\n", "measure", "zelmo s", "tool s", "tool", "ratio",
              "aim");
  bool allWithinAim = run.notesWithinAim;
  for (const Row& r : run.rows) {
    allWithinAim = allWithinAim && r.WithinAim();
    PrintRow(r);
  }
  for (const std::string& note : run.notes) std::printf("%s\n", note.c_str());
  std::printf("results %s; %s\n", run.right ? "agree" : "DIFFER",
              allWithinAim ? "every ratio within its aim" : "a ratio is over its aim");
}

}  // namespace bench
