// List viewers: a range of items shown in one or more columns (filled top to bottom, column by
// column), one of them focused. Keys: arrows, PgUp/PgDn, Home/End (first and last item on the
// page), Ctrl+PgUp/Ctrl+PgDn (first and last item), Left/Right a column in a list of several
// columns, Space selects the focused item. Mouse: a click focuses the item under it, dragging
// moves the focus (scrolling past the edges), a double click selects, the wheel scrolls.
// Linked scroll bars follow the focused item and move it.
//
// TListBox shows a collection of heap strings and owns it. TSortedListBox adds the incremental
// search: typed characters find the first item that begins with them, Backspace takes the last
// one back, any other key ends the search.
#pragma once

#include <memory>
#include <string>

#include "tui/data/collection.h"
#include "tui/controls/scroll_bar.h"
#include "tui/core/view.h"

namespace tui {

class TListViewer : public TView {
 public:
  // The scroll bars are not owned: they are siblings in the same group, which outlive the
  // list's use of them because the group destroys its views only when it is destroyed itself.
  TListViewer(const TRect& bounds, int numCols, TScrollBar* hScrollBar, TScrollBar* vScrollBar);

  TScrollBar* HScrollBar;
  TScrollBar* VScrollBar;
  int NumCols;
  int TopItem = 0;
  int Focused = 0;
  int Range = 0;

  void ChangeBounds(const TRect& bounds) override;
  void Draw() override;
  void HandleEvent(TEvent& event) override;
  void SetState(std::uint16_t flag, bool enable) override;
  const TPalette& GetPalette() const override;

  // Focuses an item and scrolls it into view; FocusItemNum keeps the index in the range.
  virtual void FocusItem(int item);
  void FocusItemNum(int item);
  // The text of an item, at most maxLen characters (code page 437).
  virtual std::string GetText(int item, int maxLen);
  virtual bool IsSelected(int item);
  // Selecting an item (Space, double click) broadcasts cmListItemSelected to the owner.
  virtual void SelectItem(int item);
  void SetRange(int range);

  int ItemsPerPage() const { return std::max(1, Size.y * NumCols); }
  // The item shown at a local position, or -1.
  int ItemAt(TPoint local) const;

 protected:
  int ColumnWidth() const { return std::max(1, Size.x / std::max(1, NumCols)); }
  void UpdateScrollBars();
};

class TListBox : public TListViewer {
 public:
  TListBox(const TRect& bounds, int numCols, TScrollBar* scrollBar);
  ~TListBox() override;

  // Replaces the list (disposing the one before), sets the range and focuses item 0.
  virtual void NewList(std::unique_ptr<TCollection> list);
  TCollection* List() const { return list_.get(); }
  std::string GetText(int item, int maxLen) override;

  // The data record: the focused index (16 bits).
  std::size_t DataSize() const override;
  void GetData(void* record) override;
  void SetData(const void* record) override;

 private:
  std::unique_ptr<TCollection> list_;
};

class TSortedListBox : public TListBox {
 public:
  TSortedListBox(const TRect& bounds, int numCols, TScrollBar* scrollBar);

  void HandleEvent(TEvent& event) override;
  void NewList(std::unique_ptr<TCollection> list) override;
  void FocusItem(int item) override;

  // How far the typed search goes (-1: no search).
  int SearchPos = -1;
  // Shift state of the last typed character.
  std::uint8_t ShiftState = 0;

 protected:
  // The collection key for a typed prefix; by default the prefix as a heap-string key.
  virtual const void* GetKey(std::string_view prefix);
  // True when the item begins with the prefix as the list compares it.
  virtual bool Matches(int item, std::string_view prefix);

 private:
  bool TrySearch(const std::string& prefix);
  void PlaceSearchCursor();

  std::string search_;
  std::uint8_t key_[256] = {};
  bool searching_ = false;  // the focus is moved by the search itself
};

}  // namespace tui
