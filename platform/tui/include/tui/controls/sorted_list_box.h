// Sorted list boxes; see list_viewer.h for the family.
#pragma once

#include <memory>
#include <string>

#include "tui/controls/list_box.h"
#include "tui/controls/list_viewer.h"
#include "tui/controls/scroll_bar.h"
#include "tui/core/view.h"
#include "tui/data/collection.h"

namespace tui {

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
