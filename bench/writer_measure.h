// The writing rows: a container of many small files written by the application API and by
// the command-line tool's pack, against cat joining the same files.
#pragma once

#include "table.h"

namespace bench {

void MeasureWriter(Run& run);

}  // namespace bench
