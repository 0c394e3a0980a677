// What makes a DOS file name: the rule the directory search lists by, the build checks the
// names of its commands with, and the container writer stores names by.
#pragma once

#include <string_view>

namespace zelmo::internal::doscore {

// True for a valid DOS 8.3 file name in code page 437 (one component, no wildcards): one to
// eight characters, optionally a dot and one to three more; no blank, control character or
// any of "*+,./:;<=>?[\]|.
bool IsValidDosName(std::string_view name);

}  // namespace zelmo::internal::doscore

namespace doscore = zelmo::internal::doscore;
