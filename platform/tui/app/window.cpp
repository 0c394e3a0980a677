/*
 * Gives a framed, titled group its window behaviour: closing, zooming, dragging and switching its
 * commands on and off. Events go to the subviews first, and what they leave is matched against
 * window commands, the Tab keys and the select-by-number broadcast. Flags decides which of move,
 * grow, close and zoom apply, both when a command arrives and when SetState enables the command
 * set on selection.
 */
#include "tui/app/window.h"

#include "tui/app/frame.h"
#include "tui/backend/keys.h"

namespace tui {

TWindow::TWindow(const TRect& bounds, std::string_view title, int number)
    : TGroup(bounds), ZoomRect(bounds), Number(number), Title(title) {
  State = static_cast<std::uint16_t>(State | sfShadow);
  Options = static_cast<std::uint16_t>(Options | ofSelectable | ofTopSelect);
  GrowMode = gfGrowAll | gfGrowRel;
  // Ownership of the frame moves into the group through Insert; Frame merely refers to it.
  Frame = Insert(std::make_unique<TFrame>(GetExtent()));
}

TWindow::~TWindow() = default;

std::string TWindow::GetTitle(int maxSize) const {
  // A negative size cast to size_t would be huge and give back the whole title.
  if (maxSize <= 0) return {};
  return Title.substr(0, static_cast<std::size_t>(maxSize));
}

void TWindow::Close() {
  if (!Valid(cmClose)) return;
  if (Owner != nullptr) Owner->Delete(this);  // disposes the window
}

// Toggles by comparing bounds: a window at (5,3)-(40,15) in an 80x25 owner saves that rectangle
// and fills the owner, and the next call restores it.
void TWindow::Zoom() {
  if (Owner == nullptr) return;
  TRect full = Owner->GetExtent();
  if (GetBounds() != full) {
    ZoomRect = GetBounds();
    Locate(full);
  } else {
    Locate(ZoomRect);
  }
}

void TWindow::HandleEvent(TEvent& event) {
  TGroup::HandleEvent(event);
  if (event.what == evCommand) {
    void* info = event.message.infoPtr;
    switch (event.message.command) {
      case cmResize:
        // A null infoPtr addresses whichever window receives the command; otherwise it must point
        // to this one.
        if ((Flags & (wfMove | wfGrow)) && Owner != nullptr && (info == nullptr || info == this)) {
          TPoint min, max;
          SizeLimits(min, max);
          DragView(event, static_cast<std::uint8_t>(DragMode | (Flags & (wfMove | wfGrow))),
                   Owner->GetExtent(), min, max);
          ClearEvent(event);
        }
        break;
      case cmClose:
        if ((Flags & wfClose) && (info == nullptr || info == this)) {
          // Cleared first, because Close may delete this object.
          ClearEvent(event);
          // A modal window is not deleted here; a cmCancel is queued for its modal loop instead.
          if (State & sfModal) {
            TEvent e;
            e.what = evCommand;
            e.message.command = cmCancel;
            e.message.infoPtr = this;
            PutEvent(e);
          } else {
            Close();  // nothing of this window may be touched afterwards
          }
        }
        break;
      case cmZoom:
        if ((Flags & wfZoom) && (info == nullptr || info == this)) {
          Zoom();
          ClearEvent(event);
        }
        break;
      default:
        break;
    }
  } else if (event.what == evKeyDown) {
    if (event.keyDown.keyCode == kbTab) {
      FocusNext(false);
      ClearEvent(event);
    } else if (event.keyDown.keyCode == kbShiftTab) {
      FocusNext(true);
      ClearEvent(event);
    }
  } else if (event.what == evBroadcast && event.message.command == cmSelectWindowNum) {
    // infoPtr carries the window number itself, not an address.
    if (Number != wnNoNumber && reinterpret_cast<std::intptr_t>(event.message.infoPtr) == Number &&
        (Options & ofSelectable)) {
      Select();
      ClearEvent(event);
    }
  }
}

void TWindow::SetState(std::uint16_t flag, bool enable) {
  std::uint16_t old = State;
  TGroup::SetState(flag, enable);
  if ((flag & sfSelected) && old != State) {
    // The nested call passes sfActive, so it does not enter this branch again.
    SetState(sfActive, enable);
    TCommandSet windowCommands{cmNext, cmPrev};
    if (Flags & (wfGrow | wfMove)) windowCommands += cmResize;
    if (Flags & wfClose) windowCommands += cmClose;
    if (Flags & wfZoom) windowCommands += cmZoom;
    if (enable)
      EnableCommands(windowCommands);
    else
      DisableCommands(windowCommands);
  }
}

void TWindow::SizeLimits(TPoint& min, TPoint& max) {
  TGroup::SizeLimits(min, max);
  min = TPoint(16, 6);
}

const TPalette& TWindow::GetPalette() const {
  static const TPalette blue{8, 9, 10, 11, 12, 13, 14, 15};
  static const TPalette cyan{16, 17, 18, 19, 20, 21, 22, 23};
  static const TPalette gray{24, 25, 26, 27, 28, 29, 30, 31};
  switch (Palette) {
    case wpCyanWindow:
      return cyan;
    case wpGrayWindow:
      return gray;
    default:
      return blue;
  }
}

}  // namespace tui
