/*
 * Shows a help topic in a scrolling view, inside a window with two scroll bars. Keys, mouse and
 * wheel move Delta through ScrollTo, where UpdateLimits keeps it in range and passes it to the
 * bars; a bar moved by the user reports back by broadcast and sets Delta directly. Selected
 * numbers the cross references from 1, with 0 for none, and following one replaces the whole
 * topic. Drawing, hit testing and limits must use the same Width(), or lines and references would
 * not match.
 */
#include "tui/help/help_window.h"

#include <algorithm>

#include "tui/backend/keys.h"
#include "tui/core/group.h"
#include "tui/help/help_viewer.h"

namespace tui {

THelpViewer::THelpViewer(const TRect& bounds, TScrollBar* hScrollBar, TScrollBar* vScrollBar,
                         THelpFile* helpFile, std::uint16_t context)
    : TView(bounds), HScrollBar(hScrollBar), VScrollBar(vScrollBar), HFile(helpFile) {
  Options |= ofSelectable | ofFirstClick;
  // Without these bits the scroll bar broadcasts and the wheel would not reach HandleEvent.
  EventMask |= evBroadcast | evMouseWheel;
  GrowMode = gfGrowHiX | gfGrowHiY;
  SwitchToTopic(context);
}

const TPalette& THelpViewer::GetPalette() const {
  static const TPalette palette{6, 7, 8};  // text, cross reference, selected cross reference
  return palette;
}

void THelpViewer::SetState(std::uint16_t flag, bool enable) {
  TView::SetState(flag, enable);
  if (flag & (sfFocused | sfSelected | sfActive))
    DrawView();  // the selected reference shows only with the focus
}

void THelpViewer::SwitchToTopic(std::uint16_t context) {
  // Topic is set in both cases, so the other methods use it without a null test.
  Topic = HFile ? HFile->GetTopic(context) : InvalidTopic();
  Selected = Topic->NumCrossRefs() > 0 ? 1 : 0;
  Delta = TPoint(0, 0);
  UpdateLimits();
  DrawView();
}

// Unwrapped lines keep their full length in the layout, so the longest can be wider than the view
// and sets the horizontal range.
int THelpViewer::MaxLineLength() const {
  int longest = 0;
  for (int i = 0; i < Topic->NumLines(Width()); ++i)
    longest = std::max(longest, static_cast<int>(Topic->GetLine(i, Width()).size()));
  return longest;
}

void THelpViewer::UpdateLimits() {
  // With 40 lines in a view of 16 rows maxY is 24, and a Delta.y of 30 is brought back to 24. A
  // topic that fits gives 0 and can't scroll.
  int maxY = std::max(0, Topic->NumLines(Width()) - Size.y);
  int maxX = std::max(0, MaxLineLength() - Size.x);
  Delta.x = std::clamp(Delta.x, 0, maxX);
  Delta.y = std::clamp(Delta.y, 0, maxY);
  // The page step is one row less than the view, so one line stays in sight as a guide.
  if (VScrollBar) VScrollBar->SetParams(Delta.y, 0, maxY, std::max(1, Size.y - 1), 1);
  if (HScrollBar) HScrollBar->SetParams(Delta.x, 0, maxX, std::max(1, Size.x / 2), 1);
}

void THelpViewer::ChangeBounds(const TRect& bounds) {
  TView::ChangeBounds(bounds);
  // A new size can change the line breaks, and with them the number of lines and the valid scroll
  // range.
  UpdateLimits();
}

// Takes any position, even a negative one or one past the end; the key and wheel handling relies
// on the limits being applied here.
void THelpViewer::ScrollTo(int x, int y) {
  Delta = TPoint(x, y);
  UpdateLimits();
  DrawView();
}

void THelpViewer::Draw() {
  std::uint8_t normal = static_cast<std::uint8_t>(GetColor(1));
  std::uint8_t keyword = static_cast<std::uint8_t>(GetColor(2));
  std::uint8_t selected = static_cast<std::uint8_t>(GetColor(3));
  int width = Width();
  for (int y = 0; y < Size.y; ++y) {
    int line = Delta.y + y;
    TDrawBuffer b;
    b.MoveChar(0, ' ', normal, Size.x);
    std::string text = Topic->GetLine(line, width);
    // The test is needed because substr throws when it starts past the end of the text.
    if (static_cast<int>(text.size()) > Delta.x)
      b.MoveStr(0, std::string_view(text).substr(static_cast<std::size_t>(Delta.x)), normal);
    for (int i = 0; i < Topic->NumCrossRefs(); ++i) {
      THelpRefPlace place = Topic->GetCrossRef(i, width);
      if (place.Line != line) continue;
      std::uint8_t color = (i + 1 == Selected && (State & sfFocused)) ? selected : keyword;
      // Negative when the reference begins left of the view: column 10, length 6 and Delta.x 12
      // give -2, and columns 0 to 3 are coloured.
      int from = place.Column - Delta.x;
      for (int x = std::max(0, from); x < std::min(Size.x, from + place.Length); ++x)
        b.PutAttribute(x, color);
    }
    WriteLine(0, y, Size.x, 1, b);
  }
}

// Returns the number as Selected counts it, from 1, or 0 when no reference is at this place.
int THelpViewer::RefAt(TPoint local) const {
  int line = Delta.y + local.y;
  int column = Delta.x + local.x;
  for (int i = 0; i < Topic->NumCrossRefs(); ++i) {
    THelpRefPlace place = Topic->GetCrossRef(i, Width());
    if (place.Line == line && column >= place.Column && column < place.Column + place.Length)
      return i + 1;
  }
  return 0;
}

void THelpViewer::MakeSelectVisible() {
  if (Selected <= 0) return;
  THelpRefPlace place = Topic->GetCrossRef(Selected - 1, Width());
  int x = Delta.x;
  int y = Delta.y;
  if (place.Column < x)
    x = place.Column;
  else if (place.Column + place.Length > x + Size.x)
    x = place.Column + place.Length - Size.x;
  if (place.Line < y)
    y = place.Line;
  else if (place.Line >= y + Size.y)
    y = place.Line - Size.y + 1;
  ScrollTo(x, y);
}

void THelpViewer::HandleEvent(TEvent& event) {
  TView::HandleEvent(event);
  int refs = Topic->NumCrossRefs();
  switch (event.what) {
    case evKeyDown: {
      switch (event.keyDown.keyCode) {
        case kbTab:
          if (refs > 0) {
            // Goes round: with 3 references 1, 2 and 3 lead to 2, 3 and 1, and 0 would lead to 1.
            Selected = Selected % refs + 1;
            MakeSelectVisible();
            DrawView();
          }
          break;
        case kbShiftTab:
          if (refs > 0) {
            Selected = Selected <= 1 ? refs : Selected - 1;
            MakeSelectVisible();
            DrawView();
          }
          break;
        case kbEnter:
          if (Selected > 0 && Selected <= refs)
            SwitchToTopic(Topic->GetCrossRef(Selected - 1, Width()).Ref);
          break;
        case kbUp:
          ScrollTo(Delta.x, Delta.y - 1);
          break;
        case kbDown:
          ScrollTo(Delta.x, Delta.y + 1);
          break;
        case kbLeft:
          ScrollTo(Delta.x - 1, Delta.y);
          break;
        case kbRight:
          ScrollTo(Delta.x + 1, Delta.y);
          break;
        case kbPgUp:
          ScrollTo(Delta.x, Delta.y - std::max(1, Size.y - 1));
          break;
        case kbPgDn:
          ScrollTo(Delta.x, Delta.y + std::max(1, Size.y - 1));
          break;
        case kbHome:
        case kbCtrlPgUp:
        case kbCtrlHome:
          ScrollTo(0, 0);
          break;
        case kbEnd:
        case kbCtrlPgDn:
        case kbCtrlEnd:
          // One past the last line, which the limits turn into the last full page.
          ScrollTo(0, Topic->NumLines(Width()));
          break;
        default:
          // Other keys leave the event uncleared, so it remains available to other handlers.
          return;
      }
      ClearEvent(event);
      break;
    }
    case evMouseDown: {
      int ref = RefAt(MakeLocal(event.mouse.where));
      if (ref > 0) {
        Selected = ref;
        DrawView();
        // The reference is followed when the button goes up on it.
        while (MouseEvent(event, evMouseMove)) {}
        // Letting go elsewhere leaves the reference selected but doesn't follow it.
        if (RefAt(MakeLocal(event.mouse.where)) == ref && ref <= Topic->NumCrossRefs())
          SwitchToTopic(Topic->GetCrossRef(ref - 1, Width()).Ref);
      }
      ClearEvent(event);
      break;
    }
    case evMouseWheel:
      ScrollTo(Delta.x, Delta.y + ((event.mouse.wheel & mwUp) ? -3 : 3));
      ClearEvent(event);
      break;
    case evBroadcast:
      // The final test keeps a null infoPtr from matching a bar that doesn't exist.
      if (event.message.command == cmScrollBarChanged &&
          (event.message.infoPtr == HScrollBar || event.message.infoPtr == VScrollBar) &&
          event.message.infoPtr) {
        int x = HScrollBar ? HScrollBar->Value : Delta.x;
        int y = VScrollBar ? VScrollBar->Value : Delta.y;
        // Equal values are the echo of what UpdateLimits has just set, and need no redraw.
        if (x != Delta.x || y != Delta.y) {
          Delta = TPoint(x, y);
          DrawView();
        }
      }
      break;
    default:
      break;
  }
}

// --- THelpWindow ---

THelpWindow::THelpWindow(std::unique_ptr<THelpFile> helpFile, std::uint16_t context)
    : TWindow(TRect(0, 0, 50, 18), "Hilfe", wnNoNumber), helpFile_(std::move(helpFile)) {
  Options |= ofCentered;
  TRect r = GetExtent();
  // Both bars must exist before the viewer, whose constructor already sets their ranges. They lie
  // on the frame: the vertical one in column 49, rows 1 to 16, the horizontal one in row 17,
  // columns 2 to 47.
  TScrollBar* vbar =
      Insert(std::make_unique<TScrollBar>(TRect(r.b.x - 1, r.a.y + 1, r.b.x, r.b.y - 1)));
  TScrollBar* hbar =
      Insert(std::make_unique<TScrollBar>(TRect(r.a.x + 2, r.b.y - 1, r.b.x - 2, r.b.y)));
  r.Grow(-2, -1);
  // The viewer gets a plain pointer; the window keeps the file in helpFile_. After Grow it
  // measures 46 by 16.
  viewer_ = Insert(std::make_unique<THelpViewer>(r, hbar, vbar, helpFile_.get(), context));
}

THelpWindow::~THelpWindow() = default;

const TPalette& THelpWindow::GetPalette() const {
  static const TPalette palette{128, 129, 130, 131, 132, 133, 134, 135};
  return palette;
}

void THelpWindow::HandleEvent(TEvent& event) {
  // Handled ahead of TWindow, so Esc doesn't get to the viewer. A modal window ends its loop with
  // cmCancel, and any other one closes.
  if (event.what == evKeyDown && event.keyDown.keyCode == kbEsc) {
    if (State & sfModal)
      EndModal(cmCancel);
    else
      Close();
    ClearEvent(event);
    return;
  }
  TWindow::HandleEvent(event);
}

}  // namespace tui
