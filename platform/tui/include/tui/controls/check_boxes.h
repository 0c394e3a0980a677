// Check boxes; see cluster.h for the family.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "tui/controls/cluster.h"
#include "tui/core/view.h"

namespace tui {

class TCheckBoxes : public TCluster {
 public:
  TCheckBoxes(const TRect& bounds, std::vector<std::string> items)
      : TCluster(bounds, std::move(items)) {}
  // The cluster keeps its own strings, so the viewed texts need only last through this call.
  TCheckBoxes(const TRect& bounds, std::initializer_list<std::string_view> items);

  void Draw() override;
  // Tests the item's bit in Value: 5 means items 0 and 2 are checked.
  bool Mark(int item) override;
  // Flips that bit, so pressing item 0 turns 5 into 4.
  void Press(int item) override;
};

}  // namespace tui
