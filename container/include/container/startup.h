// Starting the library units in the order each program needs; the order is the order of
// the clean-up chain and of the message chain.
#pragma once

namespace zelmo::internal::container {

// The demo: utility routines (with the keyboard setting), error reporting, key file layer,
// container reader. The demo's own registration follows.
void StartLibraryForDemo();

// The editor starts its own text buffer unit between these two calls.
// Utility routines (editor variant), then error reporting.
void StartEditorLibraryCore();
// Key file layer, then container reader.
void StartEditorLibraryFiles();

}  // namespace zelmo::internal::container

namespace container = zelmo::internal::container;
