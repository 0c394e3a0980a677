// Helpers the library and demo tests share: scratch folders seen through the DOS view,
// whole-file bytes, containers assembled in memory, and running code or programs in a child
// process (the reporting path ends the process it runs in).
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace zelmo::test {

using Bytes = std::string;

// A fresh host folder under the system's temporary folder, removed again afterwards.
class ScratchFolder {
 public:
  ScratchFolder();
  ~ScratchFolder();
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

  const std::filesystem::path& Path() const { return path_; }
  std::filesystem::path operator/(std::string_view name) const { return path_ / name; }
  // The folder in DOS form (C:\TMP\...).
  std::string DosPath() const;
  // Makes the folder the current directory of the DOS view (and of the process) until the
  // folder goes away.
  void Enter();

 private:
  std::filesystem::path path_;
  std::filesystem::path previous_;
  bool entered_ = false;
};

Bytes ReadBytes(const std::filesystem::path& file);
void WriteBytes(const std::filesystem::path& file, std::string_view bytes);

struct SubFileSpec {
  std::string name;
  Bytes bytes;
};

// A plain container laid out as the build writes it.
Bytes PlainContainer(std::string_view containerName, const std::vector<SubFileSpec>& subs);
// The KEY-format form of plain: key header, then every byte XORed with key.
Bytes KeyFormat(std::string_view plain, std::uint8_t key);

struct ChildResult {
  int exitStatus = -1;  // the exit code, or -1 when the child did not exit normally
  int signal = 0;       // the signal that ended it, if one did
  std::string output;   // everything it wrote to standard output
};

// Runs body in a forked child with standard output captured and standard input at
// /dev/null; the child exits with 0 when body returns.
ChildResult RunInChild(const std::function<void()>& body);

// Runs program with the given arguments in folder, standard input /dev/null, the
// environment of this process plus the given NAME=VALUE settings.
ChildResult RunProgram(const std::filesystem::path& program, const std::filesystem::path& folder,
                       std::initializer_list<std::string> environment = {},
                       std::initializer_list<std::string> arguments = {});

// A UTF-8 literal in code page 437, as the programs hold their texts.
std::string Cp437(std::string_view utf8);

}  // namespace zelmo::test
