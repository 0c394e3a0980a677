// Compiled as if it were a target that links the demo's library: the demo is an example
// program, not a library to build on, and shows its headers to nobody.
#include "container/dat_file.h"
#ifdef ZELMO_LAYOUT_FORBIDDEN
#include "run_demo.h"
#endif
int LayoutProbeDemoHeaders() { return 0; }
