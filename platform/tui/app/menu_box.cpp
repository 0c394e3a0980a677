#include "tui/app/menu_box.h"

#include <algorithm>

#include "tui/app/menu_bar.h"
#include "tui/app/menu_view.h"
#include "tui/core/draw_buffer.h"
#include "tui/core/group.h"

namespace tui {
namespace {

struct BoxSize {
  int width;
  int height;
};

// A box is as wide as its longest entry needs: a blank and the frame on each side, a blank
// before and after the name; a key text adds two blanks and the text, a sub-menu three columns
// for its mark. The outer blank columns keep the frame off the desktop.
BoxSize MeasureBox(const TMenu* menu) {
  int width = 10, rows = 0;
  if (menu != nullptr) {
    for (const TMenuItem* p = menu->Items.get(); p != nullptr; p = p->Next.get()) {
      ++rows;
      if (p->IsLine()) continue;
      int w = CStrLen(p->Name) + 6;
      if (p->IsSubMenu())
        w += 3;
      else if (!p->Param.empty())
        w += CStrLen(p->Param) + 2;
      width = std::max(width, w);
    }
  }
  return {width, rows + 2};
}

}  // namespace

TRect TMenuBox::BoundsFor(const TRect& anchor, const TMenu* menu, TPoint screen, bool below) {
  BoxSize s = MeasureBox(menu);
  int x, y;
  if (below) {
    // Below a title of the bar, one column to its left, so the frame lines up with the title.
    x = anchor.a.x - 1;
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
  TPoint screen =
      parent != nullptr && parent->Owner != nullptr ? parent->Owner->Size : TPoint(80, 25);
  SetBounds(BoundsFor(anchor, menu, screen, dynamic_cast<TMenuBar*>(parent) != nullptr));
  State = static_cast<std::uint16_t>(State | sfShadow);
  // A box opens on its first item (or the menu's default), enabled or not: the user sees
  // its hint even before it can be chosen.
  if (menu != nullptr) {
    TMenuItem* start = menu->Default != nullptr ? menu->Default : menu->Items.get();
    for (TMenuItem* p = start; p != nullptr; p = p->Next.get())
      if (!p->IsLine()) {
        Current = p;
        break;
      }
    if (Current == nullptr)
      for (TMenuItem* p = menu->Items.get(); p != nullptr && p != start; p = p->Next.get())
        if (!p->IsLine()) {
          Current = p;
          break;
        }
  }
}

TRect TMenuBox::GetItemRect(const TMenuItem* item) const {
  int row = 1;
  for (const TMenuItem* p = Menu != nullptr ? Menu->Items.get() : nullptr; p != nullptr;
       p = p->Next.get(), ++row)
    if (p == item) return TRect(2, row, Size.x - 2, row + 1);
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
  // Columns 0 and w - 1 stay blank; the frame is drawn in columns 1 and w - 2.
  auto border = [&](char l, char m, char r) {
    b.MoveChar(0, ' ', frame, w);
    b.MoveChar(1, m, frame, w - 2);
    b.PutChar(1, l);
    b.PutChar(w - 2, r);
  };
  border(static_cast<char>(0xDA), static_cast<char>(0xC4), static_cast<char>(0xBF));
  WriteLine(0, 0, w, 1, b);
  int y = 1;
  for (TMenuItem* p = Menu != nullptr ? Menu->Items.get() : nullptr; p != nullptr;
       p = p->Next.get(), ++y) {
    if (p->IsLine()) {
      border(static_cast<char>(0xC3), static_cast<char>(0xC4), static_cast<char>(0xB4));
    } else {
      bool sel = p == Current;
      TAttrPair c = p->Disabled ? (sel ? selectedDisabled : disabled) : (sel ? selected : normal);
      auto color = static_cast<std::uint8_t>(c & 0xFF);
      b.MoveChar(0, ' ', frame, w);
      b.PutChar(1, static_cast<char>(0xB3));
      b.PutChar(w - 2, static_cast<char>(0xB3));
      b.MoveChar(2, ' ', color, w - 4);
      b.MoveCStr(3, p->Name, c);
      if (p->IsSubMenu()) {
        b.MoveChar(w - 4, static_cast<char>(0x10), color, 1);
      } else if (!p->Param.empty()) {
        b.MoveCStr(w - 3 - CStrLen(p->Param), p->Param,
                   static_cast<TAttrPair>(color | (color << 8)));
      }
      if (ShowMarkers && sel) {
        b.PutChar(2, static_cast<char>(0x10));
        b.PutChar(w - 3, static_cast<char>(0x11));
      }
    }
    WriteLine(0, y, w, 1, b);
  }
  border(static_cast<char>(0xC0), static_cast<char>(0xC4), static_cast<char>(0xD9));
  WriteLine(0, y, w, 1, b);
}

}  // namespace tui
