#include "dialog_measure.h"

#include <chrono>

#include "editor/app/edit_project_dialog.h"
#include "editor/app/editor_app.h"
#include "editor/app/project_dir_list.h"
#include "editor/app/project_state.h"
#include "tui/app/desktop.h"
#include "tui/backend/headless.h"
#include "tui/backend/keys.h"

namespace bench {

double OpenEditDialog(const std::string& scriptDosPath, int* listed) {
  using Clock = std::chrono::steady_clock;
  editor::ScriptPath = scriptDosPath;
  editor::ProjectOpen = true;
  tui::HeadlessTerminal term(80, 25);
  Clock::time_point pressed, shown;
  bool open = false;
  *listed = 0;
  term.input.Key(tui::kbAltP)
      .Call([&] { pressed = Clock::now(); })
      .Char('b')
      .Call([&] {
        shown = Clock::now();
        auto* dialog = dynamic_cast<editor::TEditProjectDialog*>(tui::TProgram::DeskTop->Current);
        open = dialog != nullptr && term.display.Find("Projekt bearbeiten").x >= 0;
        if (dialog != nullptr) *listed = dialog->DirList->Range;
      })
      .Key(tui::kbEsc)
      .Key(tui::kbAltX);
  {
    editor::TEditorApp app;
    app.Run();
  }
  editor::ProjectOpen = false;
  editor::ScriptPath.clear();
  if (!open) return -1;
  return std::chrono::duration<double>(shown - pressed).count();
}

}  // namespace bench
