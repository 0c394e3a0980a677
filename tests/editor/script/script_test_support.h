// Scratch folders seen through the DOS view, whole-file bytes and child processes for the
// script tests.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace zelmo::script_test {

// A fresh host folder with a short name under /tmp, so that its DOS paths stay well inside
// 79 characters; removed again afterwards.
class Scratch {
 public:
  Scratch();
  ~Scratch();
  Scratch(const Scratch&) = delete;
  Scratch& operator=(const Scratch&) = delete;

  const std::filesystem::path& Host() const { return host_; }
  std::filesystem::path Host(std::string_view name) const { return host_ / std::string(name); }
  // The folder in DOS form with its closing backslash (C:\tmp\ZS1A2B3C\).
  const std::string& Dos() const { return dos_; }
  std::string Dos(std::string_view name) const { return dos_ + std::string(name); }
  // Names of the entries in the folder, sorted.
  std::vector<std::string> Entries() const;

 private:
  std::filesystem::path host_;
  std::string dos_;
};

std::string ReadBytes(const std::filesystem::path& file);
void WriteBytes(const std::filesystem::path& file, std::string_view bytes);
// Takes every write bit off the file, which makes it write-protected for the DOS view.
void MakeReadOnly(const std::filesystem::path& file);

// Runs body in a forked child and answers its exit status (body's result), or -1 when the
// child did not exit normally.
int RunInChild(const std::function<int()>& body);
// Runs body in a child whose files may grow to at most limit bytes, with SIGXFSZ ignored, so
// that a write past the limit fails part way as on a full disk.
int RunWithFileSizeLimit(long limit, const std::function<int()>& body);

// The names LoadScriptFiles hands over, in order.
std::vector<std::string> LoadNames(std::string_view path);

}  // namespace zelmo::script_test
