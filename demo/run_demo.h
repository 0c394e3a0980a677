// zelmodemo: reads SUB01.TXT out of EXAMP001.DAT byte by byte, prints each byte's value and
// ends with a report of one of its own test numbers.
#pragma once

#include <string_view>

#include "dos/short_string.h"

namespace demo {

// Message function for the demo's test numbers 8000 to 8002.
dos::String255 DemoErrorText(std::string_view detail);
// The demo's clean-up procedure; there is nothing to undo.
void DemoCleanup();
// The demo's own registration, after the library units.
void StartDemo();
// The demo's main sequence. Ends the program with a report (never returns).
void RunDemo();

}  // namespace demo
