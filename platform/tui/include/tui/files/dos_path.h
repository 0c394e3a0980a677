// The framework's names for the DOS path forms of the file views. The rules themselves live in
// the DOS layer (dos/dos_path.h).
#pragma once

#include "dos/dos_path.h"
#include "dos/short_string.h"

namespace tui {

using PathStr = dos::PathString;
using DirStr = dos::DirString;
using NameStr = dos::NameString;
using ExtStr = dos::ExtString;

using dos::FExpand;
using dos::FSplit;
using dos::HasWildcards;

}  // namespace tui
