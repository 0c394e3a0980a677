// What the script tests share beyond the common test support: the names the loader hands over.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "support/files/scratch_folder.h"
#include "support/process/child_process.h"

namespace test_support {

using test_support::MakeReadOnly;
using test_support::ReadBytes;
using test_support::WriteBytes;

// The names LoadScriptFiles hands over, in order.
std::vector<std::string> LoadNames(std::string_view path);

}  // namespace test_support
