// A group: a view made of views. It owns what is inserted into it; insertion order is the Tab
// order and the drawing order (the last view lies on top).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "tui/core/view.h"

namespace tui {

enum TPhase : std::uint8_t { phFocused, phPreProcess, phPostProcess };
enum TSelectMode : std::uint8_t { normalSelect, enterSelect, leaveSelect };

class TGroup : public TView {
 public:
  explicit TGroup(const TRect& bounds);
  ~TGroup() override;

  // Fields: the selected subview (change it with Select or SetCurrent) and the phase of the
  // focused event being routed now (controls test it for hot keys in the post-process phase).
  TView* Current = nullptr;
  TPhase Phase = phFocused;

  // Inserts on top and takes ownership; a selectable view becomes the current one. Gives back
  // the plain pointer, valid as long as the group owns the view.
  template <class V>
  V* Insert(std::unique_ptr<V> view) {
    V* raw = view.get();
    InsertView(std::unique_ptr<TView>(std::move(view)), nullptr);
    return raw;
  }
  // Inserts directly below target (before it in Tab order); target nullptr means on top.
  template <class V>
  V* InsertBefore(std::unique_ptr<V> view, TView* target) {
    V* raw = view.get();
    InsertView(std::unique_ptr<TView>(std::move(view)), target);
    return raw;
  }
  // Takes the view out and hands its ownership back (dropping the result disposes it).
  std::unique_ptr<TView> Delete(TView* view);

  void ForEach(const std::function<void(TView*)>& action);
  TView* FirstThat(const std::function<bool(TView*)>& test);
  TView* First() const;  // first in Tab order (bottom of the drawing order)
  TView* Last() const;
  std::size_t SubViewCount() const { return subViews_.size(); }
  TView* At(std::size_t index) const { return subViews_[index].get(); }
  // The topmost visible subview under a screen position.
  TView* ViewAt(TPoint global) const;

  // Runs view modally in this group and gives the command that ended it. A view that is not
  // inserted yet is inserted for the run and taken out afterwards (the caller keeps owning it).
  std::uint16_t ExecView(TView* view);
  std::uint16_t Execute() override;
  void EndModal(std::uint16_t command) override;

  // Selects the next (backwards: previous) selectable view in Tab order.
  void SelectNext(bool backwards);
  // The same, asking the current view to let go first; false when it refused.
  bool FocusNext(bool backwards);
  void SetCurrent(TView* view, TSelectMode mode);

  void Draw() override;
  void Redraw() { DrawView(); }
  // Redraws the part of the group inside area (own coordinates).
  void DrawRegion(const TRect& area);
  void HandleEvent(TEvent& event) override;
  void ChangeBounds(const TRect& bounds) override;
  std::size_t DataSize() const override;
  void GetData(void* record) override;
  void SetData(const void* record) override;
  bool Valid(std::uint16_t command) override;
  void SetState(std::uint16_t flag, bool enable) override;
  std::uint16_t GetHelpCtx() override;
  // An event nobody handled in a modal loop; passed up to the owner.
  virtual void EventError(TEvent& event);

 protected:
  std::uint16_t EndState = 0;
  // Takes a view out without any redraw or selection change (for a view being destroyed).
  std::unique_ptr<TView> Detach(TView* view);

 private:
  friend class TView;
  void InsertView(std::unique_ptr<TView> view, TView* target);
  std::size_t IndexOf(const TView* view) const;
  void FocusView(TView* view, bool enable);
  void SelectView(TView* view, bool enable);
  TView* FindNext(bool backwards) const;
  void ResetCurrent();

  std::vector<std::unique_ptr<TView>> subViews_;
  bool destroying_ = false;
};

}  // namespace tui
