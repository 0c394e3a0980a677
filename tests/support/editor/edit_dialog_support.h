// Files and directories for the tests of "Projekt bearbeiten": a fresh current directory that
// holds the project's files, and the script's bytes read back.
#pragma once

#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "support/editor/app_test_support.h"

namespace test_support {

class EditDialogTest : public EditorAppTest {
 protected:
  // Enters a fresh directory and makes ScriptPath name TEST.SCT in it.
  EditDialogTest();

  // The directory in DOS form, with its closing backslash.
  const std::string& DosDir() const { return dosDir_; }
  std::filesystem::path Host(const std::string& name) const { return TempDir() / name; }
  void Write(const std::string& name, const std::string& bytes) const;
  // Sets the modification time (local time, as the directory search reports it).
  void Touch(const std::string& name, int year, int month, int day, int hour, int minute) const;
  std::string Read(const std::string& name) const;
  bool Exists(const std::string& name) const { return std::filesystem::exists(Host(name)); }

 private:
  std::string dosDir_;
};

// The script bytes the editor writes for TEST.SCT in dir (with its closing backslash).
std::string ExpectedScript(const std::string& dir, const std::vector<std::string>& files, bool key);

}  // namespace test_support
