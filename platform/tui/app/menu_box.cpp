#include "tui/app/menu_view.h"
#include "tui/app/menu_bar.h"
#include "tui/app/menu_box.h"

#include <algorithm>

#include "tui/core/draw_buffer.h"
#include "tui/core/group.h"

namespace tui {
namespace {

struct BoxSize {
  int width;
  int height;
};

// A box: frame, then per item a blank, the name, at least two blanks, the key text or the
// sub-menu mark, a blank, frame.
BoxSize MeasureBox(const TMenu* menu) {
  int names = 0, params = 0, rows = 0;
  bool sub = false;
  if (menu != nullptr) {
    for (const TMenuItem* p = menu->Items.get(); p != nullptr; p = p->Next.get()) {
      ++rows;
      if (p->IsLine()) continue;
      names = std::max(names, CStrLen(p->Name));
      if (p->IsSubMenu()) sub = true;
      else if (!p->Param.empty()) params = std::max(params, CStrLen(p->Param));
    }
  }
  int right = std::max(params, sub ? 1 : 0);
  int content = names + (right > 0 ? right + 2 : 0);
  return {std::max(content + 4, 8), rows + 2};
}

}  // namespace

TRect TMenuBox::BoundsFor(const TRect& anchor, const TMenu* menu, TPoint screen, bool below) {
  BoxSize s = MeasureBox(menu);
  int x, y;
  if (below) {
    // Below a title of the bar.
    x = anchor.a.x;
    y = anchor.b.y;
  } else {
    // Beside the item that opens it, first item on the item's row.
    x = anchor.b.x;
    y = anchor.a.y - 1;
    if (x + s.width > screen.x) x = anchor.a.x - s.width;
  }
  x = std::clamp(x, 0, std::max(0, screen.x - s.width));
  y = std::clamp(y, 0, std::max(0, screen.y - s.height));
  return TRect(x, y, x + s.width, y + s.height);
}

TMenuBox::TMenuBox(const TRect& anchor, TMenu* menu, TMenuView* parent)
    : TMenuView(TRect(0, 0, 0, 0), menu, parent) {
  TPoint screen = parent != nullptr && parent->Owner != nullptr ? parent->Owner->Size : TPoint(80, 25);
  SetBounds(BoundsFor(anchor, menu, screen, dynamic_cast<TMenuBar*>(parent) != nullptr));
  State = static_cast<std::uint16_t>(State | sfShadow);
  // The first item that can be chosen is highlighted.
  if (menu != nullptr) {
    TMenuItem* start = menu->Default != nullptr ? menu->Default : menu->Items.get();
    for (TMenuItem* p = start; p != nullptr; p = p->Next.get())
      if (!p->IsLine() && !p->Disabled) { Current = p; break; }
    if (Current == nullptr)
      for (TMenuItem* p = menu->Items.get(); p != nullptr && p != start; p = p->Next.get())
        if (!p->IsLine() && !p->Disabled) { Current = p; break; }
  }
}

TRect TMenuBox::GetItemRect(const TMenuItem* item) const {
  int row = 1;
  for (const TMenuItem* p = Menu != nullptr ? Menu->Items.get() : nullptr; p != nullptr; p = p->Next.get(), ++row)
    if (p == item) return TRect(1, row, Size.x - 1, row + 1);
  return TRect(0, 0, 0, 0);
}

void TMenuBox::Draw() {
  TAttrPair normal = GetColor(0x0301);
  TAttrPair disabled = GetColor(0x0202);
  TAttrPair selected = GetColor(0x0604);
  TAttrPair selectedDisabled = GetColor(0x0505);
  auto frame = static_cast<std::uint8_t>(normal & 0xFF);
  int w = Size.x;
  TDrawBuffer b;
  auto border = [&](char l, char m, char r) {
    b.MoveChar(0, m, frame, w);
    b.PutChar(0, l);
    b.PutChar(w - 1, r);
  };
  border(static_cast<char>(0xDA), static_cast<char>(0xC4), static_cast<char>(0xBF));
  WriteLine(0, 0, w, 1, b);
  int y = 1;
  for (TMenuItem* p = Menu != nullptr ? Menu->Items.get() : nullptr; p != nullptr; p = p->Next.get(), ++y) {
    if (p->IsLine()) {
      border(static_cast<char>(0xC3), static_cast<char>(0xC4), static_cast<char>(0xB4));
    } else {
      bool sel = p == Current;
      TAttrPair c = p->Disabled ? (sel ? selectedDisabled : disabled) : (sel ? selected : normal);
      b.MoveChar(0, ' ', frame, w);
      b.PutChar(0, static_cast<char>(0xB3));
      b.PutChar(w - 1, static_cast<char>(0xB3));
      b.MoveChar(1, ' ', static_cast<std::uint8_t>(c & 0xFF), w - 2);
      b.MoveCStr(2, p->Name, c);
      if (p->IsSubMenu()) {
        b.MoveChar(w - 3, static_cast<char>(0x10), static_cast<std::uint8_t>(c & 0xFF), 1);
      } else if (!p->Param.empty()) {
        b.MoveCStr(w - 2 - CStrLen(p->Param), p->Param, static_cast<TAttrPair>((c & 0xFF) | ((c & 0xFF) << 8)));
      }
      if (ShowMarkers && sel) {
        b.PutChar(1, static_cast<char>(0x10));
        b.PutChar(w - 2, static_cast<char>(0x11));
      }
    }
    WriteLine(0, y, w, 1, b);
  }
  border(static_cast<char>(0xC0), static_cast<char>(0xC4), static_cast<char>(0xD9));
  WriteLine(0, y, w, 1, b);
}

}  // namespace tui
