// List viewers: a range of items shown in one or more columns (filled top to bottom, column by
// column), one of them focused. Keys: arrows, PgUp/PgDn, Home/End (first and last item on the
// page), Ctrl+PgUp/Ctrl+PgDn (first and last item), Left/Right a column in a list of several
// columns, Space selects the focused item. Mouse: a click focuses the item under it, dragging
// moves the focus (scrolling past the edges), a double click selects, the wheel scrolls.
// Linked scroll bars follow the focused item and move it; a list of one column has its
// horizontal bar (and Left/Right) move the texts sideways instead, over a range its owner sets.
//
// TListBox shows a collection of heap strings and owns it. TSortedListBox adds the incremental
// search: typed characters find the first item that begins with them as the collection
// compares (a TStringCollection byte by byte, so case counts), Backspace takes the last one
// back, any other key ends the search.
#pragma once

#include <memory>
#include <string>

#include "tui/controls/scroll_bar.h"
#include "tui/core/view.h"
#include "tui/data/collection.h"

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
  int Indent = 0;  // columns of every text hidden on the left (one column with a horizontal bar)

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
  // Each column but the last ends in its divider; the last one takes what is left.
  int ColumnWidth() const { return NumCols > 1 ? Size.x / NumCols + 1 : std::max(1, Size.x); }
  bool ScrollsSideways() const { return NumCols == 1 && HScrollBar != nullptr; }
  void UpdateScrollBars();
};

}  // namespace tui
