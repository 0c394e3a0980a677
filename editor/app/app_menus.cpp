// The menu bar, the status line and the key text of the edit item.
#include <memory>
#include <string>

#include "dos/cp437.h"
#include "editor/app/editor_app.h"
#include "editor/app/editor_commands.h"
#include "editor/app/editor_status_line.h"
#include "editor/app/project_state.h"
#include "tui/app/menu_bar.h"
#include "tui/app/menu_view.h"
#include "tui/backend/keys.h"

namespace editor {

using namespace dos::literals;

namespace {
// UpdateProjectMenu finds the items by these exact texts.
constexpr std::string_view kProjectMenuTitle = "~P~rojekt"_cp437;
// Serves both to create the item and to find it again, so the two cannot drift apart.
constexpr std::string_view kEditProjectItem = "Projekt ~b~earbeiten..."_cp437;
}  // namespace

// Fills the top row of the application's extent. The bar is handed over to Insert, and MenuBar
// keeps the pointer that comes back for later updates.
void TEditorApp::InitMenuBar() {
  tui::TRect r = GetExtent();
  r.b.y = r.a.y + 1;
  using tui::NewItem;
  using tui::NewLine;
  using tui::NewSubMenu;
  // Each item takes its successor as the last argument, so the nesting order is the order on
  // screen, and an item without that argument ends its list. The key text is only what is shown;
  // the key code beside it is a separate argument, so a changed shortcut needs both edited.
  auto bar = std::make_unique<tui::TMenuBar>(
      r, std::make_unique<tui::TMenu>(NewSubMenu(
             kProjectMenuTitle, hcProjectMenu,
             NewItem(
                 "~P~rojekt erstellen"_cp437, "F9", tui::kbF9, cmBuildProject, hcBuildProject,
                 NewLine(NewItem(
                     "~N~eues Projekt..."_cp437, "", tui::kbNoKey, cmNewProject, hcNewProject,
                     NewItem(
                         "Projekt ö~f~fnen..."_cp437, "F3", tui::kbF3, cmOpenProject, hcOpenProject,
                         NewItem(kEditProjectItem, "", tui::kbNoKey, cmEditProject, hcEditProject,
                                 NewItem("Projekt ~s~chließen"_cp437, "Alt+F3", tui::kbAltF3,
                                         cmCloseProject, hcCloseProject,
                                         NewLine(NewItem("~B~eenden"_cp437, "Alt+X", tui::kbAltX,
                                                         tui::cmQuit, hcQuit)))))))),
             NewSubMenu("~H~ilfe"_cp437, hcHelpMenu,
                        NewItem("Inh~a~lt"_cp437, "", tui::kbNoKey, cmHelpContents, hcHelpContents,
                                NewItem("I~n~dex"_cp437, "Umschalt+F1", tui::kbShiftF1, cmHelpIndex,
                                        hcHelpIndex,
                                        NewLine(NewItem("~I~nfo ..."_cp437, "", tui::kbNoKey,
                                                        cmAbout, hcAbout))))))));
  MenuBar = Insert(std::move(bar));
}

// Takes the bottom row: in an extent 25 rows high, r runs from 24 to 25.
void TEditorApp::InitStatusLine() {
  tui::TRect r = GetExtent();
  r.a.y = r.b.y - 1;
  StatusLine = Insert(std::make_unique<TEditorStatusLine>(r, EditorStatusDefs()));
}

// Looks up the title first and then searches only its submenu. A null menu or a missing entry
// leaves everything as it was; otherwise the key text made from path replaces the previous one.
void UpdateProjectMenu(tui::TMenu* menuBarMenu, std::string_view path) {
  if (menuBarMenu == nullptr) return;
  tui::TMenuItem* title = tui::FindMenuItem(menuBarMenu, kProjectMenuTitle);
  if (title == nullptr || !title->IsSubMenu()) return;
  tui::TMenuItem* item = tui::FindMenuItem(title->SubMenu.get(), kEditProjectItem);
  if (item == nullptr) return;
  item->Param = MenuKeyText(path);
}

void TEditorApp::UpdateProjectMenu(std::string_view path) {
  // The qualifier is needed: inside the class the plain name finds this member, not the free
  // function.
  if (MenuBar != nullptr) editor::UpdateProjectMenu(MenuBar->Menu, path);
}

}  // namespace editor
