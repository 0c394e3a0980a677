/*
 * Common ground of the menu views: it points to a menu tree and finds the item under a point, with
 * a given key or with a given letter. When a broadcast reports a changed command set, the disabled
 * flags stored in the tree are refreshed and the view redraws only if one of them changed.
 */
#include "tui/app/menu_view.h"

#include "tui/backend/keys.h"
#include "tui/core/draw_buffer.h"

namespace tui {

TMenuView::TMenuView(const TRect& bounds, TMenu* menu, TMenuView* parent)
    : TView(bounds), Menu(menu), ParentMenu(parent) {
  EventMask = static_cast<std::uint16_t>(EventMask | evBroadcast);
}

const TPalette& TMenuView::GetPalette() const {
  // normal, disabled, hot key, selected, selected disabled, selected hot key
  static const TPalette palette{2, 3, 4, 5, 6, 7};
  return palette;
}

std::uint16_t TMenuView::GetHelpCtx() {
  if (Current != nullptr && Current->HelpCtx != hcNoContext) return Current->HelpCtx;
  return HelpCtx;
}

void TMenuView::HandleEvent(TEvent& event) {
  if (event.what == evBroadcast && event.message.command == cmCommandSetChanged) {
    if (UpdateMenu(Menu)) DrawView();
  }
}

TMenuItem* TMenuView::ItemAt(TPoint local) const {
  if (Menu == nullptr) return nullptr;
  for (TMenuItem* p = Menu->Items.get(); p != nullptr; p = p->Next.get())
    if (!p->IsLine() && GetItemRect(p).Contains(local)) return p;
  return nullptr;
}

bool TMenuView::UpdateMenu(TMenu* menu) {
  if (menu == nullptr) return false;
  bool changed = false;
  for (TMenuItem* p = menu->Items.get(); p != nullptr; p = p->Next.get()) {
    if (p->IsLine()) continue;
    if (p->IsSubMenu()) {
      // The recursion runs even when changed is already true, since stopping early would leave old
      // flags in later sub-menus.
      if (UpdateMenu(p->SubMenu.get())) changed = true;
    } else if (p->Command != 0) {
      bool disabled = !CommandEnabled(p->Command);
      if (disabled != p->Disabled) {
        p->Disabled = disabled;
        changed = true;
      }
    }
  }
  return changed;
}

namespace {
// Searches depth first and returns the first match in list order. It does not look at Disabled, so
// the caller must be ready to get a disabled item.
TMenuItem* FindKey(TMenu* menu, std::uint16_t keyCode) {
  if (menu == nullptr || keyCode == 0) return nullptr;
  for (TMenuItem* p = menu->Items.get(); p != nullptr; p = p->Next.get()) {
    if (p->IsLine()) continue;
    if (p->IsSubMenu()) {
      if (TMenuItem* q = FindKey(p->SubMenu.get(), keyCode)) return q;
    } else if (p->KeyCode == keyCode) {
      return p;
    }
  }
  return nullptr;
}
}  // namespace

TMenuItem* TMenuView::FindItemByKey(std::uint16_t keyCode) const { return FindKey(Menu, keyCode); }

// Looks at this menu level alone, unlike FindItemByKey, and ignores case because both letters go
// through HotKeyUpper.
TMenuItem* TMenuView::FindItemByHotKey(char c) const {
  if (Menu == nullptr || c == 0) return nullptr;
  char want = HotKeyUpper(c);
  for (TMenuItem* p = Menu->Items.get(); p != nullptr; p = p->Next.get()) {
    // A disabled item leaves its letter to the next item that has it.
    if (p->IsLine() || p->Disabled) continue;
    char h = HotKey(p->Name);
    if (h != 0 && HotKeyUpper(h) == want) return p;
  }
  return nullptr;
}

}  // namespace tui
