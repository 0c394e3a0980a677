// Menu data: items, separators and sub-menus, built like
//   std::make_unique<TMenu>(
//     NewSubMenu("~F~ile", hcNoContext,
//       NewItem("~O~pen", "F3", kbF3, cmOpen, hcOpen,
//       NewLine(
//       NewItem("E~x~it", "Alt+X", kbAltX, cmQuit, hcExit))),
//     NewSubMenu("~H~elp", ...)))
// Texts are code page 437 with the hot key between tildes. An item with a key code answers that
// key while no menu is open; a disabled item (its command disabled) is greyed and cannot be chosen.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace tui {

struct TMenu;

struct TMenuItem {
  std::unique_ptr<TMenuItem> Next;
  std::string Name;           // empty for a separator line
  std::uint16_t Command = 0;  // 0 for a sub-menu or a line
  bool Disabled = false;      // follows the command set
  std::uint16_t KeyCode = 0;
  std::uint16_t HelpCtx = 0;
  std::string Param;               // the key text shown at the right
  std::unique_ptr<TMenu> SubMenu;  // for a sub-menu

  bool IsLine() const { return Name.empty(); }
  bool IsSubMenu() const { return SubMenu != nullptr; }
};

struct TMenu {
  TMenu() = default;
  explicit TMenu(std::unique_ptr<TMenuItem> items);
  std::unique_ptr<TMenuItem> Items;
  TMenuItem* Default = nullptr;  // the item highlighted first (the first one by default)
};

std::unique_ptr<TMenuItem> NewItem(std::string_view name, std::string_view param,
                                   std::uint16_t keyCode, std::uint16_t command,
                                   std::uint16_t helpCtx,
                                   std::unique_ptr<TMenuItem> next = nullptr);
std::unique_ptr<TMenuItem> NewLine(std::unique_ptr<TMenuItem> next = nullptr);
std::unique_ptr<TMenuItem> NewSubMenu(std::string_view name, std::uint16_t helpCtx,
                                      std::unique_ptr<TMenu> menu,
                                      std::unique_ptr<TMenuItem> next = nullptr);
std::unique_ptr<TMenuItem> NewSubMenu(std::string_view name, std::uint16_t helpCtx,
                                      std::unique_ptr<TMenuItem> items,
                                      std::unique_ptr<TMenuItem> next = nullptr);

// Finds an item by its exact text among the items of a menu (not descending), or nullptr.
TMenuItem* FindMenuItem(TMenu* menu, std::string_view name);

}  // namespace tui
