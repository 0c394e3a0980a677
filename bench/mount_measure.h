// zelmo mount against plain files: a large entry read with cat, and ls -l of 999 entries.
#pragma once

#include "table.h"

namespace bench {

// The mount rows; left out, with a note, where the machine has no FUSE device.
void MeasureMount(Run& run);

}  // namespace bench
