#include "startup.h"

#include "dat_file.h"
#include "error_report.h"
#include "key_file.h"
#include "utility.h"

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
