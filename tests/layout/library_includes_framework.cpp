// Compiled as if it were part of the container library.
#include "library/key_file.h"
#ifdef ZELMO_LAYOUT_FORBIDDEN
#include "tui/core/view.h"
#endif
int LayoutProbeLibraryFramework() { return 0; }
