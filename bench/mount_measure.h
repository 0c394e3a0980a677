// zelmo mount against plain files: a large entry read with cat, ls -l of 999 entries, and a
// 64 MiB file written into a writable mount.
#pragma once

#include "table.h"

namespace bench {

// The mount rows; left out, with a note, where the machine has no FUSE device.
void MeasureMount(Run& run);

}  // namespace bench
