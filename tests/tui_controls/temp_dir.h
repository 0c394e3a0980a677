// A temporary host directory for one test, made the current directory while it lives, and the
// DOS path of it.
#pragma once

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "dos/dos_file.h"

namespace tui::testing {

class TempDir {
 public:
  TempDir() {
    char pattern[] = "/tmp/zelmo_ctl_XXXXXX";
    host_ = mkdtemp(pattern);
    previous_ = dos::CurrentDirectory();
    dos::ChangeDirectory(Dos());
  }
  ~TempDir() {
    dos::ChangeDirectory(previous_);
    std::error_code ec;
    std::filesystem::remove_all(host_, ec);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::string& Host() const { return host_; }
  std::string Dos() const { return dos::HostToDosPath(host_); }
  void Write(const std::string& relative, const std::string& bytes) const {
    std::ofstream(host_ + "/" + relative, std::ios::binary) << bytes;
  }
  void MakeDir(const std::string& relative) const { std::filesystem::create_directories(host_ + "/" + relative); }

 private:
  std::string host_;
  std::string previous_;
};

}  // namespace tui::testing
