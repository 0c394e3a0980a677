// The help viewer; see help_window.h for the family.
#pragma once

#include <cstdint>
#include <memory>

#include "tui/app/window.h"
#include "tui/controls/scroll_bar.h"
#include "tui/help/help_file.h"

namespace tui {

class THelpViewer : public TView {
 public:
  // The help file belongs to the help window; the scroll bars are siblings in it.
  THelpViewer(const TRect& bounds, TScrollBar* hScrollBar, TScrollBar* vScrollBar,
              THelpFile* helpFile, std::uint16_t context);

  TScrollBar* HScrollBar;
  TScrollBar* VScrollBar;
  THelpFile* HFile;
  std::unique_ptr<THelpTopic> Topic;
  int Selected = 0;  // the highlighted cross reference, 1-based; 0 for none
  TPoint Delta;      // the first column and line shown

  void ChangeBounds(const TRect& bounds) override;
  void Draw() override;
  void HandleEvent(TEvent& event) override;
  void SetState(std::uint16_t flag, bool enable) override;
  const TPalette& GetPalette() const override;

  // Shows the topic of a context from the start.
  void SwitchToTopic(std::uint16_t context);
  void ScrollTo(int x, int y);

 private:
  int Width() const { return std::max(1, Size.x); }
  int MaxLineLength() const;
  void UpdateLimits();
  void MakeSelectVisible();
  int RefAt(TPoint local) const;
};

}  // namespace tui
