// The files of the script's directory in "Projekt bearbeiten", from which the user picks the
// project's files. Unlike the file dialog's list it never changes directory and lists no way
// back (".."): every project file lives in the script's directory. A double click asks the
// dialog to add the entry (cmAddFile) instead of confirming the dialog.
#pragma once

#include <string_view>

#include "dos/dos_search.h"
#include "tui/files/file_collection.h"
#include "tui/files/file_list.h"

namespace editor {

// Reads the files that match the wildcard (a full DOS path) with the read-only and archive
// attributes (hidden and system files stay out), then every directory of the wildcard's
// directory whose name does not begin with ".". Stops at the first entry that does not fit
// (memory short, collection full); after such a stop among the files no directory is read.
// detail: whether each entry's size and time are read now, or only by whoever shows them (the
// dialog's list of a large folder must come up at once; its pane asks for the one entry it
// shows, see dos::ListDetail).
tui::DirReadResult ReadProjectDirectory(std::string_view wildcard, tui::TFileCollection& list,
                                        dos::ListDetail detail = dos::ListDetail::kFull);

class TProjectDirList : public tui::TFileList {
 public:
  // Two columns; the scroll bar is a sibling in the same dialog.
  TProjectDirList(const tui::TRect& bounds, tui::TScrollBar* scrollBar);

  // Fills the list from the disk (the wildcard is expanded first) and shows the first entry
  // in the owner's info pane. Warns "Zu viele Dateien." when not every entry fitted.
  void ReadDirectory(std::string_view wildcard) override;
  void HandleEvent(tui::TEvent& event) override;

 protected:
  void TooManyFiles() override;
  // Typed letters search the files, whatever their case; when no file begins with them, the
  // directories. A terminal cannot tell Shift from Caps Lock, and every name is shown in
  // capitals, so neither the letters' case nor a Shift state may choose the group.
  const void* GetKey(std::string_view prefix) override;

 private:
  tui::TSearchRec searchKey_{};
};

}  // namespace editor
