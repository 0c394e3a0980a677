// Compiled as if it were part of the DOS layer.
#include "dos/dos_file.h"
#ifdef ZELMO_LAYOUT_FORBIDDEN
#include "container/dat_file.h"
#endif
int LayoutProbeDosContainer() { return 0; }
