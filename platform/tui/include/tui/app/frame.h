// The frame of a window: border, title, close and zoom icons, the resize corner. It covers the
// whole window and fills the interior, so a window needs no background of its own.
#pragma once

#include "tui/core/view.h"

namespace tui {

class TFrame : public TView {
 public:
  explicit TFrame(const TRect& bounds);

  void Draw() override;
  void HandleEvent(TEvent& event) override;
  void SetState(std::uint16_t flag, bool enable) override;
  const TPalette& GetPalette() const override;

  // Columns of the icons in the top row (for tests and mouse hit tests).
  static constexpr int kCloseIconX = 2;  // "[■]" from column 2 to 4
  int ZoomIconX() const { return Size.x - 5; }

 private:
  bool IconPressed(TEvent& event, int x);
};

}  // namespace tui
