/*
 * Provides the behavior common to all views: geometry, state flags, colors, focus, the set of
 * enabled commands and dragging. A view's bounds are relative to its Owner, and many operations
 * climb that chain, adding up origins, translating colors or fetching events. Most visible changes
 * end in Owner->DrawRegion, since the owner must also repaint what lies around and beneath the
 * view. The command set and TheTopView are shared by all views.
 */
#include "tui/core/view.h"

#include <algorithm>
#include <climits>

#include "tui/backend/keys.h"
#include "tui/core/group.h"
#include "tui/core/heap.h"

namespace tui {
namespace {

// The window commands start disabled: a selected window enables those its flags allow.
TCommandSet InitialCommands() {
  TCommandSet s;
  for (int c = 0; c < 256; ++c) s.EnableCmd(static_cast<std::uint16_t>(c));
  s.DisableCmd(TCommandSet{cmZoom, cmClose, cmResize, cmNext, cmPrev});
  return s;
}

TCommandSet& Commands() {
  static TCommandSet commands = InitialCommands();
  return commands;
}

}  // namespace

bool TView::ShowMarkers = false;
bool TView::CommandSetChanged = false;
TView* TView::TheTopView = nullptr;

TView::TView(const TRect& bounds) { SetBounds(bounds); }

TView::~TView() {
  if (TheTopView == this) TheTopView = nullptr;
  if (Owner != nullptr) {
    // Deleted while still inserted: the owner lets go without disposing it a second time.
    TGroup* owner = Owner;
    TRect area = ShadowedBounds();
    owner->Detach(this).release();
    if (owner->Exposed()) owner->DrawRegion(area);
  }
}

// The size passed to HeapFree must match the one counted here, otherwise the record of used memory
// drifts.
void* TView::operator new(std::size_t size) { return HeapAlloc(size); }
void TView::operator delete(void* block, std::size_t size) noexcept { HeapFree(block, size); }

TRect TView::GetBounds() const { return TRect(Origin, Origin + Size); }
TRect TView::GetExtent() const { return TRect(0, 0, Size.x, Size.y); }

// The view's bounds and the owner's clip are both in the owner's coordinates, so they are
// intersected first and only then shifted into the view's own.
TRect TView::GetClipRect() const {
  TRect r = GetBounds();
  if (Owner != nullptr) r.Intersect(Owner->GetClipRect());
  r.Move(-Origin.x, -Origin.y);
  return r;
}

void TView::SetBounds(const TRect& bounds) {
  Origin = bounds.a;
  Size = bounds.b - bounds.a;
}

void TView::SizeLimits(TPoint& min, TPoint& max) {
  min = TPoint(0, 0);
  if (Owner != nullptr)
    max = Owner->Size;
  else
    max = TPoint(INT_MAX / 2, INT_MAX / 2);
}

// Changes the bounds and repaints the old and the new area together, shadows included, so nothing
// of the old position stays behind. Unchanged bounds cause no redraw.
void TView::Locate(TRect bounds) {
  // A move keeps the size; only a new size is held to the limits.
  if (bounds.b - bounds.a != Size) {
    TPoint min, max;
    SizeLimits(min, max);
    // std::clamp requires that its lower bound does not exceed the upper one. When the owner is
    // smaller than the minimum size, std::max makes both equal and the minimum wins.
    bounds.b.x = bounds.a.x + std::clamp(bounds.b.x - bounds.a.x, min.x, std::max(min.x, max.x));
    bounds.b.y = bounds.a.y + std::clamp(bounds.b.y - bounds.a.y, min.y, std::max(min.y, max.y));
  }
  if (bounds == GetBounds()) return;
  TRect old = ShadowedBounds();
  ChangeBounds(bounds);
  if (Owner != nullptr && (State & sfVisible)) {
    old.Union(ShadowedBounds());
    Owner->DrawRegion(old);
  } else {
    DrawView();
  }
}

void TView::MoveTo(int x, int y) { Locate(TRect(x, y, x + Size.x, y + Size.y)); }
void TView::GrowTo(int x, int y) { Locate(TRect(Origin.x, Origin.y, Origin.x + x, Origin.y + y)); }

void TView::ChangeBounds(const TRect& bounds) { SetBounds(bounds); }

// Works out the bounds after the owner has changed size by delta. Owner->Size must already hold
// the new size, because the old one is derived from it.
void TView::CalcBounds(TRect& bounds, TPoint delta) {
  bounds = GetBounds();
  if (Owner == nullptr) return;
  auto grow = [this](int& value, int newSize, int d) {
    if (GrowMode & gfGrowRel) {
      int oldSize = newSize - d;
      // Scales the edge in proportion and rounds to the nearest cell. If the owner grows from 80
      // to 100, an edge at 30 becomes (3000 + 40) / 80 = 38.
      if (oldSize != 0) value = (value * newSize + oldSize / 2) / oldSize;
    } else {
      value += d;
    }
  };
  TPoint s = Owner->Size;
  if (GrowMode & gfGrowLoX) grow(bounds.a.x, s.x, delta.x);
  if (GrowMode & gfGrowHiX) grow(bounds.b.x, s.x, delta.x);
  if (GrowMode & gfGrowLoY) grow(bounds.a.y, s.y, delta.y);
  if (GrowMode & gfGrowHiY) grow(bounds.b.y, s.y, delta.y);
  if (bounds.b - bounds.a == Size) return;
  TPoint min, max;
  SizeLimits(min, max);
  bounds.b.x = bounds.a.x + std::clamp(bounds.b.x - bounds.a.x, min.x, std::max(min.x, max.x));
  bounds.b.y = bounds.a.y + std::clamp(bounds.b.y - bounds.a.y, min.y, std::max(min.y, max.y));
}

TPoint TView::MakeGlobal(TPoint local) const {
  for (const TView* v = this; v != nullptr; v = v->Owner) local += v->Origin;
  return local;
}

TPoint TView::MakeLocal(TPoint global) const {
  for (const TView* v = this; v != nullptr; v = v->Owner) global -= v->Origin;
  return global;
}

bool TView::MouseInView(TPoint global) const { return GetExtent().Contains(MakeLocal(global)); }
bool TView::ContainsMouse(const TEvent& event) const {
  return (State & sfVisible) && MouseInView(event.mouse.where);
}

void TView::Draw() {
  TDrawBuffer b;
  b.MoveChar(0, ' ', static_cast<std::uint8_t>(GetColor(1)), Size.x);
  WriteLine(0, 0, Size.x, Size.y, b);
}

void TView::DrawView() {
  if (Exposed()) Draw();
}

const TPalette& TView::GetPalette() const {
  static const TPalette empty;
  return empty;
}

// Maps the low byte of color to the low byte of the result and, if it is not zero, the high byte
// to the high byte. One call can thus fetch the pair for normal and highlighted text.
TAttrPair TView::GetColor(std::uint16_t color) const {
  TAttrPair result = MapColor(static_cast<std::uint8_t>(color & 0xFF));
  if (color >> 8)
    result =
        static_cast<TAttrPair>(result | (MapColor(static_cast<std::uint8_t>(color >> 8)) << 8));
  return result;
}

// Each palette on the way up turns the index into one for the next owner, and the last value found
// is the attribute. If this view's palette holds 5 at place 2, index 2 becomes 5 for the owner.
// Empty palettes pass the index on unchanged; a zero or an index past the end gives kErrorAttr.
std::uint8_t TView::MapColor(std::uint8_t index) const {
  if (index == 0) return kErrorAttr;
  for (const TView* v = this; v != nullptr; v = v->Owner) {
    const TPalette& p = v->GetPalette();
    if (p.Empty()) continue;
    if (index > p.Size()) return kErrorAttr;
    index = p[index];
    if (index == 0) return kErrorAttr;
  }
  return index;
}

void TView::SetCursor(int x, int y) { Cursor = TPoint(x, y); }
void TView::ShowCursor() { SetState(sfCursorVis, true); }
void TView::HideCursor() { SetState(sfCursorVis, false); }
void TView::NormalCursor() { SetState(sfCursorIns, false); }
void TView::BlockCursor() { SetState(sfCursorIns, true); }

void TView::SetState(std::uint16_t flag, bool enable) {
  std::uint16_t old = State;
  if (enable)
    State = static_cast<std::uint16_t>(State | flag);
  else
    State = static_cast<std::uint16_t>(State & ~flag);
  // An unchanged state stops here, so setting a flag twice does not redraw or broadcast twice.
  if (State == old || Owner == nullptr) return;
  if (flag & sfVisible) {
    // A hidden view cannot stay current, so another one is picked before the area is repainted.
    if (!enable && Owner->Current == this) Owner->ResetCurrent();
    if (Owner->Exposed()) Owner->DrawRegion(ShadowedBounds());
  }
  if ((flag & sfDisabled) && enable && Owner->Current == this) {
    // A disabled view cannot keep the focus: the next one in Tab order takes it.
    Owner->SelectNext(false);
  }
  if (flag & sfShadow) {
    if (Owner->Exposed()) Owner->DrawRegion(ShadowedBounds());
  }
  if (flag & sfFocused) {
    // Sent through the owner so that sibling views can react too; the view itself travels along as
    // infoPtr.
    Message(Owner, evBroadcast, enable ? cmReceivedFocus : cmReleasedFocus, this);
  }
}

void TView::Show() { SetState(sfVisible, true); }
void TView::Hide() { SetState(sfVisible, false); }

void TView::Select() {
  if (!(Options & ofSelectable)) return;
  if (Options & ofTopSelect) MakeFirst();
  if (Owner != nullptr) Owner->SetCurrent(this, normalSelect);
}

// Focuses the owner first, then asks the current sibling whether it may be left. False means that
// a view refused, and this view is then not selected. A view that is already selected or modal
// ends the climb with true.
bool TView::Focus() {
  bool result = true;
  if ((State & (sfSelected | sfModal)) == 0) {
    if (Owner != nullptr) {
      result = Owner->Focus();
      if (result) {
        TView* cur = Owner->Current;
        if (cur == nullptr || !(cur->Options & ofValidate) || cur->Valid(cmReleasedFocus))
          Select();
        else
          result = false;
      }
    }
  }
  return result;
}

void TView::MakeFirst() { PutInFrontOf(nullptr); }

// Moves the view just below target, or to the top for a null target or one from another group. It
// goes around InsertView on purpose of order alone: centering and selection are not run again.
void TView::PutInFrontOf(TView* target) {
  if (Owner == nullptr || target == this) return;
  TGroup* owner = Owner;
  auto self = owner->Detach(this);
  // Detach forgot the current view when it was this one; the order changes, the selection not.
  bool wasCurrent = (State & sfSelected) != 0;
  // Looked up after Detach, since removing this view may have moved target down by one place.
  std::size_t at = target != nullptr && target->Owner == owner ? owner->IndexOf(target)
                                                               : owner->subViews_.size();
  Owner = owner;
  owner->subViews_.insert(owner->subViews_.begin() + static_cast<std::ptrdiff_t>(at),
                          std::move(self));
  if (wasCurrent) owner->Current = this;
  if (owner->Exposed()) owner->DrawRegion(ShadowedBounds());
}

TView* TView::NextView() const {
  if (Owner == nullptr) return nullptr;
  std::size_t i = Owner->IndexOf(this);
  return i + 1 < Owner->SubViewCount() ? Owner->At(i + 1) : nullptr;
}

TView* TView::PrevView() const {
  if (Owner == nullptr) return nullptr;
  std::size_t i = Owner->IndexOf(this);
  return i > 0 ? Owner->At(i - 1) : nullptr;
}

// The view set by ExecView takes precedence. Otherwise this is the nearest modal view on the way
// up, or null.
TView* TView::TopView() const {
  if (TheTopView != nullptr) return TheTopView;
  const TView* p = this;
  while (p != nullptr && !(p->State & sfModal)) p = p->Owner;
  return const_cast<TView*>(p);
}

std::size_t TView::DataSize() const { return 0; }
void TView::GetData(void*) {}
void TView::SetData(const void*) {}
bool TView::Valid(std::uint16_t) { return true; }

void TView::HandleEvent(TEvent& event) {
  if (event.what == evMouseDown) {
    if (!(State & (sfSelected | sfDisabled)) && (Options & ofSelectable)) {
      // The click that focuses a view is used up by doing so, unless ofFirstClick lets it through
      // to the view. If the focus was refused, the click is dropped in either case.
      if (!Focus() || !(Options & ofFirstClick)) ClearEvent(event);
    }
  }
}

void TView::GetEvent(TEvent& event) {
  if (Owner != nullptr)
    Owner->GetEvent(event);
  else
    event = TEvent{};
}

void TView::PutEvent(const TEvent& event) {
  if (Owner != nullptr) Owner->PutEvent(event);
}

// Leaves this view in infoPtr as the one that handled the event; Message returns that pointer to
// its sender.
void TView::ClearEvent(TEvent& event) {
  event.what = evNothing;
  event.message.infoPtr = this;
}

// Skips events outside mask and returns false once the button is released, so it can serve
// directly as the condition of a tracking loop.
bool TView::MouseEvent(TEvent& event, std::uint16_t mask) {
  do {
    GetEvent(event);
  } while (!(event.what & (mask | evMouseUp)));
  return event.what != evMouseUp;
}

void TView::KeyEvent(TEvent& event) {
  do {
    GetEvent(event);
  } while (event.what != evKeyDown);
}

// Passes the command to the modal view. TGroup overrides this to store it in EndState, which ends
// its Execute loop.
void TView::EndModal(std::uint16_t command) {
  TView* top = TopView();
  if (top != nullptr && top != this) top->EndModal(command);
}

std::uint16_t TView::Execute() { return cmCancel; }

std::uint16_t TView::GetHelpCtx() {
  if (State & sfDragging) return hcDragging;
  return HelpCtx;
}

bool TView::CommandEnabled(std::uint16_t command) { return Commands().Has(command); }

void TView::EnableCommand(std::uint16_t command) {
  if (!Commands().Has(command)) {
    Commands().EnableCmd(command);
    CommandSetChanged = true;
  }
}

void TView::DisableCommand(std::uint16_t command) {
  // The set covers commands 0 to 255; higher ones are left alone and do not raise
  // CommandSetChanged.
  if (Commands().Has(command) && command <= 255) {
    Commands().DisableCmd(command);
    CommandSetChanged = true;
  }
}

void TView::EnableCommands(const TCommandSet& commands) {
  TCommandSet next = Commands() + commands;
  if (!(next == Commands())) {
    Commands() = next;
    CommandSetChanged = true;
  }
}

void TView::DisableCommands(const TCommandSet& commands) {
  TCommandSet next = Commands() - commands;
  if (!(next == Commands())) {
    Commands() = next;
    CommandSetChanged = true;
  }
}

TCommandSet TView::GetCommands() { return Commands(); }

void TView::SetCommands(const TCommandSet& commands) {
  // CommandSetChanged is raised only for a real difference, so restoring an identical set goes
  // unnoticed.
  if (!(commands == Commands())) {
    Commands() = commands;
    CommandSetChanged = true;
  }
}

TRect TView::ShadowedBounds() const {
  TRect r = GetBounds();
  if (State & sfShadow) {
    // The shadow reaches two columns to the right and one row down, and redraws must cover it as
    // well.
    r.b.x += 2;
    r.b.y += 1;
  }
  return r;
}

void TView::DrawUnder(const TRect& ownerArea) {
  if (Owner != nullptr && Owner->Exposed()) Owner->DrawRegion(ownerArea);
}

// Moves or resizes the view in an event loop of its own. If it starts with a mouse press, it
// follows the mouse until the button is released; otherwise it takes keys until Enter accepts or
// Esc restores the old bounds. Each step goes through fit and then Locate, so the view is redrawn
// as it changes.
void TView::DragView(TEvent& event, std::uint8_t mode, TRect limits, TPoint minSize,
                     TPoint maxSize) {
  auto fit = [&](TRect r, bool moving) {
    int w = std::clamp(r.b.x - r.a.x, minSize.x, std::max(minSize.x, maxSize.x));
    int h = std::clamp(r.b.y - r.a.y, minSize.y, std::max(minSize.y, maxSize.y));
    r.b = TPoint(r.a.x + w, r.a.y + h);
    // Keep the view within the limits on the sides DragMode asks for, and always partly inside.
    int dx = 0, dy = 0;
    if ((DragMode & dmLimitLoX) && r.a.x < limits.a.x) dx = limits.a.x - r.a.x;
    if ((DragMode & dmLimitHiX) && r.b.x > limits.b.x) dx = limits.b.x - r.b.x;
    if ((DragMode & dmLimitLoY) && r.a.y < limits.a.y) dy = limits.a.y - r.a.y;
    if ((DragMode & dmLimitHiY) && r.b.y > limits.b.y) dy = limits.b.y - r.b.y;
    // Keeps at least one column or row inside the limits. With limits.a.x = 0 and r.b.x = -3, dx
    // becomes 4 and the right edge ends at 1, leaving column 0 covered.
    if (r.b.x + dx <= limits.a.x) dx = limits.a.x - r.b.x + 1;
    if (r.a.x + dx >= limits.b.x) dx = limits.b.x - 1 - r.a.x;
    if (r.b.y + dy <= limits.a.y) dy = limits.a.y - r.b.y + 1;
    if (r.a.y + dy >= limits.b.y) dy = limits.b.y - 1 - r.a.y;
    if (moving)
      r.Move(dx, dy);
    else {
      // While growing, the upper left corner stays put. Only a negative correction is applied,
      // pulling the far edge back in, and minSize has the last word.
      r.b.x = std::max(r.b.x + std::min(dx, 0), r.a.x + minSize.x);
      r.b.y = std::max(r.b.y + std::min(dy, 0), r.a.y + minSize.y);
    }
    return r;
  };
  SetState(sfDragging, true);
  TRect saved = GetBounds();
  if (event.what == evMouseDown) {
    if (mode & dmDragMove) {
      // The distance between origin and pointer stays fixed during the drag, which also absorbs
      // the difference between screen and owner coordinates. With the origin at (10, 4) and a
      // press at (15, 4), grab is (-5, 0); moving the mouse to (20, 6) puts the view at (15, 6).
      TPoint grab = Origin - event.mouse.where;
      while (MouseEvent(event, evMouseMove | evMouseAuto)) {
        TPoint o = event.mouse.where + grab;
        Locate(fit(TRect(o, o + Size), true));
      }
    } else {
      // The same idea for the size: a view 30 wide pressed at x = 39 gives -9, so the pointer at x
      // = 44 makes it 35 wide.
      TPoint grab = Size - event.mouse.where;
      while (MouseEvent(event, evMouseMove | evMouseAuto)) {
        TPoint s = event.mouse.where + grab;
        Locate(fit(TRect(Origin, Origin + s), false));
      }
    }
  } else {
    for (;;) {
      KeyEvent(event);
      TRect r = GetBounds();
      // Shift switches the arrow keys from moving to growing. When moving is not allowed, they
      // grow the view without Shift.
      bool grow = (mode & dmDragGrow) &&
                  ((event.keyDown.controlKeyState & kbShift) || !(mode & dmDragMove));
      int dx = 0, dy = 0;
      switch (event.keyDown.keyCode) {
        case kbLeft:
          dx = -1;
          break;
        case kbRight:
          dx = 1;
          break;
        case kbUp:
          dy = -1;
          break;
        case kbDown:
          dy = 1;
          break;
        case kbCtrlLeft:
          dx = -8;
          break;
        case kbCtrlRight:
          dx = 8;
          break;
        case kbHome:
          if (!grow) dx = limits.a.x - r.a.x;
          break;
        case kbEnd:
          if (!grow) dx = limits.b.x - r.b.x;
          break;
        case kbPgUp:
          if (!grow) dy = limits.a.y - r.a.y;
          break;
        case kbPgDn:
          if (!grow) dy = limits.b.y - r.b.y;
          break;
        case kbEnter:
          SetState(sfDragging, false);
          return;
        case kbEsc:
          Locate(saved);
          SetState(sfDragging, false);
          return;
        default:
          break;
      }
      if (grow) {
        r.b.x += dx;
        r.b.y += dy;
        Locate(fit(r, false));
      } else if (mode & dmDragMove) {
        r.Move(dx, dy);
        Locate(fit(r, true));
      }
    }
  }
  SetState(sfDragging, false);
}

// Delivers the event straight to receiver, without queuing it. Returns the infoPtr left by the
// view that cleared the event, or null if nobody did or there is no receiver.
void* Message(TView* receiver, std::uint16_t what, std::uint16_t command, void* infoPtr) {
  if (receiver == nullptr) return nullptr;
  TEvent e;
  e.what = what;
  e.message.command = command;
  e.message.infoPtr = infoPtr;
  receiver->HandleEvent(e);
  return e.what == evNothing ? e.message.infoPtr : nullptr;
}

}  // namespace tui
