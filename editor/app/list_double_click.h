// The double click of the edit dialog's two lists.
#pragma once

#include <cstdint>

#include "tui/controls/list_viewer.h"

namespace editor {

// A double click on an entry focuses that entry and asks the dialog for command, which works
// on the focused entry; one beside the entries does nothing. Either way the click is used up
// and the answer is true. Every other event gives false and is left to the list.
bool SendCommandOnDoubleClick(tui::TListViewer& list, tui::TEvent& event, std::uint16_t command);

}  // namespace editor
