// Compiled as if it were part of the pure DOS unit.
#include "doscore/io_code.h"
#ifdef ZELMO_LAYOUT_FORBIDDEN
#include "dos/console.h"
#endif
int LayoutProbeDoscoreDos() { return 0; }
