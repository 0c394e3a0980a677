/*
 * Lays out the box that asks for a project's name, with an input line, its label and history, and
 * three buttons. The input line is made first because the label and the history are tied to it by
 * its pointer.
 */
#include "editor/app/new_project_dialog.h"

#include <memory>

#include "dos/cp437.h"
#include "editor/app/editor_commands.h"
#include "tui/controls/button.h"
#include "tui/controls/history.h"
#include "tui/controls/input_line.h"
#include "tui/controls/label.h"

namespace editor {

using namespace dos::literals;

TNewProjectDialog::TNewProjectDialog()
    : tui::TDialog(tui::TRect(0, 0, 41, 8), "Neues Projekt erstellen"_cp437) {
  Options |= tui::ofCentered;
  auto* input = Insert(std::make_unique<tui::TInputLine>(tui::TRect(3, 3, 36, 4), 79));
  Insert(std::make_unique<tui::TLabel>(tui::TRect(2, 2, 36, 3), "~P~rojektname"_cp437, input));
  Insert(std::make_unique<tui::THistory>(tui::TRect(36, 3, 39, 4), input, kNewProjectHistory));
  Insert(std::make_unique<tui::TButton>(tui::TRect(3, 5, 14, 7), "O~K~"_cp437, tui::cmOK,
                                        tui::bfDefault));
  Insert(std::make_unique<tui::TButton>(tui::TRect(15, 5, 26, 7), "Abbruch"_cp437, tui::cmCancel,
                                        tui::bfNormal));
  Insert(std::make_unique<tui::TButton>(tui::TRect(27, 5, 38, 7), "Hilfe"_cp437, tui::cmHelp,
                                        tui::bfNormal));
  // After the inserts the last button is the current view; one step forward wraps round to the
  // input line, so typing can start at once.
  SelectNext(false);
}

}  // namespace editor
