#include "dialog_measure.h"

#include <chrono>
#include <cstdio>
#include <filesystem>

#include "dos/dos_file.h"
#include "editor/app/edit_project_dialog.h"
#include "editor/app/editor_app.h"
#include "editor/app/project_dir_list.h"
#include "editor/app/project_state.h"
#include "support.h"
#include "timing.h"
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

namespace {

// A folder of that many empty files, an empty script among them; answers the script's DOS path.
std::string MakeFolder(const std::filesystem::path& big, int files) {
  std::filesystem::create_directories(big);
  for (int i = 1; i < files; ++i) {
    std::FILE* f = std::fopen((big / Format("D%05d.TXT", i)).c_str(), "wb");
    if (!f || std::fclose(f) != 0) Fail("cannot create the dialog's files");
  }
  std::FILE* script = std::fopen((big / "GROSS.SCT").c_str(), "wb");
  if (!script || std::fclose(script) != 0) Fail("cannot create GROSS.SCT");
  const std::string scriptPath = dos::HostToDosPath(big.string()) + "\\GROSS.SCT";
  if (scriptPath.size() > 79)
    Fail("the scratch folder's DOS path is too long for a script: " + scriptPath);
  return scriptPath;
}

}  // namespace

void MeasureDialog(Run& run) {
  const std::filesystem::path big = run.dir / "GROSS";
  const std::string scriptPath = MakeFolder(big, run.options.dialogFiles);
  int listed = 0;
  bool shown = true;
  // Ours is timed from the key to the drawn dialog, as the editor's user waits for it; the
  // editor's start and end around it are not part of the row.
  const Paired dialog = InTurnTimed(
      run.options.runs,
      [&] {
        const double seconds = OpenEditDialog(scriptPath, &listed);
        shown = seconds >= 0 && shown;
        return seconds;
      },
      [&] { return Seconds([&] {
              RunTool({"ls", "-f", big.string()}, "/dev/null");
            }); });
  // The editor leaves for its own folder when it ends.
  std::filesystem::current_path(run.dir);
  if (dos::ChangeDirectory(dos::HostToDosPath(run.dir.string())) != 0)
    Fail("cannot enter " + run.dir.string());
  run.right = run.right && shown && listed == run.options.dialogFiles;
  run.rows.push_back(MakeRow(Format("edit dialog, folder of %d files", run.options.dialogFiles),
                             dialog, "ls -f", 5.0));
  std::filesystem::remove_all(big);
}

}  // namespace bench
