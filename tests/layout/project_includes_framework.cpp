// Compiled as if it were part of the project layer (script files and the build's steps),
// which the command-line tool runs without any screen.
#include "project/build/build_steps.h"
#include "project/script/script_reader.h"
#ifdef ZELMO_LAYOUT_FORBIDDEN
#include "tui/core/view.h"
#endif
int LayoutProbeProjectFramework() { return 0; }
