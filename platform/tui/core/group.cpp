/*
 * Implements the view that owns other views: it draws them, routes events to them, tracks which
 * one is current and runs modal loops. The order of subViews_ serves as drawing order, with the
 * topmost view last, and also as Tab order and data record order. SetCurrent keeps the selected
 * and focused flags in step with Current, whereas Detach only clears Current and hands ownership
 * back. Redraws after a change go through DrawRegion, which limits the drawing to the affected
 * area.
 */
#include "tui/core/group.h"

#include <algorithm>

#include "tui/core/screen.h"

namespace tui {

TGroup::TGroup(const TRect& bounds) : TView(bounds) {
  Options |= ofSelectable;
  EventMask = evAnyEvent;
}

TGroup::~TGroup() {
  destroying_ = true;
  Current = nullptr;
  while (!subViews_.empty()) {
    // The child loses its Owner before it is destroyed, so ~TView does not call back into a group
    // that is itself being destroyed.
    std::unique_ptr<TView> last = std::move(subViews_.back());
    subViews_.pop_back();
    last->Owner = nullptr;
  }
}

// Returns the number of subviews when the view is not found, so compare the result with size()
// before using it as an index.
std::size_t TGroup::IndexOf(const TView* view) const {
  for (std::size_t i = 0; i < subViews_.size(); ++i)
    if (subViews_[i].get() == view) return i;
  return subViews_.size();
}

// Inserts view just below target in the stacking order. A null target, or one that is not in this
// group, puts it on top. A null view is ignored.
void TGroup::InsertView(std::unique_ptr<TView> view, TView* target) {
  if (!view) return;
  TView* p = view.get();
  std::size_t at =
      target != nullptr ? std::min(IndexOf(target), subViews_.size()) : subViews_.size();
  p->Owner = this;
  subViews_.insert(subViews_.begin() + static_cast<std::ptrdiff_t>(at), std::move(view));
  if (p->Options & ofCenterX) p->Origin.x = (Size.x - p->Size.x) / 2;
  if (p->Options & ofCenterY) p->Origin.y = (Size.y - p->Size.y) / 2;
  if (State & sfActive) p->SetState(sfActive, true);
  if ((p->Options & ofSelectable) && (p->State & sfVisible) && !(p->State & sfDisabled))
    SetCurrent(p, normalSelect);
  if ((p->State & sfVisible) && Exposed()) DrawRegion(p->ShadowedBounds());
}

// Neither redraws nor picks a new current view; Delete does both around this call. Returns null if
// view is not a child of this group.
std::unique_ptr<TView> TGroup::Detach(TView* view) {
  std::size_t i = IndexOf(view);
  if (i == subViews_.size()) return nullptr;
  std::unique_ptr<TView> owned = std::move(subViews_[i]);
  subViews_.erase(subViews_.begin() + static_cast<std::ptrdiff_t>(i));
  view->Owner = nullptr;
  if (Current == view) Current = nullptr;
  return owned;
}

std::unique_ptr<TView> TGroup::Delete(TView* view) {
  if (view == nullptr || IndexOf(view) == subViews_.size()) return nullptr;
  // The successor is chosen while view is still in the list, because FindNext counts from the
  // position of Current. SetCurrent then takes the flags off the old view before it leaves.
  if (Current == view) {
    TView* next = FindNext(false);
    SetCurrent(next, normalSelect);
  }
  TRect area = view->ShadowedBounds();
  auto owned = Detach(view);
  if (Exposed()) DrawRegion(area);
  return owned;
}

void TGroup::ForEach(const std::function<void(TView*)>& action) {
  for (std::size_t i = 0; i < subViews_.size(); ++i) action(subViews_[i].get());
}

TView* TGroup::FirstThat(const std::function<bool(TView*)>& test) {
  for (std::size_t i = 0; i < subViews_.size(); ++i)
    if (test(subViews_[i].get())) return subViews_[i].get();
  return nullptr;
}

TView* TGroup::First() const { return subViews_.empty() ? nullptr : subViews_.front().get(); }
TView* TGroup::Last() const { return subViews_.empty() ? nullptr : subViews_.back().get(); }

// Searches from the back of the list, so where views overlap the one drawn last gets the hit.
TView* TGroup::ViewAt(TPoint global) const {
  for (std::size_t i = subViews_.size(); i-- > 0;) {
    TView* v = subViews_[i].get();
    if ((v->State & sfVisible) && v->MouseInView(global)) return v;
  }
  return nullptr;
}

// Runs view modally and returns the command that ended it, or cmCancel for a null view. A view
// without an owner is inserted only for the duration of the call. Options, top view, current view
// and command set are restored on a normal return and on an exception alike.
std::uint16_t TGroup::ExecView(TView* view) {
  if (view == nullptr) return cmCancel;
  std::uint16_t saveOptions = view->Options;
  TView* saveTop = TheTopView;
  TView* saveCurrent = Current;
  TCommandSet saveCommands = GetCommands();
  bool inserted = view->Owner == nullptr;

  TheTopView = view;
  // Without ofSelectable, InsertView does not select the view by itself. The SetCurrent call below
  // can then use enterSelect, which leaves sfSelected on the previous view, so that leaveSelect
  // only has to give it back the focus.
  view->Options = static_cast<std::uint16_t>(view->Options & ~ofSelectable);
  view->SetState(sfModal, true);
  if (inserted) InsertView(std::unique_ptr<TView>(view), nullptr);
  if (view->Owner == this) SetCurrent(view, enterSelect);

  auto restore = [&]() {
    if (view->Owner == this) SetCurrent(saveCurrent, leaveSelect);
    if (inserted) {
      TRect area = view->ShadowedBounds();
      Detach(view).release();  // the caller owns it again
      if (Exposed()) DrawRegion(area);
    }
    view->SetState(sfModal, false);
    view->Options = saveOptions;
    TheTopView = saveTop;
    SetCommands(saveCommands);
  };
  std::uint16_t result;
  try {
    result = view->Execute();
  } catch (...) {
    restore();
    throw;
  }
  restore();
  return result;
}

// The inner loop handles events until EndModal sets EndState. The outer loop then asks Valid about
// that command and starts over if a child refuses it.
std::uint16_t TGroup::Execute() {
  do {
    EndState = 0;
    do {
      TEvent e;
      GetEvent(e);
      HandleEvent(e);
      if (e.what != evNothing) EventError(e);
    } while (EndState == 0);
  } while (!Valid(EndState));
  return EndState;
}

void TGroup::EndModal(std::uint16_t command) {
  if (State & sfModal)
    EndState = command;
  else
    TView::EndModal(command);
}

// Looks for the next visible, enabled and selectable view, wrapping around at the ends, and never
// returns Current itself. Without a current view the search starts at one end of the list.
TView* TGroup::FindNext(bool backwards) const {
  std::size_t n = subViews_.size();
  if (n == 0) return nullptr;
  std::size_t start = IndexOf(Current);
  bool haveStart = start < n;
  for (std::size_t k = 1; k <= n; ++k) {
    std::size_t i;
    // Adding n keeps the unsigned subtraction from wrapping. With n = 4 and start = 1, going
    // backwards visits 0, 3, 2 and then 1, which is Current and is skipped.
    if (haveStart)
      i = backwards ? (start + n - k) % n : (start + k) % n;
    else
      i = backwards ? n - k : k - 1;
    TView* v = subViews_[i].get();
    if (v == Current) continue;
    if ((v->State & sfVisible) && !(v->State & sfDisabled) && (v->Options & ofSelectable)) return v;
  }
  return nullptr;
}

void TGroup::SelectNext(bool backwards) {
  if (TView* v = FindNext(backwards)) v->Select();
}

bool TGroup::FocusNext(bool backwards) {
  TView* v = FindNext(backwards);
  return v == nullptr || v->Focus();
}

// Picks the topmost eligible view, not the next in Tab order as FindNext does. Current becomes
// null if there is none.
void TGroup::ResetCurrent() {
  TView* pick = nullptr;
  for (std::size_t i = subViews_.size(); i-- > 0;) {
    TView* v = subViews_[i].get();
    if (v != Current && (v->State & sfVisible) && !(v->State & sfDisabled) &&
        (v->Options & ofSelectable)) {
      pick = v;
      break;
    }
  }
  SetCurrent(pick, normalSelect);
}

void TGroup::FocusView(TView* view, bool enable) {
  if (view != nullptr && (State & sfFocused)) view->SetState(sfFocused, enable);
}

void TGroup::SelectView(TView* view, bool enable) {
  if (view != nullptr) view->SetState(sfSelected, enable);
}

// The old view gives up the focus while it is still Current, and the new one receives it only
// after Current has changed, so handlers of the focus broadcasts find a matching Current.
void TGroup::SetCurrent(TView* view, TSelectMode mode) {
  if (Current == view) return;
  TView* old = Current;
  if (old != nullptr) {
    FocusView(old, false);
    if (mode != enterSelect) SelectView(old, false);
  }
  Current = view;
  if (view != nullptr) {
    if (mode != leaveSelect) SelectView(view, true);
    FocusView(view, true);
  }
}

void TGroup::Draw() {
  for (std::size_t i = 0; i < subViews_.size(); ++i) subViews_[i]->DrawView();
}

// The area is given in this group's own coordinates. Intersecting it with the clip already in
// force keeps a nested redraw inside the outer one.
void TGroup::DrawRegion(const TRect& area) {
  if (destroying_) return;
  TPoint o = MakeGlobal(TPoint(0, 0));
  TRect g = area;
  g.Move(o.x, o.y);
  TRect saved = TScreen::Clip();
  TRect clip = saved;
  clip.Intersect(g);
  if (clip.IsEmpty()) return;
  TScreen::SetClip(clip);
  DrawView();
  TScreen::SetClip(saved);
}

namespace {
void DoHandle(TView* p, TEvent& event, TPhase phase) {
  if (p == nullptr || event.what == evNothing) return;
  if ((p->State & sfDisabled) && (event.what & (positionalEvents | focusedEvents))) return;
  if (phase == phPreProcess && !(p->Options & ofPreProcess)) return;
  if (phase == phPostProcess && !(p->Options & ofPostProcess)) return;
  if (!(p->EventMask & event.what)) return;
  p->HandleEvent(event);
}
}  // namespace

// The base class goes first, since it may focus this group on a click and swallow the event.
// Focused events then pass through three rounds: views with ofPreProcess, the current view, views
// with ofPostProcess. Positional events go to the topmost view under the mouse, and the rest go to
// the children in turn until one clears the event.
void TGroup::HandleEvent(TEvent& event) {
  TView::HandleEvent(event);
  if (event.what == evNothing) return;
  if (event.what & focusedEvents) {
    Phase = phPreProcess;
    for (std::size_t i = 0; i < subViews_.size() && event.what != evNothing; ++i)
      DoHandle(subViews_[i].get(), event, phPreProcess);
    Phase = phFocused;
    DoHandle(Current, event, phFocused);
    Phase = phPostProcess;
    for (std::size_t i = 0; i < subViews_.size() && event.what != evNothing; ++i)
      DoHandle(subViews_[i].get(), event, phPostProcess);
    Phase = phFocused;
  } else if (event.what & positionalEvents) {
    Phase = phFocused;
    DoHandle(ViewAt(event.mouse.where), event, phFocused);
  } else {
    Phase = phFocused;
    for (std::size_t i = 0; i < subViews_.size() && event.what != evNothing; ++i)
      DoHandle(subViews_[i].get(), event, phFocused);
  }
}

void TGroup::ChangeBounds(const TRect& bounds) {
  // Must be computed before SetBounds overwrites Size. A plain move leaves the children alone, as
  // their positions are relative to this group.
  TPoint delta = (bounds.b - bounds.a) - Size;
  SetBounds(bounds);
  if (delta == TPoint(0, 0)) return;
  for (std::size_t i = 0; i < subViews_.size(); ++i) {
    TView* v = subViews_[i].get();
    TRect r;
    v->CalcBounds(r, delta);
    // Centering overrides the position from CalcBounds: a view 20 wide in a group 80 wide ends up
    // at x = 30.
    if (v->Options & ofCenterX) r.Move((Size.x - r.Width()) / 2 - r.a.x, 0);
    if (v->Options & ofCenterY) r.Move(0, (Size.y - r.Height()) / 2 - r.a.y);
    v->ChangeBounds(r);
  }
}

std::size_t TGroup::DataSize() const {
  std::size_t n = 0;
  for (const auto& v : subViews_) n += v->DataSize();
  return n;
}

// The record is the children's data end to end in list order, without padding. Reordering the
// children therefore changes its layout.
void TGroup::GetData(void* record) {
  auto* p = static_cast<unsigned char*>(record);
  for (const auto& v : subViews_) {
    v->GetData(p);
    p += v->DataSize();
  }
}

void TGroup::SetData(const void* record) {
  const auto* p = static_cast<const unsigned char*>(record);
  for (const auto& v : subViews_) {
    v->SetData(p);
    p += v->DataSize();
  }
}

// Releasing the focus concerns only the current view, and only if it has ofValidate. Other
// commands need the consent of all children, and the first refusal ends the search.
bool TGroup::Valid(std::uint16_t command) {
  if (command == cmReleasedFocus)
    return Current == nullptr || !(Current->Options & ofValidate) || Current->Valid(command);
  for (const auto& v : subViews_)
    if (!v->Valid(command)) return false;
  return true;
}

void TGroup::SetState(std::uint16_t flag, bool enable) {
  TView::SetState(flag, enable);
  if (flag & (sfActive | sfDragging)) {
    auto f = static_cast<std::uint16_t>(flag & (sfActive | sfDragging));
    for (const auto& v : subViews_) v->SetState(f, enable);
  }
  if ((flag & sfFocused) && Current != nullptr) Current->SetState(sfFocused, enable);
}

std::uint16_t TGroup::GetHelpCtx() {
  std::uint16_t h = Current != nullptr ? Current->GetHelpCtx() : hcNoContext;
  if (h == hcNoContext) h = TView::GetHelpCtx();
  return h;
}

void TGroup::EventError(TEvent& event) {
  if (Owner != nullptr) Owner->EventError(event);
}

}  // namespace tui
