// The encryption row: KeyEncryptFile against cp of the same file.
#pragma once

#include "table.h"

namespace bench {

void MeasureEncryption(Run& run);

}  // namespace bench
