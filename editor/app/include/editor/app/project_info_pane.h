// The two rows under the lists of "Projekt bearbeiten": the directory the project's files come
// from, and name, size (or "Directory"), date and time of the entry focused in the directory
// list. It learns of the focused entry through the list's cmFileFocused broadcast and keeps a
// copy, so it never refers to the list's records; what the list did not read of the entry, it
// reads itself.
#pragma once

#include "tui/files/file_info_pane.h"
#include "tui/files/file_list.h"

namespace editor {

class TProjectInfoPane : public tui::TFileInfoPane {
 public:
  explicit TProjectInfoPane(const tui::TRect& bounds);

  // Row 0 shows the current script's directory with "*.*", as it stands in the script path
  // (not expanded again); row 1 the focused entry, blank until an entry has been focused.
  void Draw() override;
  // Takes the focused entry's copy; an entry listed without its size and time
  // (dos::kDetailsNotRead) is looked at now, in the script's directory.
  void HandleEvent(tui::TEvent& event) override;
};

}  // namespace editor
