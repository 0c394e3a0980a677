// Sorted collections; see collection.h for the family.
#pragma once

#include <vector>

#include "tui/core/heap.h"
#include "tui/data/collection.h"

namespace tui {

class TSortedCollection : public TCollection {
 public:
  TSortedCollection(int aLimit, int aDelta) : TCollection(aLimit, aDelta) {}

  // Binary search for a key: true when an equal item is there, index its position (or where
  // the key would go). Among equal items it finds the first.
  virtual bool Search(const void* key, int& index) const;
  int IndexOf(const void* item) const override;
  // Inserts at the item's place in key order; an equal key is refused unless Duplicates.
  bool Insert(void* item) override;

  bool Duplicates = false;

 protected:
  virtual const void* KeyOf(const void* item) const { return item; }
  // Negative, zero or positive as key1 is below, equal to or above key2.
  virtual int Compare(const void* key1, const void* key2) const = 0;
};

}  // namespace tui
