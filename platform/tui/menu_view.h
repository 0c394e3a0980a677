// Menu views: the menu bar over the top row and the pull-down boxes it opens.
//
// F10 (cmMenu from the status line), Alt+hot key or a click opens the bar; Left/Right move
// between titles, Down/Enter open a box, Up/Down move inside it skipping lines and disabled
// items, a hot letter or Enter chooses, Esc closes one level. The mouse works by clicking or by
// dragging with the button held; a click outside closes. While the bar runs, the highlighted
// item's help context is the program's current one (GetHelpCtx), so the status line shows its
// definition and hint. With no menu open, item keys (F9, Alt+X ...) are answered in the
// post-process phase. The chosen command is put into the event queue.
#pragma once

#include <memory>
#include <vector>

#include "tui/menu.h"
#include "tui/view.h"

namespace tui {

class TMenuBox;

class TMenuView : public TView {
 public:
  TMenuView(const TRect& bounds, TMenu* menu, TMenuView* parent);

  TMenu* Menu;                            // not owned (the bar owns its menu tree)
  TMenuView* ParentMenu;                  // the bar or box that opened this box, or nullptr
  TMenuItem* Current = nullptr;           // highlighted item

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

class TMenuBar : public TMenuView {
 public:
  TMenuBar(const TRect& bounds, std::unique_ptr<TMenu> menu);
  TMenuBar(const TRect& bounds, std::unique_ptr<TMenuItem> items);
  ~TMenuBar() override;

  void Draw() override;
  void HandleEvent(TEvent& event) override;
  std::uint16_t Execute() override;
  TRect GetItemRect(const TMenuItem* item) const override;
  std::uint16_t GetHelpCtx() override;

  // The open boxes while the bar runs, outermost first (for tests).
  std::size_t OpenBoxCount() const { return boxes_.size(); }
  TMenuBox* OpenBox(std::size_t level) const { return boxes_[level]; }

 private:
  friend class TMenuBox;
  void Open(TMenuItem* title, bool openBox, bool mouse);
  void OpenBoxFor(TMenuView* view, TMenuItem* item);
  void CloseBoxesFrom(std::size_t level);
  TMenuView* Deepest();
  std::uint16_t Track(TEvent& event);
  std::uint16_t HandleMenuKey(TEvent& event);
  std::uint16_t HandleMenuMouse(TEvent& event);
  void MoveCurrent(TMenuView* view, bool forwards);
  void SelectTitle(TMenuItem* title, bool openBox);

  std::unique_ptr<TMenu> owned_;
  std::vector<TMenuBox*> boxes_;          // inserted into the program while open
  bool mouseDrag_ = false;
  bool barOnly_ = false;                  // the bar is active without an open box
  bool pendingOpen_ = false;
  TMenuItem* pendingTitle_ = nullptr;
};

class TMenuBox : public TMenuView {
 public:
  // A box for menu placed below or beside the given anchor (screen coordinates of the title
  // or of the item that opens it); the box keeps inside the screen.
  TMenuBox(const TRect& anchor, TMenu* menu, TMenuView* parent);

  void Draw() override;
  TRect GetItemRect(const TMenuItem* item) const override;

  static TRect BoundsFor(const TRect& anchor, const TMenu* menu, TPoint screen);
};

}  // namespace tui
