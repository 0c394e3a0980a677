// Collections: ordered lists of item pointers that own their items, up to the platform's
// limit of MaxCollectionSize items, and sorted collections that keep their items in key order.
//
// Ownership: an inserted item belongs to the collection until Delete/AtDelete hands it back;
// Free/AtFree/FreeAll and the destructor of a concrete collection release it through FreeItem.
// An insertion that fails (the collection is full, a sorted collection has an equal key and
// takes no duplicates, the index is outside) returns false and leaves the item with the caller.
// A concrete collection calls FreeAll in its own destructor: the base destructor cannot reach
// the derived FreeItem any more.
#pragma once

#include <vector>

#include "tui/core/heap.h"

namespace tui {

inline constexpr int MaxCollectionSize = 16380;

class TCollection {
 public:
  TCollection(int aLimit, int aDelta);
  TCollection(const TCollection&) = delete;
  TCollection& operator=(const TCollection&) = delete;
  virtual ~TCollection() = default;

  int GetCount() const { return static_cast<int>(items_.size()); }
  int GetLimit() const { return limit_; }
  // The item at an index, nullptr outside 0 .. count - 1.
  void* At(int index) const;
  virtual int IndexOf(const void* item) const;

  bool AtInsert(int index, void* item);
  virtual bool Insert(void* item);
  void AtPut(int index, void* item);  // replaces without freeing the old item

  void AtDelete(int index);  // takes out without freeing
  void Delete(void* item);
  void DeleteAll();
  void AtFree(int index);  // takes out and frees
  void Free(void* item);
  void FreeAll();

  template <class F>
  void* FirstThat(F test) const {
    for (void* item : items_)
      if (test(item)) return item;
    return nullptr;
  }
  template <class F>
  void ForEach(F action) const {
    for (void* item : items_) action(item);
  }

 protected:
  virtual void FreeItem(void* item) = 0;

 private:
  std::vector<void*, HeapAllocator<void*>> items_;  // counted by the heap account like the items
  int limit_;
  int delta_;
};

}  // namespace tui
