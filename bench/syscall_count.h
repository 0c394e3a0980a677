// The system calls a piece of work makes, counted, not estimated: the work runs in a forked
// child that the bench traces, and every entry into the kernel is counted by its name.
#pragma once

#include <functional>
#include <map>
#include <string>

namespace bench {

struct SyscallCount {
  enum class Outcome { Counted, Refused, WorkFailed };
  Outcome outcome = Outcome::Refused;
  std::string why;                    // unless Counted: the reason
  std::map<std::string, long> named;  // the calls a build's cost is told by, by name
  long other = 0;                     // every other call
  long total = 0;
};

// Runs work in a forked child traced with ptrace and counts its system calls from the start
// of work to its end; work answers whether it did its job. The child's start and exit are
// not counted. Refused, with why, where the machine lets no process trace its child.
SyscallCount CountSyscalls(const std::function<bool()>& work);

// "37.02 (openat 6.00, newfstatat 13.00, ...)": the counts divided by perFiles, the names
// being those of names that this count or the other has.
std::string DescribePerFile(const SyscallCount& count, const SyscallCount& other, double perFiles);

}  // namespace bench
