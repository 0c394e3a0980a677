// The five project commands. None of them reads or writes the script itself: the project
// is only the path of its script and the open flag.
#include <array>
#include <cstdint>
#include <memory>

#include "dos/cp437.h"
#include "dos/dos_file.h"
#include "editor/app/build_window.h"
#include "editor/app/edit_project_dialog.h"
#include "editor/app/editor_app.h"
#include "editor/app/editor_commands.h"
#include "editor/app/new_project_dialog.h"
#include "editor/app/project_state.h"
#include "project/script/project_description.h"
#include "project/script/script_reader.h"
#include "tui/files/file_dialog.h"

namespace editor {

using namespace dos::literals;

void TEditorApp::NewProject() {
  std::array<std::uint8_t, container::PathString::kRecordSize> record{};
  ScriptPath.ToRecord(record.data());
  std::uint16_t result = ExecuteDialog(std::make_unique<TNewProjectDialog>(), record.data());
  if (result == tui::cmCancel) return;
  ScriptPath.FromRecord(record.data());
  // A text without a file name (a bare directory, or nothing) names no script: the typed
  // text is kept, the project stays as it was.
  if (!HasNamePart(ScriptPath)) return;
  ScriptPath = CompleteScriptPath(ScriptPath, dos::CurrentDirectory());
  ProjectOpen = true;
  UpdateProjectMenu(ScriptPath);
}

void TEditorApp::OpenProject() {
  container::PathString fileName = "*.SCT";
  std::array<std::uint8_t, container::PathString::kRecordSize> record{};
  fileName.ToRecord(record.data());
  auto dialog = std::make_unique<tui::TFileDialog>(
      fileName, "Projekt öffnen"_cp437, "~P~rojektname"_cp437,
      tui::fdOpenButton | tui::fdHelpButton, kOpenProjectHistory);
  if (ExecuteDialog(std::move(dialog), record.data()) == tui::cmCancel) return;
  fileName.FromRecord(record.data());
  ScriptPath = fileName;
  ProjectOpen = true;
  UpdateProjectMenu(fileName);
}

void TEditorApp::EditProject() {
  // The dialog loads the script when it is made and saves it when it is disposed after OK;
  // the result itself tells nothing more.
  ExecuteDialog(std::make_unique<TEditProjectDialog>(), nullptr);
}

void TEditorApp::CloseProject() {
  ScriptPath.clear();
  UpdateProjectMenu("");
  ProjectOpen = false;
}

void TEditorApp::BuildProject() {
  // A script that cannot be read ends the build without a word (the edit dialog may not have
  // saved one yet).
  BuildScript(ScriptPath);
}

}  // namespace editor
