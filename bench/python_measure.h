// The Python package's rows, each a whole process as a user starts it: importing zelmo against
// importing zipfile, and reading every entry of a container of many small files against
// zipfile reading the same files from a zip that stores them as they are.
#pragma once

#include "table.h"

namespace bench {

void MeasurePython(Run& run);

}  // namespace bench
