// What every group of the bench shares: ending on a failure, the scratch folder, the plain
// tools it starts, and the files it makes and compares.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace bench {

// Prints what went wrong, removes the scratch folder this run made and ends with status 1.
[[noreturn]] void Fail(const std::string& what);

// Makes folder (a new temporary one when it is empty) the current directory of the host and
// of the DOS layer; answers its absolute path. A temporary folder is removed by RemoveScratch.
std::filesystem::path EnterScratch(const std::filesystem::path& folder);
void RemoveScratch();
// In a forked child: Fail ends only the child and leaves the parent's folder alone.
void ActAsChild();

// Starts a program with args (argv[0] looked up in PATH) and waits; its standard output goes
// to stdoutPath when one is given. Anything but a clean exit 0 ends the bench.
void RunTool(std::vector<std::string> args, const char* stdoutPath);
// The same with the variables of environment ("NAME=value") set, and those named in unset
// ("NAME") left out, for the program alone.
void RunTool(std::vector<std::string> args, const char* stdoutPath,
             const std::vector<std::string>& environment, const std::vector<std::string>& unset);
// Whether a program of that name is found in PATH.
bool HasProgram(const std::string& name);

// printf into a std::string.
std::string Format(const char* format, ...) __attribute__((format(printf, 1, 2)));

// size pseudo-random bytes, the same for the same seed.
void WriteRandomFile(const std::filesystem::path& path, std::uint64_t size, std::uint32_t seed);
// Two files with the same bytes.
bool SameBytes(const char* a, const char* b);
// The whole content of a file; empty when it cannot be read.
std::string ReadWhole(const char* path);

}  // namespace bench
