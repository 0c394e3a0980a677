// Directory entries of the file lists: the 22-byte search record and the sorted collection of
// them, and the reading of a directory into such a collection.
#pragma once

#include <cstdint>
#include <string_view>

#include "dos/dos_search.h"
#include "dos/short_string.h"
#include "tui/data/collection.h"
#include "tui/data/sorted_collection.h"

namespace tui {

// The part of a DOS search record from its attribute byte on: 22 bytes.
struct __attribute__((packed)) TSearchRec {
  std::uint8_t Attr;   // DOS attributes; dos::kDirectory marks a directory
  std::uint32_t Time;  // DOS-packed date (high word) and time (low word)
  std::int32_t Size;
  std::uint8_t Name[13];  // length byte and up to 12 characters: the 8.3 name

  std::string_view NameView() const {
    return std::string_view(reinterpret_cast<const char*>(Name + 1), Name[0] <= 12 ? Name[0] : 12);
  }
  void SetName(std::string_view name) {
    Name[0] = static_cast<std::uint8_t>(name.size() <= 12 ? name.size() : 12);
    for (std::size_t i = 0; i < 12; ++i)
      Name[1 + i] = i < Name[0] ? static_cast<std::uint8_t>(name[i]) : 0;
  }
};
static_assert(sizeof(TSearchRec) == 22, "the search record is 22 bytes");

// A record taken with the guarded allocation (nullptr when memory is short), filled from a
// DOS search result; FreeSearchRec gives it back.
TSearchRec* NewSearchRec(const dos::SearchRec& found);
void FreeSearchRec(TSearchRec* rec);

// Directories after every file and ".." after every other directory, otherwise byte-wise by
// name; an equal name counts as the same entry. It owns its records.
class TFileCollection : public TSortedCollection {
 public:
  TFileCollection(int aLimit, int aDelta) : TSortedCollection(aLimit, aDelta) {}
  ~TFileCollection() override { FreeAll(); }

  TSearchRec* RecAt(int index) const { return static_cast<TSearchRec*>(At(index)); }

 protected:
  int Compare(const void* key1, const void* key2) const override;
  void FreeItem(void* item) override { FreeSearchRec(static_cast<TSearchRec*>(item)); }
};

enum class DirReadResult {
  Complete,  // every entry is in the collection
  TooMany,   // memory ran short or the collection is full: the entries so far are in it
};

// Reads a directory for the file dialog: the files that match the wildcard (a full DOS path
// whose last component may hold wildcards) with the read-only and archive attributes, then
// every directory whose name does not begin with ".", then ".." unless the directory is a
// root. Stops at the first entry that does not fit.
DirReadResult ReadFileDirectory(std::string_view wildcard, TFileCollection& list);

}  // namespace tui
