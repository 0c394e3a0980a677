// A fresh host folder for one test, seen from the host and through the DOS view, removed again
// with everything in it afterwards. It lies in a folder of its own inside the temporary folder
// ($TMPDIR, else /tmp), so that what a test reads of its ".." belongs to the test alone.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace test_support {

struct EnterTag {};
// Makes the new folder the current directory (of the process and so of the DOS view).
inline constexpr EnterTag kEnter{};

class ScratchFolder {
 public:
  // Short upper-case names (ZP..../ZS....), so that DOS paths stay well inside 79 characters
  // and the DOS view finds the folders' own components at once instead of scanning for them.
  ScratchFolder();
  explicit ScratchFolder(EnterTag);
  // Leaves the folder if it was entered; read-only entries do not stop the removal.
  ~ScratchFolder();
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

  const std::filesystem::path& Path() const { return path_; }
  std::filesystem::path operator/(std::string_view relative) const { return path_ / relative; }
  const std::string& Host() const { return host_; }
  std::string Host(std::string_view relative) const { return host_ + "/" + std::string(relative); }
  // The folder in DOS form (C:\TMP\ZP4D5E6F\ZS1A2B3C), without and with its closing backslash.
  const std::string& Dos() const { return dos_; }
  std::string DosDir() const { return dos_ + "\\"; }
  std::string Dos(std::string_view relative) const { return DosDir() + std::string(relative); }
  // The same spelt as on the host (C:\tmp\ZP4D5E6F\ZS1A2B3C\): the DOS view then finds every
  // component at once, where the upper-case form makes it scan / for a case-blind match of TMP.
  // Tests that resolve thousands of paths use it.
  const std::string& DosDirAsOnHost() const { return dosAsOnHost_; }
  std::string DosAsOnHost(std::string_view relative) const {
    return dosAsOnHost_ + std::string(relative);
  }

  // The current directory until the folder goes away (again: stays so).
  void Enter();

  void WriteFile(std::string_view relative, std::string_view bytes) const;
  std::string ReadFile(std::string_view relative) const;
  void MakeDir(std::string_view relative) const;
  // Also true for a dangling symbolic link.
  bool Exists(std::string_view relative) const;
  // Takes every write bit off, which makes the entry write-protected for the DOS view.
  void MakeReadOnly(std::string_view relative) const;
  // Names of the entries directly in the folder, sorted.
  std::vector<std::string> Entries() const;

 private:
  std::filesystem::path parent_;  // holds nothing but path_
  std::filesystem::path path_;
  std::string host_;
  std::string dos_;
  std::string dosAsOnHost_;
  std::filesystem::path previous_;
  bool entered_ = false;
};

std::string ReadBytes(const std::filesystem::path& file);
void WriteBytes(const std::filesystem::path& file, std::string_view bytes);
void MakeReadOnly(const std::filesystem::path& file);

}  // namespace test_support
