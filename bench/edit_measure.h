// The editing rows: one entry of a container replaced or added through the application API's
// editor (and the tool's add), against cp of that container followed by a flush of the copy.
#pragma once

#include "table.h"

namespace bench {

void MeasureEditing(Run& run);

}  // namespace bench
