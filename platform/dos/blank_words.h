// The words of a command line as the interpreter sees them: runs of anything but blanks and
// tabs. One rule for the commands the shell starts and for the built-in ones.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace dos::detail {

std::vector<std::string> SplitOnBlanks(std::string_view text);

}  // namespace dos::detail
