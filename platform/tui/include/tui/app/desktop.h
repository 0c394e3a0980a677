// The desktop: the area between the menu bar and the status line, with its background pattern,
// holding the windows. cmNext and cmPrev cycle through the windows.
#pragma once

#include <memory>

#include "tui/app/background.h"
#include "tui/core/group.h"

namespace tui {

class TDeskTop : public TGroup {
 public:
  static constexpr char kDefaultPattern = static_cast<char>(0xB0);  // light shade

  explicit TDeskTop(const TRect& bounds);
  TBackground* Background = nullptr;  // owned by the desktop (inserted into it first)

  void HandleEvent(TEvent& event) override;
  // Places the windows one over the other, each a row and column further in.
  void Cascade(const TRect& area);
  // Places the windows side by side.
  void Tile(const TRect& area);
};

}  // namespace tui
