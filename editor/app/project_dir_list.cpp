#include "editor/app/project_dir_list.h"

#include <memory>
#include <vector>

#include "container/utility.h"
#include "dos/cp437.h"
#include "dos/dos_search.h"
#include "editor/app/editor_commands.h"
#include "list_double_click.h"
#include "tui/app/message_box.h"
#include "tui/core/group.h"
#include "tui/files/dos_path.h"

namespace editor {

using namespace dos::literals;

namespace {

// Adds one found entry; false when it does not fit. Two host names can give the same DOS
// name; the second is dropped without ending the reading.
bool Add(tui::TFileCollection& list, const dos::SearchRec& found) {
  tui::TSearchRec* rec = tui::NewSearchRec(found);
  if (rec == nullptr) return false;
  const int before = list.GetCount();
  if (list.Insert(rec)) return true;
  tui::FreeSearchRec(rec);
  return before < tui::MaxCollectionSize;
}

}  // namespace

tui::DirReadResult ReadProjectDirectory(std::string_view wildcard, tui::TFileCollection& list,
                                        dos::ListDetail detail) {
  const tui::PathStr path(wildcard);
  // Both lists from one reading of the folder: a large folder is read and looked at once.
  std::vector<dos::SearchRec> files, dirs;
  dos::ListFolder(path.view(), dos::kReadOnly | dos::kArchive, dos::kDirectory, &files, &dirs,
                  detail);
  for (const dos::SearchRec& found : files)
    if (!Add(list, found)) return tui::DirReadResult::TooMany;
  for (const dos::SearchRec& found : dirs) {
    if (found.Name.empty() || found.Name[0] == '.') continue;
    if (!Add(list, found)) return tui::DirReadResult::TooMany;
  }
  return tui::DirReadResult::Complete;
}

TProjectDirList::TProjectDirList(const tui::TRect& bounds, tui::TScrollBar* scrollBar)
    : tui::TFileList(bounds, scrollBar) {}

void TProjectDirList::TooManyFiles() {
  tui::MessageBox("Zu viele Dateien."_cp437, tui::mfWarning | tui::mfOKButton);
}

void TProjectDirList::ReadDirectory(std::string_view wildcard) {
  const tui::PathStr path = tui::FExpand(tui::PathStr(wildcard).view());
  auto list = std::make_unique<tui::TFileCollection>(5, 5);
  // The pane reads size and time of the entry it shows (TProjectInfoPane).
  if (ReadProjectDirectory(path.view(), *list, dos::ListDetail::kWhereNeeded) ==
      tui::DirReadResult::TooMany)
    TooManyFiles();
  NewList(std::move(list));
  if (Range > 0 && Owner != nullptr)
    tui::Message(Owner, tui::evBroadcast, tui::cmFileFocused, Files()->RecAt(0));
}

const void* TProjectDirList::GetKey(std::string_view prefix) {
  const dos::String255 upper = container::UpperCase(prefix);
  searchKey_ = tui::TSearchRec{};
  searchKey_.SetName(upper.view());
  // Files sort before directories, so the first entry at or after the key among the files
  // is the one a file match would be.
  int index = 0;
  if (tui::TFileCollection* files = Files()) {
    files->Search(&searchKey_, index);
    const tui::TSearchRec* at = index < files->GetCount() ? files->RecAt(index) : nullptr;
    if (at == nullptr || (at->Attr & dos::kDirectory) != 0 || !Matches(index, prefix))
      searchKey_.Attr = dos::kDirectory;
  }
  return &searchKey_;
}

void TProjectDirList::HandleEvent(tui::TEvent& event) {
  if (SendCommandOnDoubleClick(*this, event, cmAddFile)) return;
  // Not the file list's handling: that one would confirm the dialog on a double click.
  tui::TSortedListBox::HandleEvent(event);
}

}  // namespace editor
