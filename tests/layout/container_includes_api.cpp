// Compiled as if it were part of the container library: the application API is built on it,
// not the other way round.
#include "container/error_table.h"
#ifdef ZELMO_LAYOUT_FORBIDDEN
#include "zelmo/zelmo.hpp"
#endif
int LayoutProbeContainerApi() { return 0; }
