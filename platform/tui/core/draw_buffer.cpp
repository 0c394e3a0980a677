/*
 * Composes one line of character cells in memory for a view to write out. The writing routines
 * clip to cells 0 to kMaxWidth - 1, so a caller may start left of the line or run past its end.
 * CStrLen, HotKey and MoveCStr read a tilde as a mark that takes no cell, while MoveStr and
 * MoveBuf copy it as text.
 */
#include "tui/core/draw_buffer.h"

#include <algorithm>

namespace tui {

int CStrLen(std::string_view text) {
  return static_cast<int>(text.size() -
                          static_cast<std::size_t>(std::count(text.begin(), text.end(), '~')));
}

// "~F~ile" gives 'F', with its case kept. Without a tilde, or with nothing between or after, the
// result is 0.
char HotKey(std::string_view text) {
  auto p = text.find('~');
  if (p == std::string_view::npos || p + 1 >= text.size() || text[p + 1] == '~') return 0;
  return text[p + 1];
}

// A zero character or attribute leaves that half of the cell unchanged. Cells clipped on the left
// still count: indent -2 and count 5 fill cells 0 to 2.
void TDrawBuffer::MoveChar(int indent, char c, std::uint8_t attr, int count) {
  for (int i = std::max(indent, 0); i < indent + count && i < kMaxWidth; ++i) {
    if (c != 0) cells_[static_cast<std::size_t>(i)].ch = static_cast<std::uint8_t>(c);
    if (attr != 0) cells_[static_cast<std::size_t>(i)].attr = attr;
  }
}

int TDrawBuffer::MoveStr(int indent, std::string_view text, std::uint8_t attr) {
  int n = 0;
  for (char c : text) {
    int i = indent + n;
    if (i >= kMaxWidth) break;
    if (i >= 0) {
      cells_[static_cast<std::size_t>(i)].ch = static_cast<std::uint8_t>(c);
      if (attr != 0) cells_[static_cast<std::size_t>(i)].attr = attr;
    }
    ++n;
  }
  // Includes characters clipped on the left, but not those beyond the right edge.
  return n;
}

int TDrawBuffer::MoveCStr(int indent, std::string_view text, TAttrPair attrs) {
  bool high = false;
  int n = 0;
  for (char c : text) {
    if (c == '~') {
      high = !high;
      continue;
    }
    int i = indent + n;
    if (i >= kMaxWidth) break;
    if (i >= 0) {
      auto& cell = cells_[static_cast<std::size_t>(i)];
      cell.ch = static_cast<std::uint8_t>(c);
      // Unlike in MoveStr, a zero attribute is stored.
      cell.attr = static_cast<std::uint8_t>(high ? attrs >> 8 : attrs & 0xFF);
    }
    ++n;
  }
  return n;
}

void TDrawBuffer::MoveBuf(int indent, std::string_view text, std::uint8_t attr, int count) {
  for (int k = 0; k < count; ++k) {
    int i = indent + k;
    if (i >= kMaxWidth) break;
    if (i < 0) continue;
    auto& cell = cells_[static_cast<std::size_t>(i)];
    cell.ch = static_cast<std::uint8_t>(
        static_cast<std::size_t>(k) < text.size() ? text[static_cast<std::size_t>(k)] : ' ');
    if (attr != 0) cell.attr = attr;
  }
}

void TDrawBuffer::PutAttribute(int indent, std::uint8_t attr) {
  if (indent >= 0 && indent < kMaxWidth) cells_[static_cast<std::size_t>(indent)].attr = attr;
}

void TDrawBuffer::PutChar(int indent, char c) {
  if (indent >= 0 && indent < kMaxWidth)
    cells_[static_cast<std::size_t>(indent)].ch = static_cast<std::uint8_t>(c);
}

}  // namespace tui
