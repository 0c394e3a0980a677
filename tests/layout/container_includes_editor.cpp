// Compiled as if it were part of the container library, the programs' internals.
#include "container/dat_file.h"
#ifdef ZELMO_LAYOUT_FORBIDDEN
#include "editor/app/editor_app.h"
#endif
int LayoutProbeContainerEditor() { return 0; }
