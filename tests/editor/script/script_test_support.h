// What the script tests share beyond the common test support: the names the loader hands over.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "child_process.h"
#include "scratch_folder.h"

namespace zelmo::script_test {

using test_support::MakeReadOnly;
using test_support::ReadBytes;
using test_support::WriteBytes;

// The names LoadScriptFiles hands over, in order.
std::vector<std::string> LoadNames(std::string_view path);

}  // namespace zelmo::script_test
