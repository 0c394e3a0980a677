/*
 * Gives each application test cleared editor globals and, on request, a temporary working
 * directory that is deleted with the fixture.
 */
#include "app_test_support.h"

#include <stdlib.h>

#include "dos/dos_file.h"
#include "editor/app/editor_app.h"
#include "editor/app/project_state.h"
#include "tui/controls/history.h"

namespace zelmo::editor::testing {

EditorAppTest::EditorAppTest() : savedDir_(std::filesystem::current_path()) {
  ScriptPath.clear();
  ProjectOpen = false;
  HelpActive = false;
  tui::ClearHistory();
}

EditorAppTest::~EditorAppTest() {
  // Leave the temporary directory before deleting it, so the process never stands in a removed
  // one.
  std::filesystem::current_path(savedDir_);
  if (!tempDir_.empty()) std::filesystem::remove_all(tempDir_);
}

std::string EditorAppTest::EnterTempDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "zelmo-app-XXXXXX").string();
  char* made = mkdtemp(pattern.data());
  if (made == nullptr) ADD_FAILURE() << "cannot make a temporary directory";
  // mkdtemp has replaced the X characters in place, so pattern now holds the real name.
  tempDir_ = pattern;
  std::filesystem::current_path(tempDir_);
  return dos::CurrentDirectory();
}

void EditorAppTest::CopyHelpFile() {
  // Without an earlier EnterTempDir the copy lands in the starting directory and outlives the
  // test.
  std::filesystem::copy_file(HelpFilePath(), std::filesystem::current_path() / "ZELMHLP2.HLP",
                             std::filesystem::copy_options::overwrite_existing);
}

std::filesystem::path HelpFilePath() { return ZELMO_HELP_FILE; }

}  // namespace zelmo::editor::testing
