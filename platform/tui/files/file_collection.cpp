#include "tui/files/file_collection.h"

#include <cstring>
#include <new>

#include "tui/core/heap.h"
#include "tui/data/string_collection.h"
#include "tui/files/dos_path.h"

namespace tui {

TSearchRec* NewSearchRec(const dos::SearchRec& found) {
  void* block = MemAlloc(sizeof(TSearchRec));
  if (!block) return nullptr;
  auto* rec = new (block) TSearchRec{};
  rec->Attr = found.Attr;
  rec->Time = found.Time;
  rec->Size = found.Size;
  rec->SetName(found.Name);
  return rec;
}

void FreeSearchRec(TSearchRec* rec) { MemFree(rec); }

int TFileCollection::Compare(const void* key1, const void* key2) const {
  const auto* a = static_cast<const TSearchRec*>(key1);
  const auto* b = static_cast<const TSearchRec*>(key2);
  std::string_view nameA = a->NameView();
  std::string_view nameB = b->NameView();
  if (nameA == nameB) return 0;
  // The way up comes last, after the other directories.
  if (nameA == "..") return 1;
  if (nameB == "..") return -1;
  bool dirA = (a->Attr & dos::kDirectory) != 0;
  bool dirB = (b->Attr & dos::kDirectory) != 0;
  if (dirA != dirB) return dirA ? 1 : -1;
  return CompareStrings(nameA, nameB);
}

namespace {

// Adds one found entry; false when it does not fit (no memory, the collection is full).
bool Add(TFileCollection& list, const dos::SearchRec& found) {
  TSearchRec* rec = NewSearchRec(found);
  if (!rec) return false;
  int before = list.GetCount();
  if (list.Insert(rec)) return true;
  FreeSearchRec(rec);
  // A name that is there already is no reason to stop; only a full collection is.
  return list.GetCount() == before && list.GetCount() < MaxCollectionSize;
}

}  // namespace

DirReadResult ReadFileDirectory(std::string_view wildcard, TFileCollection& list) {
  PathStr path(wildcard);
  DirStr dir;
  NameStr name;
  ExtStr ext;
  FSplit(path.view(), dir, name, ext);

  dos::SearchRec found;
  int code = dos::FindFirst(path.view(), dos::kReadOnly | dos::kArchive, found);
  while (code == 0) {
    if ((found.Attr & dos::kDirectory) == 0 && !Add(list, found)) return DirReadResult::TooMany;
    code = dos::FindNext(found);
  }

  PathStr all(dir.view());
  all += "*.*";
  dos::SearchRec sub;
  code = dos::FindFirst(all.view(), dos::kDirectory, sub);
  while (code == 0) {
    if ((sub.Attr & dos::kDirectory) != 0 && !sub.Name.empty() && sub.Name[0] != '.' &&
        !Add(list, sub))
      return DirReadResult::TooMany;
    code = dos::FindNext(sub);
  }

  // The parent: a directory part longer than "C:\" is below a root.
  if (dir.size() > 3) {
    dos::SearchRec parent;
    parent.Attr = dos::kDirectory;
    // The parent's own entry gives its time; below the root there is none to find.
    std::string_view d = dir.view().substr(0, dir.size() - 1);
    dos::SearchRec self;
    std::size_t cut = d.rfind('\\');
    if (cut != std::string_view::npos && cut > 2) {
      if (dos::FindFirst(d.substr(0, cut), dos::kDirectory | dos::kHidden | dos::kSysFile, self) ==
          0)
        parent.Time = self.Time;
    }
    parent.Name = "..";
    if (!Add(list, parent)) return DirReadResult::TooMany;
  }
  return DirReadResult::Complete;
}

}  // namespace tui
