// Compiled as if it were part of the container library, the programs' internals.
#include "container/key_file.h"
#ifdef ZELMO_LAYOUT_FORBIDDEN
#include "tui/core/view.h"
#endif
int LayoutProbeContainerFramework() { return 0; }
