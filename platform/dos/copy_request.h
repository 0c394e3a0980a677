// What a COPY command line asks for, apart from how it is carried out: the parsing can be read
// and changed without the copying, and the copying trusts a request that is well-formed.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "dos/command_interpreter.h"

namespace dos::detail {

struct CopyRequest {
  std::vector<std::string> sources;  // as typed, wildcards not yet expanded
  std::string target;                // empty when none was given
  bool ascii = false;                // text mode: joined up to each source's end-of-text mark
};

// Splits the arguments into switches and names; "A+ B" and "A +B" join as "A+B", so that the
// sources are the first group and the target the second. False (with the message said) when
// the command is malformed.
bool ParseCopyRequest(std::string_view arguments, const OutputSink& sink, CopyRequest* request);

}  // namespace dos::detail
