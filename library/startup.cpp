/*
 * Starts the library's units in order; for the editor in two halves, between which main starts the
 * script buffer.
 */
#include "library/startup.h"

#include "library/dat_file.h"
#include "library/error_report.h"
#include "library/key_file.h"
#include "library/utility.h"

namespace zelmo {

void StartLibraryForDemo() {
  StartUtilityForDemo();
  StartErrorReporting();
  StartKeyFile();
  StartDatFile();
}

void StartEditorLibraryCore() {
  StartUtilityForEditor();
  StartErrorReporting();
}

void StartEditorLibraryFiles() {
  StartKeyFile();
  StartDatFile();
}

}  // namespace zelmo
