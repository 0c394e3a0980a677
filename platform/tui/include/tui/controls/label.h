// A label names a linked view: its hot key (Alt+letter, or the letter alone in the post-process
// phase) and a click focus the linked view, and it is highlighted while that view is focused.
#pragma once

#include <string_view>

#include "tui/controls/static_text.h"

namespace tui {

class TLabel : public TStaticText {
 public:
  TLabel(const TRect& bounds, std::string_view text, TView* link);

  TView* Link;         // not owned: a sibling in the same group
  bool Light = false;  // the linked view has the focus

  void Draw() override;
  void HandleEvent(TEvent& event) override;
  const TPalette& GetPalette() const override;

 private:
  void FocusLink(TEvent& event);
};

}  // namespace tui
