// Compiled as if it were part of the build's steps, which the command-line tool runs
// without any screen.
#include "editor/build/build_steps.h"
#ifdef ZELMO_LAYOUT_FORBIDDEN
#include "tui/core/view.h"
#endif
int LayoutProbeBuildFramework() { return 0; }
