// The free-memory display in the bottom row: the framework's free heap size, right-aligned.
#pragma once

#include <cstdint>

#include "tui/core/view.h"

namespace editor {

class TFreeMemView : public tui::TView {
 public:
  explicit TFreeMemView(const tui::TRect& bounds);

  void Draw() override;
  // Redraws only when the free heap size moved since the last drawing.
  void Update();
  std::int32_t Shown() const { return shown_; }

 private:
  std::int32_t shown_ = 0;
};

}  // namespace editor
