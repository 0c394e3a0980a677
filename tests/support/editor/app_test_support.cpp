/*
 * Gives each application test clean editor state and, on request, one scratch folder as current
 * directory.
 */
#include "support/editor/app_test_support.h"

#include "dos/dos_file.h"
#include "editor/app/editor_app.h"
#include "editor/app/project_state.h"
#include "tui/controls/history.h"

namespace test_support {

EditorAppTest::EditorAppTest() : savedDir_(std::filesystem::current_path()) {
  // These are globals shared by the tests of one process, so values left by an earlier test would
  // leak into this one.
  editor::ScriptPath.clear();
  editor::ProjectOpen = false;
  editor::HelpActive = false;
  tui::ClearHistory();
}

EditorAppTest::~EditorAppTest() {
  // The order matters: the process leaves the scratch folder before the folder object is
  // destroyed.
  std::filesystem::current_path(savedDir_);
  scratch_.reset();
}

std::string EditorAppTest::EnterTempDir() {
  if (scratch_ == nullptr) {
    scratch_ = std::make_unique<test_support::ScratchFolder>(test_support::kEnter);
  } else {
    ADD_FAILURE() << "one scratch folder per test: entering the first one again";
    scratch_->Enter();
  }
  return dos::CurrentDirectory();
}

void EditorAppTest::CopyHelpFile() {
  std::filesystem::copy_file(HelpFilePath(), std::filesystem::current_path() / "ZELMHLP2.HLP",
                             std::filesystem::copy_options::overwrite_existing);
}

std::filesystem::path HelpFilePath() { return ZELMO_HELP_FILE; }

}  // namespace test_support
