/*
 * Shows a sorted list in which a double click sends cmRemoveFile for the entry.
 */
#include "editor/app/project_file_list.h"

#include "editor/app/editor_commands.h"
#include "list_double_click.h"

namespace editor {

TProjectFileList::TProjectFileList(const tui::TRect& bounds, int numCols,
                                   tui::TScrollBar* scrollBar)
    : tui::TSortedListBox(bounds, numCols, scrollBar) {}

void TProjectFileList::HandleEvent(tui::TEvent& event) {
  // A used-up double click must not reach the base class as well.
  if (SendCommandOnDoubleClick(*this, event, cmRemoveFile)) return;
  tui::TSortedListBox::HandleEvent(event);
}

}  // namespace editor
