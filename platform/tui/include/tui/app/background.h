// The desktop background; see desktop.h for the family.
#pragma once

#include <memory>

#include "tui/core/group.h"

namespace tui {

class TBackground : public TView {
 public:
  TBackground(const TRect& bounds, char pattern);
  void Draw() override;
  const TPalette& GetPalette() const override;
  char Pattern;  // code page 437 character filling the area
};

}  // namespace tui
