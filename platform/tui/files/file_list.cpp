/*
 * Fills a list box with the files and directories that match a wildcard and shows details of the
 * focused entry in a separate pane. The two views are linked only through the owner: the list
 * sends cmFileFocused with a pointer to a search record, and the pane copies that record and
 * redraws. Reading a directory replaces the whole collection and then announces its first entry,
 * so the pane does not keep details from the previous directory.
 */
#include "tui/files/file_list.h"

#include <algorithm>
#include <cstring>

#include "tui/app/message_box.h"
#include "tui/core/group.h"
#include "tui/data/format_str.h"
#include "tui/files/dos_path.h"
#include "tui/files/file_dialog.h"
#include "tui/files/file_info_pane.h"

namespace tui {
namespace {

constexpr const char* kMonths[13] = {"   ", "Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                     "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

}  // namespace

TFileList::TFileList(const TRect& bounds, TScrollBar* scrollBar)
    : TSortedListBox(bounds, 2, scrollBar) {}

TFileCollection* TFileList::Files() const { return static_cast<TFileCollection*>(List()); }

void TFileList::TooManyFiles() { MessageBox("Too many files.", mfWarning | mfOKButton); }

// When the read stops early, the message comes first and the entries collected up to that point
// are still installed as the new list.
void TFileList::ReadDirectory(std::string_view wildcard) {
  PathStr path = FExpand(wildcard);
  auto list = std::make_unique<TFileCollection>(5, 5);
  DirReadResult result = ReadFileDirectory(path.view(), *list);
  if (result == DirReadResult::TooMany) TooManyFiles();
  NewList(std::move(list));
  if (Range > 0)
    Message(Owner, evBroadcast, cmFileFocused, Files()->RecAt(0));
  else {
    // An empty directory: the pane shows an empty entry.
    static TSearchRec none{};
    // The record has an empty name, which makes the pane leave its detail row blank.
    Message(Owner, evBroadcast, cmFileFocused, &none);
  }
}

std::string TFileList::GetText(int item, int maxLen) {
  TFileCollection* files = Files();
  if (!files || !files->RecAt(item)) return {};
  const TSearchRec* rec = files->RecAt(item);
  std::string text(rec->NameView());
  if (rec->Attr & dos::kDirectory) text += '\\';
  return text.substr(0, static_cast<std::size_t>(std::max(0, maxLen)));
}

void TFileList::FocusItem(int item) {
  TSortedListBox::FocusItem(item);
  if (Files() && Files()->RecAt(item))
    Message(Owner, evBroadcast, cmFileFocused, Files()->RecAt(item));
}

// Builds a search key that Compare can order against the entries. Directories sort after files, so
// holding Shift sets the directory attribute and moves the search into that part of the list. The
// result points to key_, which the next call overwrites.
const void* TFileList::GetKey(std::string_view prefix) {
  const std::string upper = dos::AsciiUpperCase(prefix);
  key_ = TSearchRec{};
  key_.SetName(upper);
  key_.Attr = (ShiftState & kbShift) ? dos::kDirectory : 0;
  return &key_;
}

// Ignores ASCII case; an empty prefix matches any existing item.
bool TFileList::Matches(int item, std::string_view prefix) {
  if (!Files() || !Files()->RecAt(item)) return false;
  std::string_view name = Files()->RecAt(item)->NameView();
  if (name.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i)
    if (dos::AsciiUpper(name[i]) != dos::AsciiUpper(prefix[i])) return false;
  return true;
}

void TFileList::HandleEvent(TEvent& event) {
  if (event.what == evMouseDown && event.mouse.doubleClick) {
    int item = ItemAt(MakeLocal(event.mouse.where));
    if (item >= 0) {
      FocusItemNum(item);
      DrawView();
      TEvent command;
      command.what = evCommand;
      command.message.command = cmOK;
      command.message.infoPtr = this;
      PutEvent(command);
    }
    // A double click is consumed even when it hits no item; only a hit queues cmOK.
    ClearEvent(event);
    return;
  }
  TSortedListBox::HandleEvent(event);
}

// --- TFileInfoPane ---

dos::String255 FileInfoLine(const TSearchRec& rec) {
  dos::DateTime t = dos::UnpackTime(rec.Time);
  const char* month = (t.Month >= 1 && t.Month <= 12) ? kMonths[t.Month] : kMonths[0];
  // Twelve-hour clock: hour 0 gives 12 with 'a', 12 gives 12 with 'p', and 15 gives 3 with 'p'.
  int hour = t.Hour % 12 == 0 ? 12 : t.Hour % 12;
  char ampm = t.Hour >= 12 ? 'p' : 'a';
  std::string_view name = rec.NameView();
  // "Directory" takes the nine columns of the size, so the dates line up in both kinds of line.
  if (rec.Attr & dos::kDirectory)
    return FormatStr(" %-12s %-9s %3s %2d, %4d  %2d:%02d%cm",
                     {name, "Directory", month, static_cast<int>(t.Day), static_cast<int>(t.Year),
                      hour, static_cast<int>(t.Min), ampm});
  return FormatStr(" %-12s %-9d %3s %2d, %4d  %2d:%02d%cm",
                   {name, static_cast<long>(rec.Size), month, static_cast<int>(t.Day),
                    static_cast<int>(t.Year), hour, static_cast<int>(t.Min), ampm});
}

TFileInfoPane::TFileInfoPane(const TRect& bounds) : TView(bounds) { EventMask |= evBroadcast; }

const TPalette& TFileInfoPane::GetPalette() const {
  static const TPalette palette{30};
  return palette;
}

void TFileInfoPane::Draw() {
  std::uint8_t color = static_cast<std::uint8_t>(GetColor(1));
  TDrawBuffer b;
  b.MoveChar(0, ' ', color, Size.x);
  if (auto* dialog = dynamic_cast<TFileDialog*>(Owner)) {
    PathStr path(dialog->Directory.view());
    path += dialog->WildCard.view();
    // The text starts at column 1, leaving Size.x - 1 columns for it.
    b.MoveStr(1, path.view().substr(0, static_cast<std::size_t>(std::max(0, Size.x - 1))), color);
  }
  WriteLine(0, 0, Size.x, 1, b);
  if (Size.y < 2) return;
  b.MoveChar(0, ' ', color, Size.x);
  if (FileBlock.Name[0] != 0) {
    dos::String255 line = FileInfoLine(FileBlock);
    b.MoveStr(0, line.view().substr(0, static_cast<std::size_t>(Size.x)), color);
  }
  WriteLine(0, 1, Size.x, 1, b);
  b.MoveChar(0, ' ', color, Size.x);
  if (Size.y > 2) WriteLine(0, 2, Size.x, Size.y - 2, b);
}

void TFileInfoPane::HandleEvent(TEvent& event) {
  TView::HandleEvent(event);
  if (event.what == evBroadcast && event.message.command == cmFileFocused &&
      event.message.infoPtr) {
    // Copying keeps the pane independent of the list's records, which a later directory read
    // replaces. The sender must pass a complete TSearchRec, as sizeof FileBlock bytes are read.
    std::memcpy(&FileBlock, event.message.infoPtr, sizeof FileBlock);
    DrawView();
  }
}

}  // namespace tui
