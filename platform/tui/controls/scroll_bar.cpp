/*
 * Draws a scroll bar and turns clicks, drags and wheel turns into a new Value. Changes go through
 * SetParams, which clamps the value, redraws and broadcasts to the owner, and that is how a linked
 * view learns of them. ThumbPos turns the value into a cell; PartAt and the drag loop read the
 * same layout backwards, with an arrow at each end and the thumb between them.
 */
#include "tui/controls/scroll_bar.h"

#include <algorithm>

#include "tui/core/group.h"

namespace tui {
namespace {

// Arrow, arrow, page area, thumb.
constexpr char kVerticalChars[] = {'\x1E', '\x1F', '\xB1', '\xFE'};
constexpr char kHorizontalChars[] = {'\x11', '\x10', '\xB1', '\xFE'};

}  // namespace

TScrollBar::TScrollBar(const TRect& bounds) : TView(bounds) {
  // A vertical bar follows the owner's right edge and stretches in height; a horizontal one
  // follows the bottom edge and stretches in width.
  GrowMode = Vertical() ? (gfGrowLoX | gfGrowHiX | gfGrowHiY) : (gfGrowLoY | gfGrowHiX | gfGrowHiY);
  EventMask |= evMouseWheel | evMouseAuto;
}

const TPalette& TScrollBar::GetPalette() const {
  static const TPalette palette{4, 5, 5};  // page, arrows, thumb
  return palette;
}

// Spreads the range over cells 1 to length - 2, rounded. At length 10, range 0 to 100 and value
// 50, (50 * 7 + 50) / 100 = 4, so the thumb is in cell 5. An empty range returns early, before the
// division by Max - Min.
int TScrollBar::ThumbPos() const {
  int length = Length();
  if (length < 3) return 0;
  if (Max <= Min) return 1;
  long span = static_cast<long>(length - 3);
  return 1 +
         static_cast<int>((static_cast<long>(Value - Min) * span + (Max - Min) / 2) / (Max - Min));
}

void TScrollBar::Draw() {
  const char* chars = Vertical() ? kVerticalChars : kHorizontalChars;
  std::uint8_t page = static_cast<std::uint8_t>(GetColor(1));
  std::uint8_t arrows = static_cast<std::uint8_t>(GetColor(2));
  std::uint8_t thumb = static_cast<std::uint8_t>(GetColor(3));
  int length = Length();
  TDrawBuffer b;
  b.MoveChar(0, chars[2], page, length);
  if (length >= 2) {
    b.MoveChar(0, chars[0], arrows, 1);
    b.MoveChar(length - 1, chars[1], arrows, 1);
  }
  if (length >= 3) b.MoveChar(ThumbPos(), chars[3], thumb, 1);
  if (Vertical()) {
    // The buffer is one horizontal line, so a vertical bar writes it cell by cell.
    for (int y = 0; y < length; ++y) WriteBuf(0, y, 1, 1, &b[y]);
  } else {
    WriteLine(0, 0, Size.x, Size.y, b);
  }
}

void TScrollBar::ScrollDraw() { Message(Owner, evBroadcast, cmScrollBarChanged, this); }

int TScrollBar::ScrollStep(int part) {
  int step = (part == sbPageLeft || part == sbPageRight || part == sbPageUp || part == sbPageDown)
                 ? PgStep
                 : ArStep;
  bool forward =
      part == sbRightArrow || part == sbPageRight || part == sbDownArrow || part == sbPageDown;
  return forward ? step : -step;
}

// The fields are stored before the broadcast, since its receiver may read Value or set the bar
// again. An inverted range shrinks to min alone, and a change of steps by itself neither redraws
// nor broadcasts.
void TScrollBar::SetParams(int value, int min, int max, int pgStep, int arStep) {
  if (max < min) max = min;
  value = std::clamp(value, min, max);
  int oldValue = Value;
  bool redraw = value != Value || min != Min || max != Max;
  Value = value;
  Min = min;
  Max = max;
  PgStep = pgStep;
  ArStep = arStep;
  if (redraw) DrawView();
  if (oldValue != Value) ScrollDraw();
}

void TScrollBar::SetRange(int min, int max) { SetParams(Value, min, max, PgStep, ArStep); }
void TScrollBar::SetStep(int pgStep, int arStep) { SetParams(Value, Min, Max, pgStep, arStep); }
void TScrollBar::SetValue(int value) { SetParams(value, Min, Max, PgStep, ArStep); }

// Relies on the part codes following base in this order: second arrow, page area before the thumb,
// page area after it.
int TScrollBar::PartAt(TPoint local) const {
  int pos = PosOf(local);
  int length = Length();
  int base = Vertical() ? sbUpArrow : sbLeftArrow;
  if (pos <= 0) return base;               // first arrow
  if (pos >= length - 1) return base + 1;  // second arrow
  int thumb = ThumbPos();
  if (pos == thumb) return sbIndicator;
  return pos < thumb ? base + 2 : base + 3;  // page areas
}

void TScrollBar::HandleEvent(TEvent& event) {
  TView::HandleEvent(event);
  if (event.what == evMouseWheel) {
    // The wheel scrolls what the bar belongs to whichever way the bar lies.
    int part = (event.mouse.wheel & mwUp) ? (Vertical() ? sbUpArrow : sbLeftArrow)
                                          : (Vertical() ? sbDownArrow : sbRightArrow);
    SetValue(Value + 3 * ScrollStep(part));
    ClearEvent(event);
    return;
  }
  if (event.what != evMouseDown) return;
  // Sent before the value changes, so that a list can take the focus first.
  Message(Owner, evBroadcast, cmScrollBarClicked, this);
  TPoint local = MakeLocal(event.mouse.where);
  int part = PartAt(local);
  if (part == sbIndicator) {
    // Drag: the value follows the mouse along the bar.
    do {
      TPoint p = MakeLocal(event.mouse.where);
      int span = Length() - 3;
      if (span > 0) {
        // The reverse of ThumbPos: at length 10 and range 0 to 100, the last thumb cell, 8, gives
        // (7 * 100 + 3) / 7 = 100. A bar of three cells has no span and cannot be dragged.
        int pos = std::clamp(PosOf(p), 1, Length() - 2) - 1;
        SetValue(Min + static_cast<int>((static_cast<long>(pos) * (Max - Min) + span / 2) / span));
      }
    } while (MouseEvent(event, evMouseMove | evMouseAuto));
  } else {
    // Steps, repeated while the button is held on the same part: a page step stops once the
    // thumb has come to the mouse.
    do {
      if (MouseInView(event.mouse.where) && PartAt(MakeLocal(event.mouse.where)) == part)
        SetValue(Value + ScrollStep(part));
    } while (MouseEvent(event, evMouseAuto));
  }
  ClearEvent(event);
}

}  // namespace tui
