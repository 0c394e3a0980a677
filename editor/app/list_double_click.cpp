/*
 * Turns a double click in a list into a queued command; the entry is focused first, so the
 * command's handler finds it selected.
 */
#include "list_double_click.h"

namespace editor {

bool SendCommandOnDoubleClick(tui::TListViewer& list, tui::TEvent& event, std::uint16_t command) {
  if (event.what != tui::evMouseDown || !event.mouse.doubleClick) return false;
  const int item = list.ItemAt(list.MakeLocal(event.mouse.where));
  // A double click beside the entries sends nothing but is still consumed.
  if (item >= 0) {
    list.FocusItemNum(item);
    list.DrawView();
    tui::TEvent request;
    request.what = tui::evCommand;
    request.message.command = command;
    request.message.infoPtr = &list;
    list.PutEvent(request);
  }
  list.ClearEvent(event);
  return true;
}

}  // namespace editor
