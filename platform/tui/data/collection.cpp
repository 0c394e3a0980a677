/*
 * Keeps an ordered list of untyped pointers with a limit on its count, and a sorted variant that
 * finds its places by binary search. Insertions of both end in AtInsert, where the limit is
 * checked and raised. The Delete methods only take pointers out of the list, while the Free
 * methods also hand the items to FreeItem.
 */
#include "tui/data/collection.h"

#include <algorithm>

#include "tui/data/sorted_collection.h"

namespace tui {

TCollection::TCollection(int aLimit, int aDelta)
    : limit_(std::clamp(aLimit, 0, MaxCollectionSize)), delta_(std::max(aDelta, 0)) {
  items_.reserve(static_cast<std::size_t>(limit_));
}

void* TCollection::At(int index) const {
  if (index < 0 || index >= GetCount()) return nullptr;
  return items_[static_cast<std::size_t>(index)];
}

int TCollection::IndexOf(const void* item) const {
  auto it = std::find(items_.begin(), items_.end(), item);
  return it == items_.end() ? -1 : static_cast<int>(it - items_.begin());
}

// An index equal to the count appends. With limit 10 and delta 5, the eleventh item raises the
// limit to 15.
bool TCollection::AtInsert(int index, void* item) {
  if (index < 0 || index > GetCount()) return false;
  if (GetCount() == limit_) {
    // A collection grows by its delta up to the platform's limit; one with delta 0 is fixed.
    if (delta_ == 0 || limit_ >= MaxCollectionSize) return false;
    limit_ = std::min(limit_ + delta_, MaxCollectionSize);
  }
  items_.insert(items_.begin() + index, item);
  return true;
}

bool TCollection::Insert(void* item) { return AtInsert(GetCount(), item); }

void TCollection::AtPut(int index, void* item) {
  if (index >= 0 && index < GetCount()) items_[static_cast<std::size_t>(index)] = item;
}

void TCollection::AtDelete(int index) {
  if (index >= 0 && index < GetCount()) items_.erase(items_.begin() + index);
}

// An item that is not in the list gives index -1, which AtDelete ignores.
void TCollection::Delete(void* item) { AtDelete(IndexOf(item)); }

void TCollection::DeleteAll() { items_.clear(); }

void TCollection::AtFree(int index) {
  void* item = At(index);
  if (index < 0 || index >= GetCount()) return;
  // The pointer leaves the list before the item is freed, so the list never holds a freed item.
  AtDelete(index);
  FreeItem(item);
}

void TCollection::Free(void* item) {
  int index = IndexOf(item);
  if (index >= 0) AtFree(index);
}

void TCollection::FreeAll() {
  std::vector<void*, HeapAllocator<void*>> items;
  // The list is emptied first, so a FreeItem that looks at the collection finds no items already
  // freed.
  items.swap(items_);
  for (void* item : items) FreeItem(item);
}

// When nothing matches, index is where the key would have to be inserted. In 1 3 3 5 with
// Duplicates, a search for 3 hits index 1, goes on to the left and ends with index 1.
bool TSortedCollection::Search(const void* key, int& index) const {
  // Binary search that lands on the first of several equal items.
  int low = 0;
  int high = GetCount() - 1;
  bool found = false;
  while (low <= high) {
    int mid = static_cast<int>(static_cast<unsigned>(low + high) >> 1);
    int c = Compare(KeyOf(At(mid)), key);
    if (c < 0) {
      low = mid + 1;
    } else {
      high = mid - 1;
      if (c == 0) {
        found = true;
        // Without duplicates the first hit is the only one: low passes high and the loop ends with
        // index at mid.
        if (!Duplicates) low = mid;
      }
    }
  }
  index = low;
  return found;
}

int TSortedCollection::IndexOf(const void* item) const {
  if (!item) return -1;
  int index;
  if (!Search(KeyOf(item), index)) return -1;
  // Equal keys may belong to other items: find this one among them.
  for (int i = index; i < GetCount() && Compare(KeyOf(At(i)), KeyOf(item)) == 0; ++i)
    if (At(i) == item) return i;
  return -1;
}

// False means either that the key is there already or that AtInsert found the collection full; the
// item then stays with the caller.
bool TSortedCollection::Insert(void* item) {
  int index;
  if (Search(KeyOf(item), index) && !Duplicates) return false;
  if (Duplicates) {
    // Equal keys keep their insertion order: the new one goes after them.
    while (index < GetCount() && Compare(KeyOf(At(index)), KeyOf(item)) == 0) ++index;
  }
  return AtInsert(index, item);
}

}  // namespace tui
