// Compiled as if it were part of the project layer: both front ends use it, so it knows
// neither of them.
#include "project/build/build_steps.h"
#ifdef ZELMO_LAYOUT_FORBIDDEN
#include "editor/app/project_state.h"
#endif
int LayoutProbeProjectEditor() { return 0; }
