// The history list; see history.h for the family.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "tui/app/window.h"
#include "tui/controls/history.h"
#include "tui/controls/list_viewer.h"

namespace tui {

class THistoryViewer : public TListViewer {
 public:
  THistoryViewer(const TRect& bounds, TScrollBar* hScrollBar, TScrollBar* vScrollBar,
                 std::uint8_t historyId);

  std::uint8_t HistoryId;

  std::string GetText(int item, int maxLen) override;
  void HandleEvent(TEvent& event) override;
  const TPalette& GetPalette() const override;
  // The width the longest entry needs.
  int HistoryWidth() const;
};

}  // namespace tui
