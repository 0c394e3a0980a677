// The menu bar; see menu_view.h for the family.
#pragma once

#include <memory>
#include <vector>

#include "tui/app/menu.h"
#include "tui/app/menu_box.h"
#include "tui/app/menu_view.h"
#include "tui/core/view.h"

namespace tui {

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
  std::vector<TMenuBox*> boxes_;  // inserted into the bar's owner while open
  bool running_ = false;
  bool dragging_ = false;
  Start start_ = Start::kKeyboard;
  TMenuItem* startTitle_ = nullptr;
  TEvent startMouse_;
};

}  // namespace tui
