// Clusters: a group of items with hot keys in one view, laid out in columns, one item with the
// cursor (Sel). TCheckBoxes shows each item as a box that is checked or not; its Value holds
// one bit per item (bit 0 the first). Space or a click toggles an item, its hot key (Alt+letter
// anywhere in the dialog, the letter alone while the cluster has the focus or after the
// focused view) moves to it and toggles it, the arrow keys move between the items.
// The data record is the value as 16 bits.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "tui/core/view.h"

namespace tui {

class TCluster : public TView {
 public:
  TCluster(const TRect& bounds, std::vector<std::string> items);

  std::uint32_t Value = 0;
  int Sel = 0;

  void Draw() override = 0;
  void HandleEvent(TEvent& event) override;
  void SetState(std::uint16_t flag, bool enable) override;
  const TPalette& GetPalette() const override;
  std::size_t DataSize() const override;
  void GetData(void* record) override;
  void SetData(const void* record) override;

  virtual bool Mark(int item);
  virtual void Press(int item);
  virtual void MovedTo(int item);
  int ItemCount() const { return static_cast<int>(strings_.size()); }
  const std::string& ItemText(int item) const { return strings_[static_cast<std::size_t>(item)]; }
  // The item at a local position, or -1.
  int FindSel(TPoint local) const;

 protected:
  // Draws every item as icon (e.g. " [ ] ") with marker at markerPos when Mark is true.
  void DrawBox(std::string_view icon, char marker, int markerPos);
  int Column(int item) const;
  int Row(int item) const { return Size.y > 0 ? item % Size.y : 0; }

 private:
  std::vector<std::string> strings_;
  int iconWidth_ = 5;
};

}  // namespace tui
