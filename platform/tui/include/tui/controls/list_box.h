// List boxes; see list_viewer.h for the family.
#pragma once

#include <memory>
#include <string>

#include "tui/controls/list_viewer.h"
#include "tui/controls/scroll_bar.h"
#include "tui/core/view.h"
#include "tui/data/collection.h"

namespace tui {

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

}  // namespace tui
