// Heap strings and the sorted collection of them.
#pragma once

#include <cstdint>
#include <string_view>

#include "tui/data/collection.h"
#include "tui/data/sorted_collection.h"

namespace tui {

// A heap string: one block of a length byte and that many code page 437 bytes, taken with the
// guarded allocation of the heap account (tui/heap.h).
using PString = std::uint8_t*;

// A heap copy of a text (cut to 255 bytes). Nothing (nullptr) for an empty text, as an empty
// heap string is no string, and when the memory reserve would no longer be intact.
PString NewStr(std::string_view text);
void DisposeStr(PString s);                       // nullptr is ignored
std::string_view StrView(const std::uint8_t* s);  // empty for nullptr

// Compares code page 437 texts byte by byte, unsigned, over the shorter length; when one is
// the beginning of the other, the shorter is smaller. Upper and lower case differ.
int CompareStrings(std::string_view a, std::string_view b);

// Sorted heap strings without duplicates. It owns its strings: Free and the destructor dispose
// them; Delete hands one back to the caller.
class TStringCollection : public TSortedCollection {
 public:
  TStringCollection(int aLimit, int aDelta) : TSortedCollection(aLimit, aDelta) {}
  ~TStringCollection() override { FreeAll(); }

  PString StrAt(int index) const { return static_cast<PString>(At(index)); }

 protected:
  int Compare(const void* key1, const void* key2) const override;
  void FreeItem(void* item) override { DisposeStr(static_cast<PString>(item)); }
};

}  // namespace tui
