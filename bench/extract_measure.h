// The extracting rows: zelmo extract of many small files and of files of 64 KiB, against
// bsdtar taking the same files out of a tar.
#pragma once

#include "table.h"

namespace bench {

void MeasureExtract(Run& run);

}  // namespace bench
