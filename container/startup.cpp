#include "container/startup.h"

#include "container/dat_file.h"
#include "container/error_report.h"
#include "container/key_file.h"
#include "container/utility.h"

namespace zelmo::internal::container {

void StartLibraryForDemo() {
  StartUtilityForDemo();
  StartErrorReporting();
  StartKeyFile();
  StartDatFile();
}

void StartEditorLibraryCore() {
  // Registers nothing, so ResetTextMode is the first clean-up added here.
  StartUtilityForEditor();
  StartErrorReporting();
}

void StartEditorLibraryFiles() {
  StartKeyFile();
  StartDatFile();
}

}  // namespace zelmo::internal::container
