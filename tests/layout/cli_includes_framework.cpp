// Compiled as if it were part of the command-line tool.
#include "project/build/build_steps.h"
#include "zelmo/zelmo.hpp"
#ifdef ZELMO_LAYOUT_FORBIDDEN
#include "tui/core/view.h"
#endif
int LayoutProbeCliFramework() { return 0; }
