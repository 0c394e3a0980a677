// Menu views: the menu bar over the top row and the pull-down boxes it opens.
//
// F10 (cmMenu from the status line) activates the bar with the first title highlighted; Alt+hot
// key or a click on a title opens that title's box at once. Left/Right move between titles
// (keeping a box open when one was), Down/Enter open a box, Up/Down move inside it skipping lines and disabled
// items, a hot letter or Enter chooses, Esc closes one level. The mouse works by clicking or by
// dragging with the button held; a click outside closes. While the bar runs, the highlighted
// item's help context is the program's current one (GetHelpCtx), so the status line shows its
// definition and hint. With no menu open, item keys (F9, Alt+X ...) are answered in the
// post-process phase. The chosen command is put into the event queue.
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
  enum class Start : std::uint8_t { kKeyboard, kOpenTitle, kMouse };
  void Begin(Start how, TMenuItem* title, const TEvent* mouse);
  void OpenBoxFor(TMenuView* view, TMenuItem* item);
  void CloseBoxesFrom(std::size_t level);
  void SelectTitle(TMenuItem* title, bool openBox);
  TMenuView* Deepest();
  void MoveCurrent(TMenuView* view, bool forwards);
  // Returns true when the menu is to end; command is set when one was chosen.
  bool HandleMenuKey(TEvent& event, std::uint16_t& command);
  bool HandleMenuMouse(TEvent& event, std::uint16_t& command);
  bool Choose(TMenuView* view, TMenuItem* item, std::uint16_t& command);

  std::unique_ptr<TMenu> owned_;
  std::vector<TMenuBox*> boxes_;          // inserted into the bar's owner while open
  bool running_ = false;
  bool dragging_ = false;
  Start start_ = Start::kKeyboard;
  TMenuItem* startTitle_ = nullptr;
  TEvent startMouse_;
};

class TMenuBox : public TMenuView {
 public:
  // A box for menu placed below or beside the given anchor (screen coordinates of the title
  // or of the item that opens it); the box keeps inside the screen.
  TMenuBox(const TRect& anchor, TMenu* menu, TMenuView* parent);

  void Draw() override;
  TRect GetItemRect(const TMenuItem* item) const override;

  // below: under a title of the bar; otherwise beside the item of a box.
  static TRect BoundsFor(const TRect& anchor, const TMenu* menu, TPoint screen, bool below);
};

}  // namespace tui
