/*
 * Shows the project folder's wildcard path and, below it, the details of the focused entry. A
 * focus broadcast fills FileBlock through the base class; details the list left unread are fetched
 * then and kept there for Draw.
 */
#include "editor/app/project_info_pane.h"

#include <algorithm>

#include "container/utility.h"
#include "dos/dos_file.h"
#include "dos/dos_search.h"
#include "editor/app/project_state.h"
#include "tui/core/draw_buffer.h"

namespace editor {

TProjectInfoPane::TProjectInfoPane(const tui::TRect& bounds) : tui::TFileInfoPane(bounds) {}

void TProjectInfoPane::HandleEvent(tui::TEvent& event) {
  // Tested before the base class handles the event, so the answer does not depend on what that
  // call leaves in it.
  const bool focused = event.what == tui::evBroadcast &&
                       event.message.command == tui::cmFileFocused &&
                       event.message.infoPtr != nullptr;
  tui::TFileInfoPane::HandleEvent(event);
  if (!focused || FileBlock.Name[0] == 0 || FileBlock.Size != dos::kDetailsNotRead) return;
  // The record holds a bare name, so the folder comes from the script's path.
  container::PathString path(container::DirPart(ScriptPath.view()).view());
  path += FileBlock.NameView();
  dos::SearchRec details;
  if (dos::DescribeEntry(path.view(), &details) == dos::kOk) {
    FileBlock.Attr = details.Attr;
    FileBlock.Time = details.Time;
    FileBlock.Size = details.Size;
  } else {
    FileBlock = tui::TSearchRec{};  // gone since the list was read: nothing to tell of it
  }
  DrawView();
}

void TProjectInfoPane::Draw() {
  const auto color = static_cast<std::uint8_t>(GetColor(1));
  const auto cut = [](std::string_view text, int width) {
    // A negative width would turn into a huge size_t and cut nothing, hence the floor of 0.
    return text.substr(0, static_cast<std::size_t>(std::max(0, width)));
  };
  tui::TDrawBuffer b;

  container::PathString wildcard(container::DirPart(ScriptPath.view()).view());
  wildcard += "*.*";
  b.MoveChar(0, ' ', color, Size.x);
  b.MoveStr(1, cut(wildcard.view(), Size.x - 1), color);
  WriteLine(0, 0, Size.x, 1, b);
  if (Size.y < 2) return;

  b.MoveChar(0, ' ', color, Size.x);
  // An all-zero record names nothing: its date and size would be made-up values.
  if (FileBlock.Name[0] != 0) b.MoveStr(0, cut(tui::FileInfoLine(FileBlock).view(), Size.x), color);
  WriteLine(0, 1, Size.x, 1, b);

  if (Size.y > 2) {
    // Rows below the second are blanked so that no old picture shows through.
    b.MoveChar(0, ' ', color, Size.x);
    WriteLine(0, 2, Size.x, Size.y - 2, b);
  }
}

}  // namespace editor
