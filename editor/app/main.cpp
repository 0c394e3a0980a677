// zelmoedit: the library units start in their fixed order, the editor registers its own
// clean-up, and the application runs until the user quits.
#include "editor/app/editor_app.h"
#include "editor/script/script_buffer.h"
#include "library/error_report.h"
#include "library/startup.h"
#include "tui/curses/curses_terminal.h"

namespace {
// The editor has nothing of its own to clean up when a library error ends the program. In
// particular it leaves the screen alone, so the report's own reset shows its line.
void EditorCleanup() {}
}  // namespace

int main() {
  zelmo::StartEditorLibraryCore();  // utility routines, error reporting
  zelmo::StartScriptBuffer();
  zelmo::StartEditorLibraryFiles();  // key file layer, container reader
  zelmo::RegisterCleanup(&EditorCleanup);
  tui::UseCursesTerminal();
  {
    zelmo::editor::TEditorApp app;
    app.Run();
  }
  return 0;
}
