// zelmoedit: the library units start in their fixed order, the editor registers its own
// clean-up, and the application runs until the user quits.
#include "container/error_report.h"
#include "container/startup.h"
#include "editor/app/editor_app.h"
#include "project/script/script_buffer.h"
#include "tui/curses/curses_terminal.h"

namespace {
// The editor has nothing of its own to clean up when a library error ends the program. In
// particular it leaves the screen alone, so the report's own reset shows its line.
void EditorCleanup() {}
}  // namespace

int main() {
  container::StartEditorLibraryCore();  // utility routines, error reporting
  project::StartScriptBuffer();
  container::StartEditorLibraryFiles();  // key file layer, container reader
  container::RegisterCleanup(&EditorCleanup);
  tui::UseCursesTerminal();
  {
    editor::TEditorApp app;
    app.Run();
  }
  return 0;
}
