// Menu views: the menu bar over the top row and the pull-down boxes it opens.
//
// F10 (cmMenu from the status line) activates the bar with the first title highlighted; Alt+hot
// key or a click on a title opens that title's box at once. Left/Right move between titles
// (keeping a box open when one was), Down/Enter open a box, Up/Down/Home/End move inside it
// skipping lines only, a hot letter (of an enabled item) or Enter chooses, Esc closes one level. A
// disabled item can be highlighted, shows its hint and is drawn in the selected-disabled colour;
// choosing it does nothing and leaves the menu open. The mouse works by clicking or by dragging
// with the button held; a click outside closes. While the bar runs, the highlighted item's help
// context is the program's current one (GetHelpCtx), so the status line shows its definition and
// hint. With no menu open, item keys (F9, Alt+X ...) are answered in the post-process phase. The
// chosen command is put into the event queue.
#pragma once

#include <memory>
#include <vector>

#include "tui/app/menu.h"
#include "tui/core/view.h"

namespace tui {

class TMenuBox;

class TMenuView : public TView {
 public:
  TMenuView(const TRect& bounds, TMenu* menu, TMenuView* parent);

  TMenu* Menu;                   // not owned (the bar owns its menu tree)
  TMenuView* ParentMenu;         // the bar or box that opened this box, or nullptr
  TMenuItem* Current = nullptr;  // highlighted item

  std::uint16_t GetHelpCtx() override;
  void HandleEvent(TEvent& event) override;
  const TPalette& GetPalette() const override;
  // Area of an item in own coordinates.
  virtual TRect GetItemRect(const TMenuItem* item) const = 0;
  // The item (not a line) at a local position, or nullptr.
  TMenuItem* ItemAt(TPoint local) const;
  // Refreshes the Disabled flags from the command set; true when one changed.
  bool UpdateMenu(TMenu* menu);
  // The item answering a key code anywhere in the menu tree (enabled or not), or nullptr.
  TMenuItem* FindItemByKey(std::uint16_t keyCode) const;
  // The item whose hot key is the character, among this menu's items.
  TMenuItem* FindItemByHotKey(char c) const;
};

}  // namespace tui
