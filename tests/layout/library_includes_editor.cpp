// Compiled as if it were part of the container library.
#include "library/dat_file.h"
#ifdef ZELMO_LAYOUT_FORBIDDEN
#include "editor/app/editor_app.h"
#endif
int LayoutProbeLibraryEditor() { return 0; }
