// zelmo_bench: the container library and the editor against the plain tools that bound the
// same work, on the same files in one run. Every row is the median of several runs, taken in
// turn with its tool's (one of ours, one of the tool's, ...), so that a machine that changes
// speed meanwhile slows both alike. Prints the table with each ratio beside its aim; exits 1
// when a result is wrong.
//
//   zelmo_bench [--sub-mib N] [--encrypt-mib N] [--small-counts N,N,...] [--build-files N]
//               [--big-mib N] [--write-files N] [--dialog-files N] [--editor PROGRAM]
//               [--tool PROGRAM] [--library FILE] [--python FOLDER] [--runs N] [--dir FOLDER]
//               [--edit-mib N] [--only GROUP]...
#include <stdlib.h>

#include <algorithm>

#include "build_measure.h"
#include "container/error_report.h"
#include "container/startup.h"
#include "dialog_measure.h"
#include "edit_measure.h"
#include "encrypt_measure.h"
#include "extract_measure.h"
#include "mount_measure.h"
#include "options.h"
#include "python_measure.h"
#include "reader_measure.h"
#include "startup_measure.h"
#include "support.h"
#include "table.h"
#include "writer_measure.h"

namespace {

// The groups, one after another in the order of the table.
constexpr bench::Measurement kMeasurements[] = {
    {"reader", bench::MeasureReader},   {"encryption", bench::MeasureEncryption},
    {"builds", bench::MeasureBuilds},   {"writer", bench::MeasureWriter},
    {"extract", bench::MeasureExtract}, {"dialog", bench::MeasureDialog},
    {"startup", bench::MeasureStartup}, {"mount", bench::MeasureMount},
    {"python", bench::MeasurePython},   {"editing", bench::MeasureEditing},
};

}  // namespace

int main(int argc, char** argv) {
  bench::Run run;
  run.options = bench::ParseOptions(argc, argv);
  container::StartLibraryForDemo();
  // The build rows measure the built-in interpreter, which a build uses when no COMSPEC names
  // another one.
  ::unsetenv("COMSPEC");
  container::RegisterCleanup(bench::RemoveScratch);
  run.dir = bench::EnterScratch(run.options.dir);
  for (const bench::Measurement& m : kMeasurements)
    if (run.options.only.empty() || std::find(run.options.only.begin(), run.options.only.end(),
                                              m.group) != run.options.only.end())
      m.measure(run);
  bench::PrintReport(run);
  bench::RemoveScratch();
  return run.right ? 0 : 1;
}
