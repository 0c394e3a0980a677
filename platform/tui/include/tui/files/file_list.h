// The file list and the info pane of the standard file dialog.
//
// TFileList is a sorted list box of directory entries (a TFileCollection) in two columns: a
// file shows its name, a directory its name followed by "\". Focusing an entry broadcasts
// cmFileFocused to the owner with the entry's record as infoPtr; typed letters search
// (upper-cased; with Shift among the directories); a double click asks the dialog to take the
// entry (a command cmOK, which the file dialog answers by opening a file or entering a
// directory). It takes no part in its owner's data record.
//
// TFileInfoPane keeps a copy of the last focused entry (all zero at first) and shows the
// directory and wildcard of its file dialog in its first row and the entry in its second:
// name, size or "Directory", date and time.
#pragma once

#include <cstdint>
#include <string>

#include "dos/short_string.h"
#include "tui/controls/list_viewer.h"
#include "tui/controls/sorted_list_box.h"
#include "tui/files/file_collection.h"

namespace tui {

inline constexpr std::uint16_t cmFileOpen = 800;
inline constexpr std::uint16_t cmFileReplace = 801;
inline constexpr std::uint16_t cmFileClear = 802;
inline constexpr std::uint16_t cmFileInit = 803;
inline constexpr std::uint16_t cmChangeDir = 804;
inline constexpr std::uint16_t cmRevert = 805;
inline constexpr std::uint16_t cmFileFocused = 806;
inline constexpr std::uint16_t cmFileDoubleClicked = 807;

class TFileList : public TSortedListBox {
 public:
  // Two columns; the scroll bar (a sibling, see TListViewer) serves the list.
  TFileList(const TRect& bounds, TScrollBar* scrollBar);

  // Fills the list from the disk: files matching the wildcard (a path; it is expanded), the
  // directories and "..". When the directory has more entries than fit, the list keeps what
  // was read and the warning "Too many files." is shown.
  virtual void ReadDirectory(std::string_view wildcard);
  // The list's records (nullptr without a list).
  TFileCollection* Files() const;

  std::string GetText(int item, int maxLen) override;
  void FocusItem(int item) override;
  void HandleEvent(TEvent& event) override;
  std::size_t DataSize() const override { return 0; }
  void GetData(void*) override {}
  void SetData(const void*) override {}

 protected:
  const void* GetKey(std::string_view prefix) override;
  bool Matches(int item, std::string_view prefix) override;
  // Shows the warning for a directory that did not fit.
  virtual void TooManyFiles();

 private:
  TSearchRec key_{};
};

// The text of the info pane's second row for an entry (FormatStr directives of the pane).
dos::String255 FileInfoLine(const TSearchRec& rec);

}  // namespace tui
