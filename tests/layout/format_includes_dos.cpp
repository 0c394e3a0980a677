// Compiled as if it were part of the container format, which the library is built from.
#include "container/container_format.h"
#include "doscore/cp437.h"
#ifdef ZELMO_LAYOUT_FORBIDDEN
#include "dos/dos_file.h"
#endif
int LayoutProbeFormatDos() { return 0; }
