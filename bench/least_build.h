// The two floors a build of n files is held against: the work of its header files alone, and
// the least build, which does the build's file-system work with bare system calls.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace bench {

// Creates the 2n + 1 header files of 50 bytes a build of n files writes, and removes them
// again, with plain system calls in the current folder.
void CreateAndRemoveHeaders(int n);

// The least any build of files can do on this machine: the 2n + 1 header files written,
// joined with the files into one by 3n + 1 appends in the order the build appends them (each
// opened, copied by copy_file_range, closed), and removed again; no name looked up, no
// command parsed. Each append knows its size (50 bytes, fileSize), so one copy_file_range
// call does it, as the build's does.
void LeastBuild(const std::vector<std::string>& files, std::uint32_t fileSize);

}  // namespace bench
