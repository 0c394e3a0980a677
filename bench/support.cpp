/*
 * Holds the scratch folder, the starting of programs and the file helpers of the bench.
 * EnterScratch notes a temporary folder in ownScratch, and Fail deletes it through RemoveScratch
 * before it exits. A forked child calls ActAsChild first, which forgets the folder and makes Fail
 * end that process alone. RunTool ends the bench when a program fails, while HasProgram, SameBytes
 * and ReadWhole leave the decision to their caller.
 */
#include "support.h"

#include <fcntl.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <random>

#include "dos/dos_file.h"

extern char** environ;

namespace bench {

namespace fs = std::filesystem;

namespace {

// The scratch folder this run made, if it made one: a few hundred MiB that must not stay
// behind when the run ends early, through Fail or through a report of the library.
fs::path ownScratch;
bool inChild = false;

}  // namespace

// Steps out to / first, so that the process does not stand in the folder it deletes. The
// error_code forms keep a failed removal from throwing while Fail is ending the bench. A second
// call finds ownScratch empty and does nothing.
void RemoveScratch() {
  if (ownScratch.empty()) return;
  std::error_code ec;
  fs::current_path("/", ec);
  fs::remove_all(ownScratch, ec);
  ownScratch.clear();
}

void ActAsChild() {
  ownScratch.clear();
  inChild = true;
}

void Fail(const std::string& what) {
  std::fprintf(stderr, "zelmo_bench: %s\n", what.c_str());
  // A child must not run the parent's exit handlers, nor flush its copy of their buffers.
  if (inChild) _exit(1);
  RemoveScratch();
  std::exit(1);
}

fs::path EnterScratch(const fs::path& folder) {
  fs::path dir = folder;
  if (dir.empty()) {
    std::string pattern = (fs::temp_directory_path() / "zelmo-bench-XXXXXX").string();
    // mkdtemp writes the final name over the X characters, so pattern must be writable and holds
    // the real path afterwards.
    if (!mkdtemp(pattern.data())) Fail("cannot make a scratch folder");
    dir = pattern;
    // Noted before the steps below, which may call Fail. A folder named by the caller is not noted
    // here, so RemoveScratch leaves it alone.
    ownScratch = dir;
  }
  fs::create_directories(dir);
  // Must come before current_path: a relative "out" resolved afterwards would become out/out.
  dir = fs::absolute(dir);
  fs::current_path(dir);
  if (dos::ChangeDirectory(dos::HostToDosPath(dir.string())) != 0)
    Fail("cannot enter " + dir.string());
  return dir;
}

void RunTool(std::vector<std::string> args, const char* stdoutPath) {
  RunTool(std::move(args), stdoutPath, {}, {});
}

void RunTool(std::vector<std::string> args, const char* stdoutPath,
             const std::vector<std::string>& environment, const std::vector<std::string>& unset) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (stdoutPath)
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, stdoutPath,
                                     O_WRONLY | O_CREAT | O_TRUNC, 0644);
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  std::vector<std::string> variables = environment;
  // The '=' must follow the name directly, so PATH matches "PATH=/bin" but not "PATHEXT=x".
  const auto named = [](const std::string& variable, const std::string& name) {
    return variable.size() > name.size() && variable.compare(0, name.size(), name) == 0 &&
           variable[name.size()] == '=';
  };
  for (char** e = environ; *e != nullptr; ++e) {
    const std::string variable = *e;
    const auto same = [&](const std::string& v) {
      return named(variable, v.substr(0, v.find('=')));
    };
    // An inherited variable is dropped when environment sets the same name, so the program sees
    // one definition of it, the new one.
    if (std::none_of(environment.begin(), environment.end(), same) &&
        std::none_of(unset.begin(), unset.end(),
                     [&](const std::string& n) { return named(variable, n); }))
      variables.push_back(variable);
  }
  // The pointers are taken only when variables is complete, because a later push_back could move
  // the strings they point into.
  std::vector<char*> envp;
  for (auto& v : variables) envp.push_back(v.data());
  envp.push_back(nullptr);
  pid_t pid = 0;
  if (posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0)
    Fail("cannot start " + args[0]);
  posix_spawn_file_actions_destroy(&actions);
  int status = 0;
  waitpid(pid, &status, 0);
  // A program ended by a signal has no exit status and counts as failed too.
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) Fail(args[0] + " failed");
}

bool HasProgram(const std::string& name) {
  const char* path = std::getenv("PATH");
  std::string folders = path != nullptr ? path : "/usr/bin:/bin";
  // An empty part of PATH means the current directory, and <= lets one at the end count:
  // "/usr/bin:" tries /usr/bin and then ".".
  for (std::size_t start = 0; start <= folders.size();) {
    std::size_t end = folders.find(':', start);
    if (end == std::string::npos) end = folders.size();
    const std::string folder = end > start ? folders.substr(start, end - start) : ".";
    if (::access((folder + "/" + name).c_str(), X_OK) == 0) return true;
    start = end + 1;
  }
  return false;
}

std::string Format(const char* format, ...) {
  char text[256];
  va_list args;
  va_start(args, format);
  // vsnprintf cuts the text to 255 characters and its terminating zero.
  std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  return text;
}

void WriteRandomFile(const fs::path& path, std::uint64_t size, std::uint32_t seed) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) Fail("cannot create " + path.string());
  std::mt19937_64 random(seed);
  // 8192 words of 8 bytes make blocks of 64 KiB. The last one is written only in part: a file of
  // 4096 bytes takes the first 512 words.
  std::vector<std::uint64_t> block(1 << 13);
  for (std::uint64_t done = 0; done < size;) {
    for (auto& w : block) w = random();
    const std::size_t n =
        static_cast<std::size_t>(std::min<std::uint64_t>(size - done, block.size() * 8));
    if (std::fwrite(block.data(), 1, n, f) != n) Fail("cannot write " + path.string());
    done += n;
  }
  if (std::fclose(f) != 0) Fail("cannot write " + path.string());
}

bool SameBytes(const char* a, const char* b) {
  std::FILE* x = std::fopen(a, "rb");
  std::FILE* y = std::fopen(b, "rb");
  bool same = x != nullptr && y != nullptr;
  std::vector<char> p(1 << 16), q(1 << 16);
  while (same) {
    const std::size_t n = std::fread(p.data(), 1, p.size(), x);
    // Unequal counts end the comparison before memcmp, so files of different length differ. Two
    // empty files are the same, and a file that cannot be opened matches nothing.
    same = std::fread(q.data(), 1, q.size(), y) == n && std::memcmp(p.data(), q.data(), n) == 0;
    if (n == 0) break;
  }
  if (x) std::fclose(x);
  if (y) std::fclose(y);
  return same;
}

std::string ReadWhole(const char* path) {
  std::FILE* f = std::fopen(path, "rb");
  if (!f) return {};
  std::string content;
  std::vector<char> block(1 << 16);
  for (std::size_t n; (n = std::fread(block.data(), 1, block.size(), f)) > 0;)
    content.append(block.data(), n);
  std::fclose(f);
  return content;
}

}  // namespace bench
