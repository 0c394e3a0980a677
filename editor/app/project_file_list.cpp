#include "editor/app/project_file_list.h"

#include "editor/app/editor_commands.h"

namespace zelmo::editor {

TProjectFileList::TProjectFileList(const tui::TRect& bounds, int numCols, tui::TScrollBar* scrollBar)
    : tui::TSortedListBox(bounds, numCols, scrollBar) {}

void TProjectFileList::HandleEvent(tui::TEvent& event) {
  if (event.what == tui::evMouseDown && event.mouse.doubleClick) {
    // The first click has focused the entry under the mouse; the dialog removes the focused
    // one. A double click beside the entries removes nothing.
    const int item = ItemAt(MakeLocal(event.mouse.where));
    if (item >= 0) {
      FocusItemNum(item);
      DrawView();
      tui::TEvent command;
      command.what = tui::evCommand;
      command.message.command = cmRemoveFile;
      command.message.infoPtr = this;
      PutEvent(command);
    }
    ClearEvent(event);
    return;
  }
  tui::TSortedListBox::HandleEvent(event);
}

}  // namespace zelmo::editor
