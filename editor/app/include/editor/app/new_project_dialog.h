// "Neues Projekt erstellen": one input line for the script's name, with its history. The data
// record is the line's text: a length byte and 79 characters.
#pragma once

#include "tui/app/dialog.h"

namespace editor {

class TNewProjectDialog : public tui::TDialog {
 public:
  TNewProjectDialog();
};

}  // namespace editor
