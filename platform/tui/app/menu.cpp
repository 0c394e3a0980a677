/*
 * Builds menus as linked lists in which each item owns the next one and, if it has one, its
 * submenu. The calls nest: the rest of a list is passed as the last argument, so a menu is written
 * in reading order and freed as a whole with its TMenu.
 */
#include "tui/app/menu.h"

namespace tui {

// Default points into the list that Items owns, and is null for an empty list.
TMenu::TMenu(std::unique_ptr<TMenuItem> items) : Items(std::move(items)) { Default = Items.get(); }

std::unique_ptr<TMenuItem> NewItem(std::string_view name, std::string_view param,
                                   std::uint16_t keyCode, std::uint16_t command,
                                   std::uint16_t helpCtx, std::unique_ptr<TMenuItem> next) {
  auto item = std::make_unique<TMenuItem>();
  item->Name = std::string(name);
  item->Param = std::string(param);
  item->KeyCode = keyCode;
  item->Command = command;
  item->HelpCtx = helpCtx;
  item->Next = std::move(next);
  return item;
}

std::unique_ptr<TMenuItem> NewLine(std::unique_ptr<TMenuItem> next) {
  auto item = std::make_unique<TMenuItem>();
  item->Next = std::move(next);
  return item;
}

std::unique_ptr<TMenuItem> NewSubMenu(std::string_view name, std::uint16_t helpCtx,
                                      std::unique_ptr<TMenu> menu,
                                      std::unique_ptr<TMenuItem> next) {
  auto item = std::make_unique<TMenuItem>();
  item->Name = std::string(name);
  item->HelpCtx = helpCtx;
  // A missing menu becomes an empty one, so an item made here has a submenu even when there is
  // nothing to show.
  item->SubMenu = menu ? std::move(menu) : std::make_unique<TMenu>();
  item->Next = std::move(next);
  return item;
}

std::unique_ptr<TMenuItem> NewSubMenu(std::string_view name, std::uint16_t helpCtx,
                                      std::unique_ptr<TMenuItem> items,
                                      std::unique_ptr<TMenuItem> next) {
  return NewSubMenu(name, helpCtx, std::make_unique<TMenu>(std::move(items)), std::move(next));
}

// Searches this one level, without entering submenus, and compares the whole name as stored. The
// first match wins; the menu still owns the item returned.
TMenuItem* FindMenuItem(TMenu* menu, std::string_view name) {
  if (menu == nullptr) return nullptr;
  for (TMenuItem* p = menu->Items.get(); p != nullptr; p = p->Next.get())
    if (!p->IsLine() && p->Name == name) return p;
  return nullptr;
}

}  // namespace tui
