// The reading rows: one sub-file read through the container reader, through the application
// API and through the command-line tool's cat, against getc and cat.
#pragma once

#include "table.h"

namespace bench {

void MeasureReader(Run& run);

}  // namespace bench
