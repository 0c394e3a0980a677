// Compiled as if it were part of the framework core.
#include "tui/core/view.h"
#ifdef ZELMO_LAYOUT_FORBIDDEN
#include <ncursesw/curses.h>
#endif
int LayoutProbeFrameworkCurses() { return 0; }
