#include "editor/app/editor_app.h"

#include <memory>
#include <string>
#include <string_view>

#include "dos/cp437.h"
#include "dos/dos_file.h"
#include "editor/app/editor_commands.h"
#include "editor/app/free_mem_view.h"
#include "editor/app/project_state.h"
#include "tui/app/message_box.h"
#include "tui/core/heap.h"
#include "tui/data/stream.h"
#include "tui/help/help_file.h"

namespace editor {

using namespace dos::literals;

bool HelpActive = false;

namespace {
// The heap limit of the editor. On a DOS machine it had to stay small so that the command
// interpreter of a build found memory beside it; here the build's commands run in their own
// processes, and the limit only has to hold the largest directory the edit dialog lists,
// which the framework's budget is sized for.
constexpr std::size_t kEditorHeapLimit = tui::kDefaultHeapBudget;
}  // namespace

detail::PlatformSetup::PlatformSetup() {
  tui::SetHeapBudget(kEditorHeapLimit);
  tui::SetStreamErrorProc(&ReportStreamError);
  tui::RegisterHelpFile();
}

TEditorApp::TEditorApp() {
  // The menu bar must exist before its edit item can be labelled.
  InitViews();
  UpdateProjectMenu(ScriptPath);

  // Columns 70 to 78 of the bottom row on an 80 x 25 screen, over the status line; the last
  // column stays free for the menu's click area.
  tui::TRect r = GetExtent();
  r.b.x = r.b.x - 1;
  r.a.x = r.b.x - 9;
  r.a.y = r.b.y - 1;
  auto heap = std::make_unique<TFreeMemView>(r);
  heap->GrowMode = tui::gfGrowAll;  // stays in the bottom right corner when the terminal resizes
  Heap = Insert(std::move(heap));
}

TEditorApp::~TEditorApp() {
  // The program ends in its own directory; nothing depends on that succeeding. The directory
  // is taken whole: a DOS directory string would cut a deep installation's path short.
  const std::string program = dos::ProgramPath();
  const std::size_t last = program.find_last_of('\\');
  if (last != std::string::npos)
    dos::ChangeDirectory(std::string_view(program).substr(0, last + 1));
}

void TEditorApp::GetEvent(tui::TEvent& event) {
  tui::TApplication::GetEvent(event);
  if (event.what == tui::evCommand && event.message.command == tui::cmHelp && !HelpActive) {
    if (ShowHelp(GetHelpCtx())) ClearEvent(event);
  } else if (event.what == tui::evMouseDown && event.mouse.buttons != tui::mbLeftButton) {
    // Only the left button alone does anything anywhere in the editor.
    event.what = tui::evNothing;
  }
}

void TEditorApp::HandleEvent(tui::TEvent& event) {
  tui::TApplication::HandleEvent(event);
  if (event.what != tui::evCommand) return;
  switch (event.message.command) {
    case cmBuildProject:
      BuildProject();
      break;
    case cmNewProject:
      NewProject();
      break;
    case cmOpenProject:
      OpenProject();
      break;
    case cmEditProject:
      EditProject();
      break;
    case cmCloseProject:
      CloseProject();
      break;
    case cmHelpContents:
      ShowHelp(hcContentsTopic);
      break;
    case cmHelpIndex:
      ShowHelp(hcIndexTopic);
      break;
    case cmAbout:
      ShowAbout();
      break;
    default:
      return;
  }
  ClearEvent(event);
}

void TEditorApp::Idle() {
  tui::TApplication::Idle();
  if (ProjectOpen) {
    EnableCommands(ProjectCommands);
  } else {
    DisableCommands(ProjectCommands);
  }
  if (Heap != nullptr) Heap->Update();
}

void TEditorApp::OutOfMemory() {
  tui::MessageBox("Nicht genug Speicher um den Befehl auszuführen."_cp437,
                  tui::mfError | tui::mfOKButton);
}

}  // namespace editor
