/*
 * Supplies the status line's key items and the hint text for a help context. EditorStatusDefs
 * splits the contexts at kFirstMenuContext into two definitions, and every context Hint has a text
 * for lies in the upper one. A new menu context therefore needs a number from 5000 up and a case
 * in Hint.
 */
#include "editor/app/editor_status_line.h"

#include <string_view>

#include "dos/cp437.h"
#include "editor/app/editor_commands.h"
#include "tui/backend/keys.h"

namespace editor {

using namespace dos::literals;

// A context without a case, such as hcContentsTopic (5013), gives an empty string, not an error.
std::string TEditorStatusLine::Hint(std::uint16_t helpCtx) {
  std::string_view hint;
  switch (helpCtx) {
    case hcProjectMenu:
      hint = "Erstellen, Löschen, ... von Zelmo-Dateien"_cp437;
      break;
    case hcBuildProject:
      hint = "Erzeugt mit einem Zelmo-Skript eine Zelmo-Datei"_cp437;
      break;
    case hcNewProject:
      hint = "Erstelle neues Zelmo-Skript"_cp437;
      break;
    case hcOpenProject:
      hint = "Öffne bestehendes Zelmo-Skript"_cp437;
      break;
    case hcEditProject:
      hint = "Editiere aktuelles Zelmo-Skript"_cp437;
      break;
    case hcCloseProject:
      hint = "Schließe aktuelles Zelmo-Skript"_cp437;
      break;
    case hcQuit:
      hint = "Zelmo Editor verlassen"_cp437;
      break;
    case hcHelpMenu:
      hint = "Online-Hilfe aufrufen"_cp437;
      break;
    case hcHelpContents:
      hint = "Inhaltsverzeichnis für Online-Hilfe anzeigen"_cp437;
      break;
    case hcHelpIndex:
      hint = "Index für Online-Hilfe anzeigen"_cp437;
      break;
    case hcAbout:
      hint = "Version und Copyright anzeigen"_cp437;
      break;
    default:
      break;
  }
  return std::string(hint);
}

std::unique_ptr<tui::TStatusDef> EditorStatusDefs() {
  // The two blank items are click areas: the wide one in the middle ends the program, the
  // one at the right edge opens the menu, as Alt+X and F10 do.
  const std::string blanks(22, ' ');
  using tui::NewStatusKey;
  // Both ends of a range count: context 4999 still gets the first definition, 5000 the second,
  // with no gap between them. Each item takes the rest of its chain as last argument, so the
  // nesting order is the order on the line; an item put before the blanks shifts both click areas.
  return tui::NewStatusDef(
      0, kFirstMenuContext - 1,
      NewStatusKey(
          "~F1~ Hilfe"_cp437, tui::kbF1, tui::cmHelp,
          NewStatusKey("~F3~ Projekt öffnen"_cp437, tui::kbF3, cmOpenProject,
                       NewStatusKey("~F9~ Projekt erstellen"_cp437, tui::kbF9, cmBuildProject,
                                    NewStatusKey(blanks, tui::kbAltX, tui::cmQuit,
                                                 NewStatusKey(blanks, tui::kbF10, tui::cmMenu,
                                                              tui::StdStatusKeys()))))),
      tui::NewStatusDef(
          kFirstMenuContext, 0xFFFF,
          NewStatusKey("~F1~ Hilfe"_cp437, tui::kbF1, tui::cmHelp, tui::StdStatusKeys())));
}

}  // namespace editor
