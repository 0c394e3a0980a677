// Menu boxes; see menu_view.h for the family.
#pragma once

#include <memory>
#include <vector>

#include "tui/app/menu.h"
#include "tui/app/menu_view.h"
#include "tui/core/view.h"

namespace tui {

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
