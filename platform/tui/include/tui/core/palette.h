// Palettes. A view's palette maps its own colour indices (1-based) to indices of its owner's
// palette; the chain ends at the application's palette, whose entries are attributes: the
// text-mode attribute byte, foreground in bits 0-3 (8-15 bright), background in bits 4-6,
// bit 7 blink. A view with an empty palette passes indices through unchanged.
//
// The standard application palette has 127 entries (an application may return a longer one):
//
//   1        desktop background
//   2 - 7    menus and status line: 2 normal text, 3 disabled, 4 hot key, 5 selected,
//            6 selected disabled, 7 selected hot key
//   8 - 15   blue window      (8 window entries each, see below)
//   16 - 23  cyan window
//   24 - 31  grey window
//   32 - 63  grey dialog      (32 dialog entries each, see below)
//   64 - 95  blue dialog
//   96 - 127 cyan dialog
//
// Window entries (TWindow palette index -> meaning):
//   1 frame passive, 2 frame active, 3 frame icons, 4 scroll bar page, 5 scroll bar arrows
//   and thumb, 6 scroller normal text, 7 scroller selected text, 8 reserved.
//
// Dialog entries (TDialog palette index -> meaning; grey dialog = application entry 31 + index):
//   1 frame passive          2 frame active           3 frame icons
//   4 scroll bar page        5 scroll bar arrows      6 static text
//   7 label normal           8 label highlighted      9 label hot key
//  10 button normal         11 button default        12 button selected (focused)
//  13 button disabled       14 button hot key        15 button shadow
//  16 cluster normal        17 cluster selected      18 cluster hot key
//  19 input line normal     20 input line selected   21 input line arrows
//  22 history arrow         23 history sides         24 history window scroll bar page
//  25 history window scroll bar arrows               26 list viewer normal
//  27 list viewer focused   28 list viewer selected  29 list viewer divider
//  30 info pane             31 cluster disabled      32 reserved
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string_view>
#include <vector>

namespace tui {

// Palette modes of the application (TProgram::AppPalette).
inline constexpr int apColor = 0;
inline constexpr int apBlackWhite = 1;
inline constexpr int apMonochrome = 2;

// The attribute a view gets for an index its palette chain cannot map.
inline constexpr std::uint8_t kErrorAttr = 0xCF;

class TPalette {
 public:
  TPalette() = default;
  TPalette(std::initializer_list<std::uint8_t> entries) : entries_(entries) {}
  explicit TPalette(std::vector<std::uint8_t> entries) : entries_(std::move(entries)) {}

  std::size_t Size() const { return entries_.size(); }
  bool Empty() const { return entries_.empty(); }
  // Entry by 1-based index; 0 for an index outside the palette.
  std::uint8_t operator[](std::size_t index) const {
    return index >= 1 && index <= entries_.size() ? entries_[index - 1] : 0;
  }
  const std::vector<std::uint8_t>& Entries() const { return entries_; }
  // This palette followed by more entries (an application extends the standard one).
  TPalette Extended(std::initializer_list<std::uint8_t> more) const {
    TPalette p = *this;
    p.entries_.insert(p.entries_.end(), more.begin(), more.end());
    return p;
  }

 private:
  std::vector<std::uint8_t> entries_;
};

// The 127-entry standard application palette of a mode (apColor, apBlackWhite, apMonochrome).
const TPalette& StandardAppPalette(int mode);

// Entry numbers of the application palette blocks.
inline constexpr int kAppBlueWindow = 8;
inline constexpr int kAppCyanWindow = 16;
inline constexpr int kAppGrayWindow = 24;
inline constexpr int kAppGrayDialog = 32;
inline constexpr int kAppBlueDialog = 64;
inline constexpr int kAppCyanDialog = 96;

}  // namespace tui
