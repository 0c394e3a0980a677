// A headless terminal and clean editor state for tests that run the application.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "support/files/scratch_folder.h"
#include "support/tui/scripted_terminal.h"

namespace test_support {

class EditorAppTest : public ::testing::Test {
 protected:
  EditorAppTest();
  ~EditorAppTest() override;

  // A fresh directory made the current one (the application changes directory when it is
  // disposed; the test's own directory is restored afterwards).
  std::string EnterTempDir();
  std::filesystem::path TempDir() const {
    return scratch_ != nullptr ? scratch_->Path() : std::filesystem::path();
  }
  // Copies the built help file into the current directory.
  void CopyHelpFile();

  // Fails the test when scripted input is left over at its end.
  test_support::ScriptedTerminal term{80, 25};

 private:
  std::filesystem::path savedDir_;
  std::unique_ptr<test_support::ScratchFolder> scratch_;
};

// The built help file.
std::filesystem::path HelpFilePath();

}  // namespace test_support
