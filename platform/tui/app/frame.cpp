/*
 * Draws a window's border, title, number and icons, and turns mouse presses on them into actions.
 * Draw and HandleEvent both take the window's flags and active state from the owner, and they must
 * agree on where the icons are. Close and zoom are posted as commands, while moving and resizing
 * run at once through the owner's DragView. An owner that is not a TWindow gets a plain border and
 * no mouse handling.
 */
#include "tui/app/frame.h"

#include <algorithm>
#include <string>

#include "tui/app/window.h"

namespace tui {
namespace {

// Frame palette indices: passive frame and title, active frame and title, icons.
constexpr std::uint8_t cPassive = 1;
constexpr std::uint8_t cPassiveTitle = 2;
constexpr std::uint8_t cActive = 3;
constexpr std::uint8_t cActiveTitle = 4;
constexpr std::uint8_t cIcons = 5;

struct Lines {
  char tl, h, tr, v, bl, br;
};
// Double lines mark the active window, single lines a passive one or one being dragged.
constexpr Lines kDouble{static_cast<char>(0xC9), static_cast<char>(0xCD), static_cast<char>(0xBB),
                        static_cast<char>(0xBA), static_cast<char>(0xC8), static_cast<char>(0xBC)};
constexpr Lines kSingle{static_cast<char>(0xDA), static_cast<char>(0xC4), static_cast<char>(0xBF),
                        static_cast<char>(0xB3), static_cast<char>(0xC0), static_cast<char>(0xD9)};

constexpr char kCloseMark = static_cast<char>(0xFE);   // ■
constexpr char kZoomMark = static_cast<char>(0x18);    // ↑
constexpr char kUnzoomMark = static_cast<char>(0x12);  // ↕

}  // namespace

TFrame::TFrame(const TRect& bounds) : TView(bounds) {
  GrowMode = gfGrowHiX | gfGrowHiY;
  EventMask = static_cast<std::uint16_t>(EventMask | evMouseUp);
}

const TPalette& TFrame::GetPalette() const {
  // Passive border and title share entry 1, active border and title share entry 2, and the icons
  // use entry 3.
  static const TPalette palette{1, 1, 2, 2, 3};
  return palette;
}

void TFrame::SetState(std::uint16_t flag, bool enable) {
  std::uint16_t old = State;
  TView::SetState(flag, enable);
  // Redraws only for the two states that change the look of the border, and only when the state
  // really changed.
  if ((flag & (sfActive | sfDragging)) && old != State) DrawView();
}

void TFrame::Draw() {
  auto* window = dynamic_cast<TWindow*>(Owner);
  // The active look comes from the owner's state, but a frame being dragged is drawn as passive,
  // without icons.
  bool active = Owner != nullptr && (Owner->State & sfActive) && !(State & sfDragging);
  std::uint8_t frame = static_cast<std::uint8_t>(GetColor(active ? cActive : cPassive));
  std::uint8_t title = static_cast<std::uint8_t>(GetColor(active ? cActiveTitle : cPassiveTitle));
  std::uint8_t icons = static_cast<std::uint8_t>(GetColor(cIcons));
  std::uint8_t interior = static_cast<std::uint8_t>(GetColor(cPassive));
  const Lines& l = active ? kDouble : kSingle;
  std::uint8_t flags = window ? window->Flags : 0;
  int w = Size.x;
  // Checked before the corners are placed, since a width of zero would put the right one at column
  // -1.
  if (w <= 0 || Size.y <= 0) return;

  TDrawBuffer b;
  // Top row: border, title in the middle, icons.
  b.MoveChar(0, l.h, frame, w);
  b.PutChar(0, l.tl);
  b.PutChar(w - 1, l.tr);
  if (window != nullptr) {
    // The ten columns kept free hold the icons and corners; a shown number takes two more. At
    // width 30 with a number, the title may have 18 characters.
    int room = w - 10;
    if (window->Number != wnNoNumber && window->Number < 10) room -= 2;
    if (room > 0) {
      std::string t = window->GetTitle(room);
      if (!t.empty()) {
        int len = static_cast<int>(t.size()) + 2;
        // The length includes a blank on either side. At width 30 a title of 4 characters gives a
        // length of 6 and starts at column 12, with its text in columns 13 to 16.
        int x = (w - len) / 2;
        b.MoveChar(x, ' ', title, 1);
        b.MoveStr(x + 1, t, title);
        b.MoveChar(x + 1 + static_cast<int>(t.size()), ' ', title, 1);
      }
    }
    if (window->Number != wnNoNumber && window->Number < 10 && w > 8) {
      // The number moves left when the zoom icon is drawn, because that icon needs the place near
      // the corner.
      int x = (flags & wfZoom) && active ? w - 7 : w - 3;
      b.MoveChar(x, static_cast<char>('0' + window->Number), frame, 1);
    }
    if (active && (flags & wfClose) && w > 6) {
      b.MoveStr(kCloseIconX, "[", frame);
      b.MoveChar(kCloseIconX + 1, kCloseMark, icons, 1);
      b.MoveStr(kCloseIconX + 2, "]", frame);
    }
    if (active && (flags & wfZoom) && w > 12) {
      // A window counts as zoomed when it fills its owner exactly; nothing is stored for it here,
      // so the mark follows any change of size.
      bool zoomed = Owner->Owner != nullptr && Owner->GetBounds() == Owner->Owner->GetExtent();
      b.MoveStr(ZoomIconX(), "[", frame);
      b.MoveChar(ZoomIconX() + 1, zoomed ? kUnzoomMark : kZoomMark, icons, 1);
      b.MoveStr(ZoomIconX() + 2, "]", frame);
    }
  }
  WriteLine(0, 0, w, 1, b);

  // The sides, with the interior filled.
  if (Size.y > 2) {
    // One buffer row serves all rows between top and bottom: at height 5 it is written to rows 1
    // to 3.
    b.MoveChar(0, ' ', interior, w);
    b.MoveChar(0, l.v, frame, 1);
    b.MoveChar(w - 1, l.v, frame, 1);
    WriteLine(0, 1, w, Size.y - 2, b);
  }
  // Bottom row with the resize corner.
  if (Size.y > 1) {
    b.MoveChar(0, l.h, frame, w);
    b.PutChar(0, l.bl);
    b.PutChar(w - 1, l.br);
    if (active && (flags & wfGrow) && w > 3) {
      b.MoveChar(w - 2, static_cast<char>(0xC4), icons, 1);
      b.MoveChar(w - 1, static_cast<char>(0xD9), icons, 1);
    }
    WriteLine(0, Size.y - 1, w, 1, b);
  }
}

// The tracking overwrites the event, so the position tested is that of the last mouse event and
// not of the press. Sliding off the icon before the release thus cancels it. An icon is three
// cells wide, from x to x + 2.
bool TFrame::IconPressed(TEvent& event, int x) {
  // Tracks the press until the release; true when released on the icon.
  while (MouseEvent(event, evMouseMove | evMouseAuto)) {}
  TPoint m = MakeLocal(event.mouse.where);
  return m.y == 0 && m.x >= x && m.x < x + 3;
}

void TFrame::HandleEvent(TEvent& event) {
  TView::HandleEvent(event);
  if (event.what != evMouseDown) return;
  auto* window = dynamic_cast<TWindow*>(Owner);
  if (window == nullptr) return;
  TPoint m = MakeLocal(event.mouse.where);
  std::uint8_t flags = window->Flags;
  bool active = (Owner->State & sfActive) != 0;
  // Posted rather than carried out here, so this handler is done with the window before the
  // command is acted on. The window goes along in infoPtr, which tells the receiver which one is
  // meant.
  auto send = [&](std::uint16_t command) {
    TEvent e;
    e.what = evCommand;
    e.message.command = command;
    e.message.infoPtr = Owner;
    PutEvent(e);
  };
  if (m.y == 0) {
    // The order of tests matters in the top row: icons first, then the double click, then the
    // move. Icons are drawn only on an active window, so a press at their place on a passive one
    // falls through to the move.
    if (active && (flags & wfClose) && m.x >= kCloseIconX && m.x < kCloseIconX + 3) {
      if (IconPressed(event, kCloseIconX)) send(cmClose);
      // Cleared also when the release was elsewhere, so that a cancelled press does not start
      // anything else.
      ClearEvent(event);
      return;
    }
    if (active && (flags & wfZoom) && m.x >= ZoomIconX() && m.x < ZoomIconX() + 3) {
      if (IconPressed(event, ZoomIconX())) send(cmZoom);
      ClearEvent(event);
      return;
    }
    if (event.mouse.doubleClick && (flags & wfZoom)) {
      send(cmZoom);
      ClearEvent(event);
      return;
    }
    if (flags & wfMove) {
      TPoint min, max;
      Owner->SizeLimits(min, max);
      // The window stays within its owner's area; without an owner its own bounds are the limits.
      TRect limits = Owner->Owner != nullptr ? Owner->Owner->GetExtent() : Owner->GetBounds();
      Owner->DragView(event, static_cast<std::uint8_t>(Owner->DragMode | dmDragMove), limits, min,
                      max);
      ClearEvent(event);
    }
    return;
  }
  // The grip is the last two cells of the bottom row, the same two that Draw paints in the icon
  // colour.
  if ((flags & wfGrow) && m.y == Size.y - 1 && m.x >= Size.x - 2) {
    TPoint min, max;
    Owner->SizeLimits(min, max);
    TRect limits = Owner->Owner != nullptr ? Owner->Owner->GetExtent() : Owner->GetBounds();
    Owner->DragView(event, static_cast<std::uint8_t>(Owner->DragMode | dmDragGrow), limits, min,
                    max);
    ClearEvent(event);
  }
}

}  // namespace tui
