// A headless terminal and clean editor state for tests that run the application.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "scripted_terminal.h"

namespace zelmo::editor::testing {

class EditorAppTest : public ::testing::Test {
 protected:
  EditorAppTest();
  ~EditorAppTest() override;

  // A fresh directory made the current one (the application changes directory when it is
  // disposed; the test's own directory is restored afterwards).
  std::string EnterTempDir();
  const std::filesystem::path& TempDir() const { return tempDir_; }
  // Copies the built help file into the current directory.
  void CopyHelpFile();

  // Fails the test when scripted input is left over at its end.
  tui::testing::ScriptedTerminal term{80, 25};

 private:
  std::filesystem::path savedDir_;
  std::filesystem::path tempDir_;
};

// The built help file.
std::filesystem::path HelpFilePath();

}  // namespace zelmo::editor::testing
