// A fresh host directory for one test, made the current directory while the test runs.
#pragma once

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "dos/dos_file.h"

namespace dos_test {

class TempDir {
 public:
  TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "zelmo-dos-XXXXXX").string();
    host_ = ::mkdtemp(pattern.data());
    previous_ = std::filesystem::current_path();
    std::filesystem::current_path(host_);
  }
  ~TempDir() {
    std::filesystem::current_path(previous_);
    std::error_code ignored;
    // Read-only files and folders made by a test must not stop the clean-up.
    for (auto& entry : std::filesystem::recursive_directory_iterator(host_, ignored))
      std::filesystem::permissions(entry.path(), std::filesystem::perms::owner_all,
                                   std::filesystem::perm_options::add, ignored);
    std::filesystem::remove_all(host_, ignored);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::string& Host() const { return host_; }
  std::string Host(const std::string& relative) const { return host_ + "/" + relative; }
  // The directory in DOS form, without a closing backslash.
  std::string Dos() const { return dos::HostToDosPath(host_); }

  void WriteFile(const std::string& relative, const std::string& bytes) const {
    std::ofstream(Host(relative), std::ios::binary) << bytes;
  }
  std::string ReadFile(const std::string& relative) const {
    std::ifstream in(Host(relative), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  void MakeDir(const std::string& relative) const { std::filesystem::create_directories(Host(relative)); }
  bool Exists(const std::string& relative) const {
    struct stat st {};
    return ::lstat(Host(relative).c_str(), &st) == 0;
  }
  void MakeReadOnly(const std::string& relative) const { ::chmod(Host(relative).c_str(), 0444); }

 private:
  std::string host_;
  std::filesystem::path previous_;
};

}  // namespace dos_test
