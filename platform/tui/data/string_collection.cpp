/*
 * Makes and reads strings of up to 255 characters held on the heap as a length byte followed by
 * the characters, and orders a collection of them by byte value. NewStr gives nullptr for empty
 * text as well as for lack of memory, and StrView turns nullptr back into empty text.
 */
#include "tui/data/string_collection.h"

#include <algorithm>
#include <cstring>

#include "tui/core/heap.h"

namespace tui {

PString NewStr(std::string_view text) {
  std::size_t length = std::min<std::size_t>(text.size(), 255);
  if (length == 0) return nullptr;
  auto* block = static_cast<PString>(MemAlloc(length + 1));
  if (!block) return nullptr;
  block[0] = static_cast<std::uint8_t>(length);
  std::memcpy(block + 1, text.data(), length);
  return block;
}

void DisposeStr(PString s) { MemFree(s); }

std::string_view StrView(const std::uint8_t* s) {
  if (!s) return {};
  return std::string_view(reinterpret_cast<const char*>(s + 1), s[0]);
}

// Bytes count as unsigned, so characters from 128 up sort after ASCII. With an equal beginning the
// shorter comes first: "AB" before "ABC".
int CompareStrings(std::string_view a, std::string_view b) {
  std::size_t n = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < n; ++i) {
    int d = static_cast<unsigned char>(a[i]) - static_cast<unsigned char>(b[i]);
    if (d != 0) return d;
  }
  return static_cast<int>(a.size()) - static_cast<int>(b.size());
}

int TStringCollection::Compare(const void* key1, const void* key2) const {
  return CompareStrings(StrView(static_cast<const std::uint8_t*>(key1)),
                        StrView(static_cast<const std::uint8_t*>(key2)));
}

}  // namespace tui
