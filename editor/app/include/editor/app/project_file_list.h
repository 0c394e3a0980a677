// The project's files in "Projekt bearbeiten": bare file names (every project file lives in
// the script's directory), sorted byte-wise and case-sensitively, without duplicates. The list
// (a TStringCollection) is given and taken back by the dialog. A double click asks the dialog
// to remove the entry (cmRemoveFile).
#pragma once

#include "tui/controls/list_viewer.h"
#include "tui/controls/sorted_list_box.h"

namespace editor {

class TProjectFileList : public tui::TSortedListBox {
 public:
  TProjectFileList(const tui::TRect& bounds, int numCols, tui::TScrollBar* scrollBar);

  void HandleEvent(tui::TEvent& event) override;
};

}  // namespace editor
