// Scroll bars: a value between Min and Max shown as the position of a thumb between two arrows.
// A bar one column wide is vertical, any other horizontal. Clicks on an arrow move by ArStep,
// on the page areas by PgStep (both repeating while the button is held), dragging the thumb
// sets the value directly, the wheel moves by arrow steps. Every change of the value is
// broadcast to the owner as cmScrollBarChanged (infoPtr the bar), which a linked list viewer
// or scroller answers; a click is announced with cmScrollBarClicked first.
#pragma once

#include "tui/core/view.h"

namespace tui {

// Parts of a scroll bar (ScrollStep's argument).
inline constexpr int sbLeftArrow = 0;
inline constexpr int sbRightArrow = 1;
inline constexpr int sbPageLeft = 2;
inline constexpr int sbPageRight = 3;
inline constexpr int sbUpArrow = 4;
inline constexpr int sbDownArrow = 5;
inline constexpr int sbPageUp = 6;
inline constexpr int sbPageDown = 7;
inline constexpr int sbIndicator = 8;

class TScrollBar : public TView {
 public:
  explicit TScrollBar(const TRect& bounds);

  int Value = 0;
  int Min = 0;
  int Max = 0;
  int PgStep = 1;
  int ArStep = 1;

  void Draw() override;
  void HandleEvent(TEvent& event) override;
  const TPalette& GetPalette() const override;

  // Announces a changed value to the owner.
  virtual void ScrollDraw();
  // The change of value for a part.
  virtual int ScrollStep(int part);
  void SetParams(int value, int min, int max, int pgStep, int arStep);
  void SetRange(int min, int max);
  void SetStep(int pgStep, int arStep);
  void SetValue(int value);

  bool Vertical() const { return Size.x == 1; }
  // The thumb's position along the bar (1 .. length - 2).
  int ThumbPos() const;

 private:
  int Length() const { return Vertical() ? Size.y : Size.x; }
  int PartAt(TPoint local) const;
  int PosOf(TPoint local) const { return Vertical() ? local.y : local.x; }
};

}  // namespace tui
